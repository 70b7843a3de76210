/*
 * Runs an iterative radix-2 transform in place: values are first put in bit-reversed order, then
 * combined in butterflies of length 2, 4, up to n. The twiddles are e^(+2πik/length), which makes
 * this the inverse transform without the 1/n scale. The 2D form uses the same routine with a
 * stride, first along each row and then down each column.
 */
#include "math/Fft.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Iterative radix-2 over values spaced `stride` apart.
void Transform(std::complex<double>* values, int n, int stride)
{
    auto at = [&](int i) -> std::complex<double>& { return values[size_t(i) * size_t(stride)]; };
    // Bit-reversed order first, so the butterflies work on neighbours.
    for (int i = 1, j = 0; i < n; ++i) {
        // Keeps j as the bit reversal of i: adding one in reversed order clears j's set high bits
        // and sets the next one; for n = 8, i = 1 gives j = 4.
        int bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        // Swapping only when i < j exchanges each pair once instead of twice.
        if (i < j) {
            std::swap(at(i), at(j));
        }
    }
    const double pi = std::acos(-1.0);
    for (int length = 2; length <= n; length <<= 1) {
        const double angle = 2.0 * pi / double(length);
        for (int start = 0; start < n; start += length) {
            for (int k = 0; k < length / 2; ++k) {
                // Each twiddle from its angle, not by repeated multiplication: no drift.
                const std::complex<double> twiddle = std::polar(1.0, angle * double(k));
                const std::complex<double> even = at(start + k);
                const std::complex<double> odd = at(start + k + length / 2) * twiddle;
                at(start + k) = even + odd;
                at(start + k + length / 2) = even - odd;
            }
        }
    }
}

}  // namespace

bool InverseFft(std::complex<double>* values, int n)
{
    if (!PowerOfTwo(n)) {
        return false;
    }
    Transform(values, n, 1);
    return true;
}

bool InverseFft2D(std::complex<double>* values, int n)
{
    if (!PowerOfTwo(n)) {
        return false;
    }
    for (int row = 0; row < n; ++row) {
        Transform(values + size_t(row) * size_t(n), n, 1);
    }
    for (int column = 0; column < n; ++column) {
        // Column c starts at values + c, and its entries lie n apart.
        Transform(values + column, n, n);
    }
    return true;
}
