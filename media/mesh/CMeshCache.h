#pragma once
// Shares loaded EMD meshes between the nodes that use them. Records are appended and never
// removed, so a handle stays valid for the life of the program; a file that failed to load
// keeps its record, not loaded, and its handle draws nothing.

#include <memory>
#include <string>
#include <vector>

#include "media/archive/MediaFiles.h"
#include "media/mesh/TEMDMesh.h"

namespace platform {
class Window;
}

struct TMeshHandle {
    char name[128] = "";
    char folder[128] = "";
    int32_t index = -1;
};

class CMeshCache {
public:
    // A record of the same name and folder (letter case ignored) is reused; otherwise the file
    // folder + name is read and built. A failure warns the user unless the cache is quiet.
    TMeshHandle Load(const std::string& name, const std::string& folder);
    // The mesh, or null for -1, an unknown index or a record that is not loaded.
    TEMDMesh* Get(int index) const;

    // The window whose cursor is hidden again after a warning box.
    void SetWindow(platform::Window* window) { window_ = window; }
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    bool Quiet() const { return quiet_; }
    void SetUseArchive(bool useArchive) { source_.SetUseArchive(useArchive); }
    bool UseArchive() const { return source_.UseArchive(); }

    int RecordCount() const { return int(records_.size()); }
    const std::string& RecordName(int index) const { return records_[size_t(index)].name; }
    const std::string& RecordFolder(int index) const { return records_[size_t(index)].folder; }
    bool RecordLoaded(int index) const { return records_[size_t(index)].loaded; }
    // How many files were parsed (reuse does not parse).
    int ParseCount() const { return parseCount_; }

private:
    struct Record {
        std::unique_ptr<TEMDMesh> mesh;
        std::string name;
        std::string folder;
        bool loaded = false;
    };
    std::vector<Record> records_;
    CMediaSource source_;
    platform::Window* window_ = nullptr;
    bool quiet_ = false;
    int parseCount_ = 0;
};

extern CMeshCache g_MeshCache;
