#pragma once
// The multimedia timer: milliseconds since start-up as a wrapping 32-bit counter. All frame
// timing reads it through here so that tests can drive time by hand.

#include <cstdint>

namespace platform {

class IClock {
public:
    virtual ~IClock() = default;
    virtual uint32_t Milliseconds() = 0;
};

// Milliseconds of SDL's tick counter, which wraps like the Windows multimedia timer.
class SystemClock : public IClock {
public:
    uint32_t Milliseconds() override;
};

// A clock for tests: time moves only when told.
class ManualClock : public IClock {
public:
    explicit ManualClock(uint32_t start = 0) : now_(start) {}
    uint32_t Milliseconds() override { return now_; }
    void Set(uint32_t now) { now_ = now; }
    void Advance(uint32_t milliseconds) { now_ += milliseconds; }

private:
    uint32_t now_;
};

// The clock in use (the system clock unless a test set another).
IClock& Clock();
void SetClock(IClock* clock);  // null returns to the system clock

// timeGetTime: the current value of the clock in use.
inline uint32_t TimeGetTime() { return Clock().Milliseconds(); }

}  // namespace platform
