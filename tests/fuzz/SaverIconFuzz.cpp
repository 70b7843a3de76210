// Any bytes as the icon of an exported saver.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "editor/SaverIcon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Parsed<std::string> png = IconAsPng(ByteSpan(data, size));
    // Whatever is accepted comes out as a PNG file.
    if (png && (png->size() < 8 || std::memcmp(png->data(), "\x89PNG", 4) != 0)) {
        std::abort();
    }
    return 0;
}
