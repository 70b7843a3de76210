/*
 * Builds and steps the wave patch. The constructor fills the wave-vector table for the 32 × 32
 * grid, centred so that index 16 is k = 0, draws each starting amplitude as a Gaussian pair scaled
 * by the spectrum, and lays the samples out flat. Each Step turns the starting amplitudes into the
 * spectrum at the new time and derives the horizontal displacement spectra from it. It then runs
 * three inverse FFTs, applies the checkerboard sign, and rebuilds the normals from neighbouring
 * height differences. GridAt reads one vertex of the 33 × 33 grid from those samples.
 */
#include "nodes/water/TOceanWaves.h"

#include <cmath>

#include "math/Fft.h"
#include "platform/MsvcRand.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Wave vectors step by 2π / 128 ≈ 0.049 per index.
constexpr double kWaveStep = 2.0 * kPi / TOceanWaves::kPatch;

// A standard normal pair by the polar method, from two draws of the generator at a time.
void GaussianPair(double& first, double& second)
{
    double u1 = 0.0, u2 = 0.0, s = 0.0;
    do {
        // Maps each draw from 0 … kRandMax onto -1 … 1.
        u1 = 2.0 * platform::Rand() / platform::kRandMax - 1.0;
        u2 = 2.0 * platform::Rand() / platform::kRandMax - 1.0;
        s = u1 * u1 + u2 * u2;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    first = u1 * f;
    second = u2 * f;
}

// (-1)^(i + j): the transform's origin moved to the patch's middle.
double Sign(int i, int j) { return (i + j) % 2 == 0 ? 1.0 : -1.0; }

}  // namespace

TOceanWaves::TOceanWaves()
    : waves_(N * N),
      h0_(N * N),
      h_(N * N),
      dx_(N * N),
      dz_(N * N),
      height_(N * N),
      x_(N * N),
      z_(N * N),
      normals_(N * N, Vec3{0.0f, 0.0f, 16.0f})
{
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            Wave& wave = waves_[size_t(i * N + j)];
            // i - N / 2 runs from -16 to 15, so i = 16 gives kx = 0 and i = 0 gives -16 × 0.049 ≈
            // -0.785.
            wave.kx = (i - N / 2) * kWaveStep;
            wave.kz = (j - N / 2) * kWaveStep;
            wave.lengthSquared = wave.kx * wave.kx + wave.kz * wave.kz;
            wave.length = std::sqrt(wave.lengthSquared);
            double xi1 = 0.0, xi2 = 0.0;
            GaussianPair(xi1, xi2);
            // 0.70710677 is 1 / √2.
            h0_[size_t(i * N + j)] = std::sqrt(Phillips(wave)) * 0.70710677 * Complex(xi1, xi2);
        }
    }
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            // With kSpacing = 128 / 32 = 4, sample (i, j) starts at (4i, 4j).
            x_[size_t(i * N + j)] = kSpacing * i;
            z_[size_t(i * N + j)] = kSpacing * j;
        }
    }
}

double TOceanWaves::Phillips(const Wave& wave)
{
    const double k2 = wave.lengthSquared;
    // The zero wave carries no energy, and returning here keeps k2 out of the denominators below.
    if (k2 == 0.0) {
        return 0.0;
    }
    const double wind2 = kWindX * kWindX + kWindZ * kWindZ;
    // For the 7-unit wind along z, L = 49 / 10.81 ≈ 4.53.
    const double L = wind2 / kGravity;
    // along is k · wind. Because the spectrum uses along squared, waves at right angles to the
    // wind get zero energy.
    const double along = wave.kx * kWindX + wave.kz * kWindZ;
    return kAmplitude * std::exp(-wave.length) * std::exp(-1.0 / (k2 * L * L)) / (k2 * k2) * (along * along) /
           (k2 * wind2);
}

