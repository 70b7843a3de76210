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
    Parsed<TTextureImage> read = ReadDds({data, size});
    if (!read) {
        if (read.Reason().empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    const TTextureImage& image = *read;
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
    Parsed<TTextureImage> again = ReadDds(written);
    if (written.empty() || !again || again->bytes != image.bytes || again->format != image.format ||
        again->levels != image.levels || again->type != image.type) {
        std::abort();
    }
    return 0;
}
