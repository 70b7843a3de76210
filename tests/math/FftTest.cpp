// The inverse FFT against the transform written out as its sum, on random input: one line of
// each power-of-two size up to 64, and the ocean's 32 x 32 array; sizes that are no power of two
// are refused untouched.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "math/Fft.h"

namespace {

using Complex = std::complex<double>;

// Fills count values with real and imaginary parts drawn uniformly from [-1, 1). A fixed seed
// makes each run draw the same numbers, so a failure repeats.
std::vector<Complex> Random(size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<Complex> values(count);
    for (Complex& v : values) {
        v = Complex(value(generator), value(generator));
    }
    return values;
}

// Returns e^(+2*pi*i*(jk mod n)/n), the positive-exponent root of the inverse transform. Reducing
// jk first keeps the angle below 2*pi: for j = k = 63 and n = 64, 3969 mod 64 = 1.
Complex Root(long long jk, int n)
{
    const double pi = std::acos(-1.0);
    return std::polar(1.0, 2.0 * pi * double(jk % n) / double(n));
}

TEST(FftTest, OneLineMatchesTheSumForEveryPowerOfTwo)
{
    // Sizes 1, 2, 4, ..., 64; n = 1 must return its single value unchanged.
    for (int n = 1; n <= 64; n *= 2) {
        const std::vector<Complex> input = Random(size_t(n), unsigned(n));
        std::vector<Complex> fast = input;
        ASSERT_TRUE(InverseFft(fast.data(), n));
        for (int j = 0; j < n; ++j) {
            Complex sum = 0.0;
            for (int k = 0; k < n; ++k) {
                // The reference sum has no 1/n factor, so InverseFft is expected to be
                // unnormalised. The product is formed in long long before reduction.
                sum += input[size_t(k)] * Root(static_cast<long long>(j) * k, n);
            }
            EXPECT_NEAR(fast[size_t(j)].real(), sum.real(), 1e-12) << "n " << n << ", j " << j;
            EXPECT_NEAR(fast[size_t(j)].imag(), sum.imag(), 1e-12) << "n " << n << ", j " << j;
        }
    }
}

TEST(FftTest, The32By32ArrayMatchesTheDoubleSum)
{
    constexpr int n = 32;
    const std::vector<Complex> input = Random(size_t(n * n), 7u);
    std::vector<Complex> fast = input;
    // Row-major 32 x 32 array; the exponent r*kr + c*kc factors into transforms along rows and
    // columns.
    ASSERT_TRUE(InverseFft2D(fast.data(), n));
    double worst = 0.0;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            Complex sum = 0.0;
            for (int kr = 0; kr < n; ++kr) {
                for (int kc = 0; kc < n; ++kc) {
                    sum += input[size_t(kr * n + kc)] *
                           Root(static_cast<long long>(r) * kr + static_cast<long long>(c) * kc, n);
                }
            }
            worst = std::max(worst, std::abs(fast[size_t(r * n + c)] - sum));
        }
    }
    // Looser than 1e-12 because each output sums 1024 terms.
    EXPECT_LT(worst, 1e-11);
}

TEST(FftTest, SizesThatAreNoPowerOfTwoAreRefusedUntouched)
{
    // Covers zero, negative, odd, and 48, which is even but not a power of two.
    for (int n : {0, -4, 3, 6, 48}) {
        // n*n + 1 elements, so there is at least one even for n <= 0, all holding a known value so
        // that any write shows. std::max keeps negative n from turning into a huge size_t.
        std::vector<Complex> values(size_t(std::max(n, 0)) * size_t(std::max(n, 0)) + 1, Complex(1.0, 2.0));
        const std::vector<Complex> before = values;
        EXPECT_FALSE(InverseFft(values.data(), n)) << n;
        EXPECT_FALSE(InverseFft2D(values.data(), n)) << n;
        // Both refused calls must leave every element unchanged.
        EXPECT_EQ(values, before) << n;
    }
}

}  // namespace
