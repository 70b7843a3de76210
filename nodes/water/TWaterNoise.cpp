/*
 * Fills 256 layers from the process-wide generator, each smoothed with a wrapping 3 × 3 kernel and
 * held as fixed point. Regenerate turns a time into octave weights and phases, and BlendTile
 * cross-fades three consecutive layers into each octave's tile. SumField then adds tiles 0 … 3 at
 * four stretches into the 128 × 128 field, which Texels and WriteTexels hand out with the sign bit
 * flipped.
 */
#include "nodes/water/TWaterNoise.h"

#include <algorithm>
#include <cmath>

#include "platform/MsvcRand.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A modulo that never goes negative: Wrap(-1, 16) is 15, so the smoothing kernel reaches round to
// the opposite edge.
int Wrap(int value, int size) { return ((value % size) + size) % size; }

// A bilinear sample of a 16 × 16 tile stretched to 2^k texels a cell.
int64_t Stretched(const std::array<int32_t, TWaterNoise::kTileCells>& tile, int x, int y, int k)
{
    // Each cell spans e texels: for k = 3, x = 13 lies in cell 1 at 5 of 8, so column 2 weighs 5
    // against 3 for column 1. Both axes' weights sum to e, and the final shift by 2k divides by
    // e². The next cell wraps modulo 16, so a tile joins its own far edge.
    const int e = 1 << k;
    const int cx = (x >> k) % TWaterNoise::kTile, cy = (y >> k) % TWaterNoise::kTile;
    const int fx = x % e, fy = y % e;
    const int nx = (cx + 1) % TWaterNoise::kTile, ny = (cy + 1) % TWaterNoise::kTile;
    auto at = [&](int row, int column) { return int64_t(tile[size_t(row * TWaterNoise::kTile + column)]); };
    const int64_t top = at(cy, cx) * (e - fx) + fx * at(cy, nx);
    const int64_t bottom = (e - fx) * at(ny, cx) + fx * at(ny, nx);
    return ((e - fy) * top + fy * bottom) >> (2 * k);
}

}  // namespace

TWaterNoise::TWaterNoise() : layers_(kLayers, std::vector<int32_t>(kTileCells)), heights_(kField * kField, 0)
{
    std::vector<double> u(size_t(kLayers) * kTileCells);
    for (double& value : u) {
        // All 65536 values are drawn before any smoothing, so the layers follow the generator's
        // sequence alone; each starts in −2 … 2.
        value = (double(platform::Rand()) / platform::kRandMax - 0.5) * 4.0;
    }
    for (int layer = 0; layer < kLayers; ++layer) {
        const double* raw = &u[size_t(layer) * kTileCells];
        auto at = [&](int r, int c) { return raw[Wrap(r, kTile) * kTile + Wrap(c, kTile)]; };
        for (int r = 0; r < kTile; ++r) {
            for (int c = 0; c < kTile; ++c) {
                // The centre counts six times and the eight wrapped neighbours once each, so
                // dividing by 14 averages them.
                double sum = 6.0 * at(r, c);
                for (int dr = -1; dr <= 1; ++dr) {
                    for (int dc = -1; dc <= 1; ++dc) {
                        sum += (dr != 0 || dc != 0) ? at(r + dr, c + dc) : 0.0;
                    }
                }
                layers_[size_t(layer)][size_t(r * kTile + c)] = int32_t(sum / 14.0 * kOne);
            }
        }
    }
}

std::vector<float> TWaterNoise::OctaveWeights(float falloff, int octaves)
{
    const int n = std::clamp(octaves, 0, kMaxOctaves);
    std::vector<float> weights(static_cast<size_t>(n));
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        weights[size_t(i)] = float(std::pow(double(falloff), double(i)));
        sum += weights[size_t(i)];
    }
    // A negative falloff can cancel out: −1 with two octaves sums to 0 and gives {1, 0}.
    if (n > 0 && !(sum > 0.0 && std::isfinite(sum))) {
        std::fill(weights.begin(), weights.end(), 0.0f);
        weights[0] = 1.0f;
        return weights;
    }
    for (float& w : weights) {
        w = float(w / sum);
    }
    return weights;
}

