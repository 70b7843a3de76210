/*
 * Loads each EMD mesh once per name and folder pair. Load searches the records ignoring letter
 * case; otherwise it reads the file through the media source, parses it, and appends a record
 * whether or not parsing succeeded. Handles carry the record index plus truncated copies of the
 * name and folder, and Get turns an index back into a mesh only when its record loaded.
 */
#include "media/mesh/CMeshCache.h"

#include <strings.h>

#include <cstring>

#include "app/CLog.h"
#include "platform/UiServices.h"
#include "platform/Window.h"

CMeshCache g_MeshCache;

namespace {

void CopyText(char (&out)[128], const std::string& text)
{
    // Text is cut to 127 characters to leave room for the terminator; the lookup compares the full
    // strings, not these copies.
    size_t length = text.size() < sizeof out - 1 ? text.size() : sizeof out - 1;
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}

}  // namespace

TMeshHandle CMeshCache::Load(const std::string& name, const std::string& folder)
{
    TMeshHandle handle;
    CopyText(handle.name, name);
    CopyText(handle.folder, folder);
    for (size_t i = 0; i < records_.size(); ++i) {
        if (strcasecmp(records_[i].name.c_str(), name.c_str()) == 0 &&
            strcasecmp(records_[i].folder.c_str(), folder.c_str()) == 0) {
            handle.index = int32_t(i);
            return handle;
        }
    }
    Record record;
    record.name = name;
    record.folder = folder;
    record.mesh = std::make_unique<TEMDMesh>();
    TMemoryBlock block = source_.Load(folder, name);
    if (block.Valid()) {
        // Only a readable file counts as parsed; an unreadable one is never parsed and stays not
        // loaded.
        ++parseCount_;
        record.loaded = record.mesh->LoadFromMemory({block.Data(), block.Size()}, folder);
    }
    if (!record.loaded) {
        g_Log.Write("EMD file %s%s not loaded", folder.c_str(), name.c_str());
        if (!quiet_) {
            platform::UiServices().MessageBox(
                "EMD file " + name + " not loaded. There why some objects will be missed.", "Warning!",
                platform::MessageBoxIcon::Warning);
            // The cursor is hidden again after the warning box, but only when a window has been
            // set.
            if (window_) {
                window_->SetCursorVisible(false);
            }
        }
    }
    records_.push_back(std::move(record));
    handle.index = int32_t(records_.size() - 1);
    return handle;
}

TEMDMesh* CMeshCache::Get(int index) const
{
    if (index < 0 || index >= int(records_.size()) || !records_[size_t(index)].loaded) {
        return nullptr;
    }
    return records_[size_t(index)].mesh.get();
}
