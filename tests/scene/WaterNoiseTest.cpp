// The water normal map's processor half: the smoothed layers from the generator's values, octave
// weights (and a sum of zero), phases far beyond an int, the three-layer blend, the height field
// standing still with time and keeping the last field without octaves.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nodes/water/TWaterNoise.h"
#include "platform/MsvcRand.h"

namespace {

// The noise draws its values from the global generator while it is constructed, so seeding must
// come first. The replay with the same seed rebuilds the 65536 values, 256 layers of 16×16, each
// mapped into [-2, 2]. Each cell is (5·centre + its 3×3 block)/14, so the centre counts 6 times.
// It is then scaled by 16384 and truncated.
TEST(WaterNoiseTest, LayersAreTheGeneratorsValuesSmoothedOverTheirWrappedNeighbours)
{
    platform::SRand(7);
    const TWaterNoise noise;
    platform::MsvcRand replay(7);
    std::vector<double> u(65536);
    for (double& value : u) {
        value = (double(replay.Next()) / 32767.0 - 0.5) * 4.0;
    }
    // Rows and columns wrap, so -1 reads 15 and 16 reads 0; the chosen cells 0 and 15 exercise
    // both edges.
    auto at = [&](int layer, int r, int c) { return u[size_t(layer * 256 + ((r + 16) % 16) * 16 + (c + 16) % 16)]; };
    for (int layer : {0, 1, 255}) {
        for (int r : {0, 7, 15}) {
            for (int c : {0, 15}) {
                double sum = 5.0 * at(layer, r, c);
                for (int dr = -1; dr <= 1; ++dr) {
                    for (int dc = -1; dc <= 1; ++dc) {
                        sum += at(layer, r + dr, c + dc);
                    }
                }
                EXPECT_EQ(noise.Layer(layer)[size_t(r * 16 + c)], int32_t(sum / 14.0 * 16384.0))
                    << layer << " " << r << " " << c;
            }
        }
    }
}

// Each weight is falloff times the one before, normalised to sum 1. More than 32 octaves are
// capped at 32, and zero or negative counts give none. A falloff of -1, NaN or infinity puts all
// the weight on the first octave instead of dividing by a zero sum.
TEST(WaterNoiseTest, OctaveWeightsSumToOneAndNeverDivideByZero)
{
    const std::vector<float> eight = TWaterNoise::OctaveWeights(0.607f, 8);
    ASSERT_EQ(eight.size(), 8u);
    double sum = 0.0;
    for (float w : eight) {
        sum += w;
    }
    EXPECT_NEAR(sum, 1.0, 1e-6);
    EXPECT_NEAR(eight[1] / eight[0], 0.607, 1e-6);
    EXPECT_EQ(TWaterNoise::OctaveWeights(0.5f, 40).size(), 32u) << "at most 32 octaves";
    EXPECT_TRUE(TWaterNoise::OctaveWeights(0.5f, 0).empty());
    EXPECT_TRUE(TWaterNoise::OctaveWeights(0.5f, -3).empty());
    for (float falloff : {-1.0f, NAN, INFINITY}) {
        const std::vector<float> weights = TWaterNoise::OctaveWeights(falloff, 4);
        EXPECT_EQ(weights, (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f})) << falloff;
    }
}

TEST(WaterNoiseTest, PhasesFarBeyondAnIntStillPickALayer)
{
    struct Case {
        double phase;
        int layer;
        double fraction;
    };
    // The layer is floor(phase) mod 256 and the fraction is what lies above the floor. -1.25 has
    // floor -2, giving layer 254 and fraction 0.75. 5e9 is 256 · 19531250, so 5e9 + 3.5 gives
    // layer 3. 1e15 is a multiple of 256, so 1e15 + 2 gives layer 2. NaN and infinity give 0, 0.
    const Case cases[] = {
        {0.25, 0, 0.25},    {257.5, 1, 0.5}, {5e9 + 3.5, 3, 0.5}, {1e15 + 2.0, 2, 0.0},
        {-1.25, 254, 0.75}, {NAN, 0, 0.0},   {INFINITY, 0, 0.0},  {4294967296.0 + 255.0, 255, 0.0},
    };
    for (const Case& c : cases) {
        int layer = -1;
        double fraction = -1.0;
        TWaterNoise::SplitPhase(c.phase, layer, fraction);
        EXPECT_EQ(layer, c.layer) << c.phase;
        EXPECT_NEAR(fraction, c.fraction, 1e-9) << c.phase;
    }
}

TEST(WaterNoiseTest, AnOctaveTileBlendsThreeLayersInTurn)
{
    platform::SRand(3);
    TWaterNoise noise;
    // Phase 5 exactly: layers 5 and 6 by half each, layer 7 not at all; one octave of weight 1.
    noise.Regenerate(5.0, 0.5f, 1.27f, 1);
    // sin²(2π/3) is 0.75, so the weight is 2/3 · 0.75 · 16384, about 8192. Each layer value times
    // it, shifted right 15, gives that layer's share.
    const int64_t half = int64_t(2.0 / 3.0 * std::pow(std::sin(2.0 * M_PI / 3.0), 2.0) * 16384.0);
    for (int k : {0, 100, 255}) {
        const int64_t expected =
            (int64_t(noise.Layer(5)[size_t(k)]) * half >> 15) + (int64_t(noise.Layer(6)[size_t(k)]) * half >> 15);
        EXPECT_EQ(noise.Tile(0)[size_t(k)], expected) << k;
    }
}

// The field depends only on the time given, not on how many calls came before. A call with no
// octaves leaves the last field as it was.
TEST(WaterNoiseTest, TheFieldStandsStillWithTimeAndStaysWithoutOctaves)
{
    platform::SRand(11);
    TWaterNoise noise;
    noise.Regenerate(12.3, 0.607f, 1.27f, 8);
    const std::vector<int32_t> first = noise.Heights();
    noise.Regenerate(12.3, 0.607f, 1.27f, 8);
    EXPECT_EQ(noise.Heights(), first) << "the same time, the same field";
    noise.Regenerate(99.0, 0.607f, 1.27f, 0);
    EXPECT_EQ(noise.Heights(), first) << "no octaves: the last field stands";
    noise.Regenerate(12.8, 0.607f, 1.27f, 8);
    EXPECT_NE(noise.Heights(), first);
    // Three days of a fast bump speed reads inside the layers like the first second.
    noise.Regenerate(3.0 * 86400.0 * 1.4 * 50.0, 0.607f, 1.27f, 32);
    const std::vector<uint16_t> texels = noise.Texels();
    EXPECT_EQ(texels.size(), 128u * 128u);
    EXPECT_EQ(texels[0], uint16_t((uint32_t(noise.Heights()[0]) & 0xFFFF) ^ 0x8000));
}

}  // namespace
