// The ocean's wave simulation without a device: the spectrum's energy (none at rest, none across
// the wind, most along it), the same seed growing the same sea, choppiness moving the samples off
// their grid and nothing else, the patch wrapping in its 33 x 33 grid, and the normals following
// the heights' slopes.

#include <gtest/gtest.h>

#include <cmath>

#include "nodes/water/TOceanWaves.h"
#include "platform/MsvcRand.h"

namespace {

using Wave = TOceanWaves::Wave;

// Builds a wave from the vector (kx, kz), filling in its length and squared length from the two
// components.
Wave MakeWave(double kx, double kz) { return Wave{kx, kz, std::sqrt(kx * kx + kz * kz), kx * kx + kz * kz}; }

TEST(OceanWavesTest, TheSpectrumHasNoEnergyAtRestOrAcrossTheWind)
{
    // Wave numbers are spaced 2π / 128, one cycle over the 128-unit patch per step. (3, 4) steps
    // and (0, 5) steps are both 5 steps long, so comparing them tests direction alone.
    const double step = 2.0 * M_PI / 128.0;
    EXPECT_EQ(TOceanWaves::Phillips(MakeWave(0.0, 0.0)), 0.0);
    EXPECT_EQ(TOceanWaves::Phillips(MakeWave(5 * step, 0.0)), 0.0) << "the wind blows along z";
    const double along = TOceanWaves::Phillips(MakeWave(0.0, 5 * step));
    const double slanted = TOceanWaves::Phillips(MakeWave(3 * step, 4 * step));
    EXPECT_GT(along, slanted);
    EXPECT_GT(slanted, 0.0);
    EXPECT_GT(along, TOceanWaves::Phillips(MakeWave(0.0, 15 * step))) << "short waves carry less";
}

// Step takes a time step, a choppiness and a height, and two steps of 0.5 bring Time to 1.0. Two
// seas built after the same seed must match sample for sample.
TEST(OceanWavesTest, TheSameSeedGrowsTheSameSeaAndTimeMovesIt)
{
    platform::SRand(21);
    TOceanWaves first;
    platform::SRand(21);
    TOceanWaves second;
    first.Step(0.5, 0.4, 0.25);
    second.Step(0.5, 0.4, 0.25);
    double largest = 0.0;
    for (int i = 0; i < TOceanWaves::N; ++i) {
        for (int j = 0; j < TOceanWaves::N; ++j) {
            ASSERT_EQ(first.HeightAt(i, j), second.HeightAt(i, j));
            ASSERT_TRUE(std::isfinite(first.HeightAt(i, j)));
            largest = std::max(largest, std::fabs(first.HeightAt(i, j)));
        }
    }
    EXPECT_GT(largest, 0.01) << "there are waves";
    // Index (16, 16) holds the zero wave vector, whose spectrum is 0, so its amplitude is exactly
    // zero.
    EXPECT_EQ(first.InitialAmplitude(16, 16), TOceanWaves::Complex(0.0, 0.0)) << "no wave at rest";
    const double before = first.HeightAt(3, 7);
    first.Step(0.5, 0.4, 0.25);
    EXPECT_NE(first.HeightAt(3, 7), before);
    EXPECT_DOUBLE_EQ(first.Time(), 1.0);
}

// With no choppiness the samples sit exactly on a 4-unit grid, 128 units over N steps. Choppiness
// shifts them sideways by less than one spacing but leaves the heights the same bit for bit.
TEST(OceanWavesTest, ChoppinessMovesTheSamplesOffTheirGridOnly)
{
    platform::SRand(4);
    TOceanWaves calm;
    platform::SRand(4);
    TOceanWaves choppy;
    calm.Step(2.0, 0.0, 0.25);
    choppy.Step(2.0, 1.0, 0.25);
    double moved = 0.0;
    for (int i = 0; i < TOceanWaves::N; ++i) {
        for (int j = 0; j < TOceanWaves::N; ++j) {
            EXPECT_DOUBLE_EQ(calm.XAt(i, j), 4.0 * i);
            EXPECT_DOUBLE_EQ(calm.ZAt(i, j), 4.0 * j);
            EXPECT_EQ(calm.HeightAt(i, j), choppy.HeightAt(i, j)) << "heights do not depend on choppiness";
            moved = std::max({moved, std::fabs(choppy.XAt(i, j) - 4.0 * i), std::fabs(choppy.ZAt(i, j) - 4.0 * j)});
        }
    }
    EXPECT_GT(moved, 0.0);
    EXPECT_LT(moved, 4.0) << "no sample passes its neighbour";
}

// A height of 0 flattens every sample, including the wrapped edge at N, and makes each normal the
// unit up vector.
TEST(OceanWavesTest, HeightZeroIsAFlatSheetFacingStraightUp)
{
    platform::SRand(6);
    TOceanWaves sea;
    sea.Step(3.0, 0.4, 0.0);
    for (int i = 0; i <= TOceanWaves::N; i += 4) {
        for (int j = 0; j <= TOceanWaves::N; j += 4) {
            const auto p = sea.GridAt(i, j, 0.0);
            EXPECT_EQ(p.y, 0.0) << i << ", " << j;
            EXPECT_FLOAT_EQ(p.normal.x, 0.0f);
            EXPECT_FLOAT_EQ(p.normal.y, 1.0f);
            EXPECT_FLOAT_EQ(p.normal.z, 0.0f);
        }
    }
}

// Sample N along either axis repeats sample 0 one patch (128 units) further on, with the same
// height.
TEST(OceanWavesTest, ThePatchWrapsAndItsNormalsFollowTheSlopes)
{
    platform::SRand(8);
    TOceanWaves sea;
    const double height = 0.25;
    sea.Step(1.5, 0.4, height);
    for (int k : {0, 13, 31}) {
        const auto edge = sea.GridAt(TOceanWaves::N, k, height), start = sea.GridAt(0, k, height);
        EXPECT_DOUBLE_EQ(edge.x, start.x + 128.0);
        EXPECT_DOUBLE_EQ(edge.z, start.z);
        EXPECT_DOUBLE_EQ(edge.y, start.y);
        const auto far = sea.GridAt(k, TOceanWaves::N, height), near = sea.GridAt(k, 0, height);
        EXPECT_DOUBLE_EQ(far.z, near.z + 128.0);
        EXPECT_DOUBLE_EQ(far.y, near.y);
    }
    const auto corner = sea.GridAt(TOceanWaves::N, TOceanWaves::N, height);
    EXPECT_DOUBLE_EQ(corner.x, sea.GridAt(0, 0, height).x + 128.0);
    EXPECT_DOUBLE_EQ(corner.z, sea.GridAt(0, 0, height).z + 128.0);
    // A sample whose next neighbour along i is higher leans back along i.
    for (int i = 0; i < 30; ++i) {
        // NormalAt gives an unnormalised slope vector. Its x is -4 × height × the rise to the next
        // sample along i, and its z is a fixed 16. A rise of 0.1 at height 0.25 gives x = -0.1.
        const double rise = sea.HeightAt(i + 1, 5) - sea.HeightAt(i, 5);
        const Vec3& n = sea.NormalAt(i, 5);
        EXPECT_NEAR(n.x, -4.0 * height * rise, 1e-6);
        EXPECT_FLOAT_EQ(n.z, 16.0f);
    }
    EXPECT_EQ(sea.NormalAt(7, 31).x, sea.NormalAt(7, 0).x) << "the last column wraps to the first";
    EXPECT_EQ(sea.NormalAt(31, 7).y, sea.NormalAt(0, 7).y) << "the last row wraps to the first";
}

}  // namespace
