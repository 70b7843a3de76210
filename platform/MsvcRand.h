#pragma once
// The C run-time random generator the data and formulas were tuned with: a linear
// congruential generator giving 15-bit values (RAND_MAX 32767). The C library's own rand()
// has another range and sequence and is never used.

#include <cstdint>

namespace platform {

constexpr int kRandMax = 32767;

class MsvcRand {
public:
    explicit MsvcRand(uint32_t seed = 1) : state_(seed) {}
    void Seed(uint32_t seed) { state_ = seed; }
    int Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_;
};

// The process-wide generator, as srand()/rand().
void SRand(uint32_t seed);
int Rand();
// Rand() scaled by 1/32767 in the precision the formulas were tuned with: 0 … 1.
inline float Rand01() { return float(Rand()) * 0.000030518509f; }

}  // namespace platform
