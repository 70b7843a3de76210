#pragma once
// The ocean's wave simulation: a 32 × 32 spectrum of waves (a Phillips spectrum for a steady
// wind) evolved in time and brought back to space by inverse FFT, giving one square patch of
// 128 × 128 units with heights, a horizontal ("choppy") displacement and normals, which tiles
// with itself. All in double precision.

#include <array>
#include <complex>
#include <vector>

#include "math/Vector.h"

class TOceanWaves {
public:
    static constexpr int N = 32;
    static constexpr double kPatch = 128.0;
    static constexpr double kSpacing = kPatch / N;
    static constexpr double kAmplitude = 0.00035;
    static constexpr double kGravity = 10.81;
    static constexpr double kWindX = 0.0, kWindZ = 7.0;
    static constexpr int kGrid = N + 1;  // vertices a side, the last row and column repeating the first

    using Complex = std::complex<double>;

    struct Wave {
        double kx = 0.0, kz = 0.0, length = 0.0, lengthSquared = 0.0;
    };

    // The wave table and the initial amplitudes, drawing Gaussian pairs from the process-wide
    // generator in row order.
    TOceanWaves();

    // The spectrum's energy at a wave vector (0 at k = 0).
    static double Phillips(const Wave& wave);

    // Advances the time by `seconds` and computes the patch: heights, displacements and normals.
    // `chopy` scales the horizontal displacement, `height` the heights the normals are made from.
    void Step(double seconds, double chopy, double height);

    double Time() const { return time_; }
    const Wave& WaveAt(int i, int j) const { return waves_[size_t(i * N + j)]; }
    Complex InitialAmplitude(int i, int j) const { return h0_[size_t(i * N + j)]; }
    // The sample height H(i, j), and where the sample lies (x, z) after displacement.
    double HeightAt(int i, int j) const { return height_[size_t(i * N + j)]; }
    double XAt(int i, int j) const { return x_[size_t(i * N + j)]; }
    double ZAt(int i, int j) const { return z_[size_t(i * N + j)]; }
    // The sample normal (not normalised; z is the up axis of the patch's own frame).
    const Vec3& NormalAt(int i, int j) const { return normals_[size_t(i * N + j)]; }

    // A vertex of the 33 × 33 grid: samples 0 … 31, the last column and row repeating the first
    // one patch further on.
    struct GridPoint {
        double x, y, z;  // y = height × H
        Vec3 normal;     // normalize(n1, 6, n2) of the sample normal (n1, n2, ·)
    };
    GridPoint GridAt(int i, int j, double height) const;

private:
    std::vector<Wave> waves_;
    std::vector<Complex> h0_;
    std::vector<Complex> h_, dx_, dz_;
    std::vector<double> height_, x_, z_;
    std::vector<Vec3> normals_;
    double time_ = 0.0;
};
