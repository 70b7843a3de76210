// Any bytes as a RAR archive: the header walk, the listing and every entry through both decoders,
// in archive order and then backwards (which makes solid chains start over).

#include <cstddef>
#include <cstdint>

#include "media/archive/RarArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRarArchive archive(data, size);
    if (!archive.Open()) {
        return 0;
    }
    const size_t count = archive.Entries().size() < 32 ? archive.Entries().size() : 32;
    for (size_t i = 0; i < count; ++i) {
        TMemoryBlock out;
        archive.Extract(i, out);
    }
    for (size_t i = count; i-- > 0;) {
        TMemoryBlock out;
        archive.Extract(archive.Entries()[i].name, out);
    }
    return 0;
}