void TWaterNoise::SplitPhase(double phase, int& layer, double& fraction)
{
    if (!std::isfinite(phase)) {
        layer = 0;
        fraction = 0.0;
        return;
    }
    // Phase −0.25 gives whole −1 and fraction 0.75, and fmod's −1 moves up to layer 255.
    const double whole = std::floor(phase);
    fraction = phase - whole;
    double wrapped = std::fmod(whole, double(kLayers));
    if (wrapped < 0.0) {
        wrapped += kLayers;
    }
    layer = std::clamp(int(wrapped), 0, kLayers - 1);
}

void TWaterNoise::Regenerate(double time, float falloff, float frequencyFactor, int octaves)
{
    const std::vector<float> weights = OctaveWeights(falloff, octaves);
    if (weights.empty()) {
        return;
    }
    double rate = 1.0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Octave i runs at frequencyFactor^i times the base rate.
        BlendTile(int(i), time * rate, weights[i]);
        rate *= double(frequencyFactor);
    }
    SumField();
}

void TWaterNoise::BlendTile(int octave, double phase, float weight)
{
    int layer = 0;
    double f = 0.0;
    SplitPhase(phase, layer, f);
    // Three layers in turn; the sine squares sum to 3/2 at every fraction.
    auto blend = [&](double shift) {
        // At fraction 0 the factors for the first, second and third layer are ½, ½ and 0; at 1
        // they are 0, ½ and ½, which is where the next layer's fraction 0 begins, so the blend
        // never jumps.
        const double s = std::sin((f + shift) * kPi / 3.0);
        return int64_t(2.0 / 3.0 * s * s * double(weight) * kOne);
    };
    const int64_t a = blend(2.0), b = blend(1.0), c = blend(0.0);
    const std::vector<int32_t>& first = layers_[size_t(layer)];
    const std::vector<int32_t>& second = layers_[size_t((layer + 1) % kLayers)];
    const std::vector<int32_t>& third = layers_[size_t((layer + 2) % kLayers)];
    std::array<int32_t, kTileCells>& tile = tiles_[size_t(octave)];
    // The shift by 15 halves the weighted mix: a layer value of 16384 with weight 1 at fraction 0
    // gives 16384 × 8192 >> 15 = 4096 from the first layer.
    for (int k = 0; k < kTileCells; ++k) {
        tile[size_t(k)] =
            int32_t((first[size_t(k)] * a >> 15) + (second[size_t(k)] * b >> 15) + (third[size_t(k)] * c >> 15));
    }
}

void TWaterNoise::SumField()
{
    for (int y = 0; y < kField; ++y) {
        for (int x = 0; x < kField; ++x) {
            // Tile 3 repeats every 16 texels, eight times across; tiles 0, 1 and 2 are stretched
            // 8, 4 and 2 times, so tile 0 spans the field once.
            const int64_t h = tiles_[3][size_t((y % kTile) * kTile + x % kTile)] + Stretched(tiles_[0], x, y, 3) +
                              Stretched(tiles_[1], x, y, 2) + Stretched(tiles_[2], x, y, 1);
            // Only the low 16 bits reach the texture; keep them (wrapping, as the texture does).
            heights_[size_t(y * kField + x)] = int32_t(int16_t(uint16_t(uint64_t(h) & 0xFFFF)));
        }
    }
}

std::vector<uint16_t> TWaterNoise::Texels() const
{
    std::vector<uint16_t> texels(heights_.size());
    // Packed rows, 128 × 2 = 256 bytes apart.
    WriteTexels(reinterpret_cast<uint8_t*>(texels.data()), kField * int(sizeof(uint16_t)));
    return texels;
}

void TWaterNoise::WriteTexels(uint8_t* rows, int pitch) const
{
    for (int y = 0; y < kField; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(rows + size_t(y) * size_t(pitch));
        for (int x = 0; x < kField; ++x) {
            // Flipping bit 15 moves signed to unsigned: height 0 becomes 32768 and −1 becomes
            // 32767.
            row[x] = uint16_t((uint32_t(heights_[size_t(y * kField + x)]) & 0xFFFF) ^ 0x8000);
        }
    }
}
