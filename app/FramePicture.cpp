/*
 * Reads the back buffer through the global video device and writes it as a PNG, with every pixel's
 * alpha forced to opaque.
 */
#include "app/FramePicture.h"

#include <cstdint>
#include <vector>

#include "app/CVideoDevice.h"
#include "platform/gpu/Device.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

bool WriteOpaquePng(const std::string& path, const gpu::Image& image)
{
    // Reorders each ARGB pixel into R, G, B bytes followed by 0xFF. For example, 0x80112233
    // becomes 11 22 33 FF, and the source alpha of 0x80 is dropped. Rows are width · 4 bytes.
    std::vector<unsigned char> rgba(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t argb = image.pixels[i];
        rgba[i * 4 + 0] = uint8_t(argb >> 16);
        rgba[i * 4 + 1] = uint8_t(argb >> 8);
        rgba[i * 4 + 2] = uint8_t(argb);
        rgba[i * 4 + 3] = 0xFF;
    }
    return stbi_write_png(path.c_str(), image.width, image.height, 4, rgba.data(), image.width * 4) != 0;
}

bool WriteFramePicture(const std::string& path)
{
    gpu::Device* device = g_VideoDevice.Device();
    gpu::Image image;
    // An empty readback counts as a failure, so no zero-size file is written.
    if (!device || !device->ReadBackBuffer(image) || image.pixels.empty()) {
        return false;
    }
    return WriteOpaquePng(path, image);
}
