// Any bytes starting like a bitmap, through the image decoder the texture loader uses; the
// pixels of what it accepts are converted as the loader converts them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/image/ImageDecoder.h"
#include "media/image/TTextureImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Other formats have targets or are the library's own business.
    if (size < 2 || data[0] != 'B' || data[1] != 'M') {
        return 0;
    }
    Parsed<TTextureImage> decoded = DecodeImage({data, size});
    if (!decoded) {
        if (decoded.Reason().empty()) {
            __builtin_trap();  // a refusal always says why
        }
        return 0;
    }
    const TTextureImage& image = *decoded;
    std::vector<uint32_t> argb;
    ImageToArgb(image, argb);
    if (image.width > 1 && image.height > 1 && argb.size() <= (size_t(1) << 20)) {
        HalveArgb(argb, image.width, image.height, 1);
    }
    return 0;
}