void TOceanWaves::Step(double seconds, double chopy, double height)
{
    time_ += seconds;
    // The spectrum at this time; the lower rows mirror the upper ones with the parts exchanged.
    for (int i = 0; i <= N / 2; ++i) {
        for (int j = 0; j < N; ++j) {
            // Uses deep-water dispersion: ω = √(g |k|).
            const double omega = std::sqrt(kGravity * WaveAt(i, j).length);
            const double theta = omega * time_;
            const Complex own = h0_[size_t(i * N + j)];
            const Complex mirror = h0_[size_t((N - 1 - i) * N + (N - 1 - j))];
            const double B = own.real(), C = own.imag(), A = mirror.real(), D = mirror.imag();
            const double c = std::cos(theta), s = std::sin(theta);
            const Complex value(c * (A + B) + s * (C - D), s * (B - A) + c * (C - D));
            h_[size_t(i * N + j)] = value;
            if (i < N / 2) {
                h_[size_t((N - 1 - i) * N + (N - 1 - j))] = Complex(value.imag(), value.real());
            }
        }
    }
    for (int k = 0; k < N * N; ++k) {
        const Wave& wave = waves_[size_t(k)];
        // The k = 0 wave has no direction, so its displacement is set to zero rather than divided
        // by a length of zero.
        if (wave.length == 0.0) {
            dx_[size_t(k)] = dz_[size_t(k)] = 0.0;
            continue;
        }
        dx_[size_t(k)] = Complex(0.0, -wave.kx / wave.length * h_[size_t(k)].imag());
        dz_[size_t(k)] = Complex(0.0, -wave.kz / wave.length * h_[size_t(k)].imag());
    }
    InverseFft2D(dx_.data(), N);
    InverseFft2D(dz_.data(), N);
    InverseFft2D(h_.data(), N);
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            const size_t k = size_t(i * N + j);
            const double sign = Sign(i, j);
            dx_[k] *= sign * chopy;
            dz_[k] *= sign * chopy;
            height_[k] = h_[k].real() * sign;
            // The displaced position is the grid position plus the imaginary part of the scaled
            // displacement. For example, sample (2, 3) with a value of 0.5 lands at x = 8.5.
            x_[k] = kSpacing * i + dx_[k].imag();
            z_[k] = kSpacing * j + dz_[k].imag();
        }
    }
    for (int i = 0; i < N - 1; ++i) {
        for (int j = 0; j < N - 1; ++j) {
            // Forward differences along i and j. The last row and column are skipped here and
            // filled by the wrap below.
            const double di = HeightAt(i + 1, j) - HeightAt(i, j), dj = HeightAt(i, j + 1) - HeightAt(i, j);
            // The result is (-height·di, -height·dj, kSpacing) times kSpacing, with z up in the
            // patch's own frame. GridAt later replaces that z.
            normals_[size_t(i * N + j)] =
                Vec3{float(-kSpacing * height * di), float(-kSpacing * height * dj), float(kSpacing * kSpacing)};
        }
    }
    // The last column and row take the first ones' normals: the patch wraps.
    for (int i = 0; i < N; ++i) {
        normals_[size_t(i * N + N - 1)] = normals_[size_t(i * N)];
    }
    for (int j = 0; j < N; ++j) {
        normals_[size_t((N - 1) * N + j)] = normals_[size_t(j)];
    }
}

TOceanWaves::GridPoint TOceanWaves::GridAt(int i, int j, double height) const
{
    // Index 32 reads sample 0 again, shifted by one patch: GridAt(32, 0) lies at x = XAt(0, 0) +
    // 128.
    const int si = i % N, sj = j % N;
    GridPoint point;
    point.x = XAt(si, sj) + (i == N ? kPatch : 0.0);
    point.z = ZAt(si, sj) + (j == N ? kPatch : 0.0);
    point.y = height * HeightAt(si, sj);
    const Vec3& n = NormalAt(si, sj);
    // The sample normal's y becomes the world z, and the up component is fixed at 6, so steeper
    // height differences tilt the normal further.
    point.normal = Vec3Normalize(Vec3{n.x, 6.0f, n.y});
    return point;
}
