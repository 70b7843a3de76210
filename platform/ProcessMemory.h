#pragma once
// The memory this process holds, as the kernel counts it (/proc/self/status), for the soak
// tool, the benchmarks and the tests that watch for growth.

namespace platform {

// Resident memory now (VmRSS), in kB; 0 when it cannot be read.
long ResidentKib();

// The most resident memory the process has had (VmHWM), in kB; 0 when it cannot be read.
long PeakResidentKib();

}  // namespace platform
