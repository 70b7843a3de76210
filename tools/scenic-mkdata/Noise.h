#pragma once
// Smooth value noise from a fixed hash: the same numbers on every run and every machine, so the
// generated pictures and sounds are the same bytes each time. Noise over a period wraps, which
// makes tiling textures seamless.

#include <cstdint>

class Noise {
public:
    explicit Noise(uint32_t seed) : seed_(seed) {}

    // A number in 0 ... 1 for a lattice point.
    float Hash(int32_t x, int32_t y) const;
    // Smoothly interpolated lattice values, 0 ... 1; the lattice repeats every `period` cells
    // (0: never).
    float Value(float x, float y, int period = 0) const;
    // Octaves of Value, each twice the frequency and `gain` times the weight of the last,
    // normalised to 0 ... 1.
    float Fractal(float x, float y, int octaves, int period = 0, float gain = 0.5f) const;

private:
    uint32_t seed_;
};
