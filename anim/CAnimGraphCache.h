#pragma once
// Where animation projects and their clips come from: the disk below the working directory,
// or the program's archive when the use-archive switch is on. Project texts are kept by name
// (letter case ignored), so models that share a project read its file once; each model still
// builds its own graph, since a graph carries the model's playback state.

#include <string>
#include <vector>

#include "media/archive/MediaFiles.h"

class TAnimGraph;

class CAnimGraphCache {
public:
    // Reads folder + name and builds `graph` from it. False when the file is missing or is not
    // a project; the graph is then empty.
    bool Load(TAnimGraph& graph, const std::string& folder, const std::string& name);
    // The bytes of a clip named in a project (path as the project stores it, "\Data\Meshes\").
    // False when it cannot be read.
    bool ReadClip(const std::string& path, const std::string& name, std::string& bytes) const;

    void SetUseArchive(bool useArchive) { source_.SetUseArchive(useArchive); }
    bool UseArchive() const { return source_.UseArchive(); }
    void Clear() { projects_.clear(); }
    int ProjectCount() const { return int(projects_.size()); }
    // Every project file read since the program started, each followed by the clips read for it
    // (once each, letter case ignored): what a saver export must carry.
    const std::vector<TMediaFileName>& FilesRead() const { return filesRead_; }

private:
    struct Project {
        std::string name;
        std::string text;
        bool loaded = false;
    };
    void RememberFile(const std::string& folder, const std::string& name) const;

    std::vector<Project> projects_;
    // Grows from the const clip reads too; it records reads and is no part of the cache's state.
    mutable std::vector<TMediaFileName> filesRead_;
    CMediaSource source_;
};

extern CAnimGraphCache g_AnimGraphCache;
