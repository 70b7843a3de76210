/*
 * Deterministic value noise. Hash scrambles the seed and integer lattice coordinates into 0 ... 1,
 * Value blends the four surrounding lattice values with smoothstep weights, and Fractal sums
 * octaves of Value.
 */
#include "tools/scenic-mkdata/Noise.h"

#include <cmath>

float Noise::Hash(int32_t x, int32_t y) const
{
    uint32_t h = seed_ * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeps the low 24 bits, which a float holds exactly, and divides by 2^24 - 1, so both 0 and 1
    // can occur.
    return float(h & 0xFFFFFFu) / float(0xFFFFFF);
}

float Noise::Value(float x, float y, int period) const
{
    const float fx = std::floor(x), fy = std::floor(y);
    int32_t x0 = int32_t(fx), y0 = int32_t(fy);
    int32_t x1 = x0 + 1, y1 = y0 + 1;
    if (period > 0) {
        // Wraps negatives as well. For example, i = -1 with period 4 gives 3.
        auto wrap = [period](int32_t i) { return ((i % period) + period) % period; };
        x0 = wrap(x0), x1 = wrap(x1), y0 = wrap(y0), y1 = wrap(y1);
    }
    float tx = x - fx, ty = y - fy;
    // Smoothstep weights have zero slope at lattice points, which hides the grid's creases.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float top = Hash(x0, y0) + (Hash(x1, y0) - Hash(x0, y0)) * tx;
    const float bottom = Hash(x0, y1) + (Hash(x1, y1) - Hash(x0, y1)) * tx;
    return top + (bottom - top) * ty;
}

float Noise::Fractal(float x, float y, int octaves, int period, float gain) const
{
    float sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += Value(x, y, period) * weight;
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        // The period doubles along with the coordinates, so every octave wraps at the same place.
        period *= 2;
        weight *= gain;
    }
    // Dividing by the summed weights keeps the result in 0 ... 1. For example, 3 octaves with gain
    // 0.5 have a total of 1.75.
    return sum / total;
}
