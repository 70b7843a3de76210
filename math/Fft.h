#pragma once
// Inverse discrete Fourier transforms of power-of-two sizes, in place and unscaled:
// x[j] = sum over k of X[k] · e^(+2πi·jk/n). The ocean's wave simulation brings its 32 × 32
// spectrum back to heights and displacements with the two-dimensional one.

#include <complex>

// `n` values; n a power of two (1 included). False, with nothing changed, for any other n.
bool InverseFft(std::complex<double>* values, int n);
// An n × n array in row-major order: every row, then every column. False for n not a power of two.
bool InverseFft2D(std::complex<double>* values, int n);
