#pragma once
// The processor half of the water's animated normal map: 256 smoothed noise layers of 16 × 16
// fixed-point values (1.0 = 16384), blended per octave into moving tiles, and the tiles summed at
// four scales into a 128 × 128 height field that tiles seamlessly. The height field goes to the
// device as 16-bit luminance; the effect "normalmapgen" turns it into normals there.
//
// All of it is integer work on small tiles: a frame costs one 128 × 128 sum.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TWaterNoise {
public:
    static constexpr int kLayers = 256;
    static constexpr int kTile = 16;
    static constexpr int kTileCells = kTile * kTile;
    static constexpr int kField = 128;
    static constexpr int kMaxOctaves = 32;
    static constexpr int kOne = 16384;

    // Draws the layers from the process-wide generator (65536 values, in order).
    TWaterNoise();

    // The octave tiles at `time` and the first height field from them. n = octaves clamped to
    // 0 … 32; with none, nothing changes and the last field stands. Tiles above n keep their
    // last values (zero until computed).
    void Regenerate(double time, float falloff, float frequencyFactor, int octaves);

    // Normalised octave weights (falloff^i over their sum). A sum that is not a positive number
    // gives all the weight to the first octave.
    static std::vector<float> OctaveWeights(float falloff, int octaves);
    // The layer an octave starts from at `phase`, 0 … 255, and the fraction past it; exact for
    // any phase however large (the integer part is never held in an int).
    static void SplitPhase(double phase, int& layer, double& fraction);

    const std::vector<int32_t>& Layer(int index) const { return layers_[size_t(index)]; }
    const std::array<int32_t, kTileCells>& Tile(int octave) const { return tiles_[size_t(octave)]; }
    // The height field, row by row, and as the luminance texture holds it (signed values moved up
    // by 32768, wrapped to 16 bits).
    const std::vector<int32_t>& Heights() const { return heights_; }
    std::vector<uint16_t> Texels() const;
    // The same, written row by row into memory whose rows lie `pitch` bytes apart.
    void WriteTexels(uint8_t* rows, int pitch) const;

private:
    void BlendTile(int octave, double phase, float weight);
    void SumField();

    std::vector<std::vector<int32_t>> layers_;
    std::array<std::array<int32_t, kTileCells>, kMaxOctaves> tiles_{};
    std::vector<int32_t> heights_;
};
