// Any bytes as a RAR archive: the header walk, the listing and every entry through both decoders,
// in archive order and then backwards (which makes solid chains start over).

#include <cstddef>
#include <cstdint>

#include "media/archive/RarArchive.h"

namespace {

// A refusal always says why.
template <class T>
void CheckReason(const Parsed<T>& result)
{
    if (!result && result.Reason().empty()) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRarArchive archive({data, size});
    Parsed<> opened = archive.Open();
    CheckReason(opened);
    if (!opened) {
        return 0;
    }
    const size_t count = archive.Entries().size() < 32 ? archive.Entries().size() : 32;
    for (size_t i = 0; i < count; ++i) {
        CheckReason(archive.Extract(i));
    }
    for (size_t i = count; i-- > 0;) {
        CheckReason(archive.Extract(archive.Entries()[i].name));
    }
    return 0;
}
