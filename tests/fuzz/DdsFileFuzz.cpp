// Any bytes as a DDS file: read it, decode every face and level it gives, and write it back,
// which must read as the same image.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/image/DdsFile.h"
#include "media/image/ImageDecoder.h"
#include "media/image/TTextureImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TTextureImage image;
    std::string error;
    if (!ReadDds(data, size, image, error)) {
        return 0;
    }
    // Decoding a large image level by level is slow and proves nothing more.
    if (image.bytes.size() > (size_t(1) << 24)) {
        return 0;
    }
    std::vector<uint32_t> argb;
    for (int face = 0; face < image.Faces(); ++face) {
        for (int level = 0; level < image.levels; ++level) {
            ImageToArgb(image, argb, face, level);
        }
    }
    std::vector<uint8_t> written = WriteDds(image);
    TTextureImage again;
    if (written.empty() || !ReadDds(written.data(), written.size(), again, error) || again.bytes != image.bytes ||
        again.format != image.format || again.levels != image.levels || again.type != image.type) {
        std::abort();
    }
    return 0;
}
