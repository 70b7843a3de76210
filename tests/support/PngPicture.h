#pragma once
// Pictures the tools write, read back for image tests: RGB bytes, a pixel, a box's mean.

#include <string>
#include <vector>

struct PngPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool Load(const std::string& path);
    // Red, green, blue of pixel (x, y), rows from the top.
    const unsigned char* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
    // Mean brightness (0 … 255) of the middle fifth of the picture.
    double Centre() const;
};
