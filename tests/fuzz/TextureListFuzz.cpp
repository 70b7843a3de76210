// Any bytes as an animated texture list. What it gives must be usable as the texture manager
// uses it: frame names that are whole words and never lists themselves.

#include <cstddef>
#include <cstdint>
#include <string>

#include "media/image/TextureList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TTextureList list = ReadTextureList({data, size});
    for (const TTextureListFrame& frame : list.frames) {
        if (frame.name.empty() || frame.name.find_first_of(" \t\n") != std::string::npos ||
            IsTextureListName(frame.name)) {
            __builtin_trap();
        }
    }
    for (const std::string& nested : list.nestedLists) {
        if (!IsTextureListName(nested)) {
            __builtin_trap();
        }
    }
    return 0;
}
