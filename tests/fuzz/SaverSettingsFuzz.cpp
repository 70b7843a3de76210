// Any bytes as the saver's configuration file, its dialog-text file, its registry store and the
// pictures of its dialogs.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dialogs/DialogToolkit.h"
#include "saver/RegistryStore.h"
#include "saver/SaverBitmap.h"
#include "saver/SaverSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CSaverConfig config;
    config.ApplySettingsFile(text);
    config.ApplyTextFile(text);
    if (!IsUsableKeyPath(config.KeyPath())) {
        __builtin_trap();
    }

    // The store must read back what it writes, whatever it was given.
    CRegistryStore store("/nonexistent/registry.ini");
    store.Parse(text);
    const std::string once = store.Serialize();
    CRegistryStore again("/nonexistent/registry.ini");
    again.Parse(once);
    if (again.Serialize() != once) {
        __builtin_trap();
    }

    Parsed<platform::dialogs::Picture> picture = DecodeBitmap({data, size});
    if (picture ? picture->rgb.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 3
                : picture.Reason().empty()) {
        __builtin_trap();
    }
    return 0;
}
