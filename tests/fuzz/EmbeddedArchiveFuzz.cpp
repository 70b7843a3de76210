// Any bytes as a program that may carry a data archive. A trailer that is accepted describes an
// archive inside the file, just before it; and the bytes packed after any program (themselves
// included) are found again exactly when they start like a RAR archive.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "media/archive/EmbeddedArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ByteSpan bytes(data, size);
    Parsed<TEmbeddedArchive> found = FindEmbeddedArchive(bytes);
    if (found ? found->offset > size || found->size + kEmbeddedTrailerSize != size - found->offset
              : found.Reason().empty()) {
        __builtin_trap();
    }
    const size_t program = ProgramSizeWithoutArchive(bytes);
    if (program > size) {
        __builtin_trap();
    }

    const std::vector<uint8_t> packed = AppendArchive(bytes, bytes);
    Parsed<TEmbeddedArchive> again = FindEmbeddedArchive(packed);
    const bool isRar = size >= 7 && std::memcmp(data, "Rar!\x1A\x07\x00", 7) == 0;
    if (bool(again) != isRar) {
        __builtin_trap();
    }
    if (again && (again->offset != program || again->size != size ||
                  std::memcmp(packed.data() + again->offset, data, size) != 0 || again->id != kMediaDataResource)) {
        __builtin_trap();
    }
    return 0;
}
