/*
 * Decodes a picture with stb_image forced to three channels, so rgb holds width × height × 3 bytes
 * whatever the file stores, and averages the brightness of its central box.
 */
#include "PngPicture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

bool PngPicture::Load(const std::string& path)
{
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) {
        return false;
    }
    rgb.assign(data, data + size_t(width) * size_t(height) * 3);
    stbi_image_free(data);
    return true;
}

double PngPicture::Centre() const
{
    double sum = 0.0;
    int count = 0;
    // Rows and columns run from 2/5 to 3/5 of the size: 100 pixels give 40 to 59, a 20×20 box. A
    // picture 1 pixel across gives an empty box and 0.
    for (int y = height * 2 / 5; y < height * 3 / 5; ++y) {
        for (int x = width * 2 / 5; x < width * 3 / 5; ++x) {
            const unsigned char* p = At(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}
