/*
 * Serves animation projects and clip bytes from the media source, keeping each project's text
 * under its full name so later models reuse it, and recording every file read successfully in
 * first-read order without duplicates. Load fills a caller's graph from the cached text; that
 * graph then asks ReadClip for each clip it names, so the clips first read for a project follow it
 * in the record.
 */
#include "anim/CAnimGraphCache.h"

#include <strings.h>

#include "anim/TAnimGraph.h"
#include "app/CLog.h"

CAnimGraphCache g_AnimGraphCache;

bool CAnimGraphCache::Load(TAnimGraph& graph, const std::string& folder, const std::string& name)
{
    std::string full = CMediaSource::FullName(folder, name);
    const Project* project = nullptr;
    for (const Project& p : projects_) {
        if (strcasecmp(p.name.c_str(), full.c_str()) == 0) {
            project = &p;
            break;
        }
    }
    // A failed read is cached too, so a missing project is not tried again until Clear.
    if (!project) {
        Project record;
        record.name = full;
        TMemoryBlock block = source_.Load(folder, name);
        if (block.Valid()) {
            record.text.assign(reinterpret_cast<const char*>(block.Data()), block.Size());
            record.loaded = true;
            RememberFile(folder, name);
        }
        projects_.push_back(std::move(record));
        project = &projects_.back();
    }
    if (!project->loaded) {
        g_Log.Write("Animation project %s not found", full.c_str());
        // Empty text fails to parse, which leaves the graph cleared.
        graph.Load(std::string());
        return false;
    }
    return graph.Load(project->text);
}

bool CAnimGraphCache::ReadClip(const std::string& path, const std::string& name, std::string& bytes) const
{
    // The stored folder starts with a separator but means the working directory's "Data".
    std::string folder = path;
    // Every leading separator is dropped: "\Data\Meshes\" becomes "Data\Meshes\".
    size_t first = folder.find_first_not_of("\\/");
    folder = first == std::string::npos ? std::string() : folder.substr(first);
    TMemoryBlock block = source_.Load(folder, name);
    if (!block.Valid()) {
        bytes.clear();
        return false;
    }
    bytes.assign(reinterpret_cast<const char*>(block.Data()), block.Size());
    RememberFile(folder, name);
    return true;
}

void CAnimGraphCache::RememberFile(const std::string& folder, const std::string& name) const
{
    const std::string full = CMediaSource::FullName(folder, name);
    for (const TMediaFileName& file : filesRead_) {
        if (strcasecmp(CMediaSource::FullName(file.folder, file.name).c_str(), full.c_str()) == 0) {
            return;
        }
    }
    filesRead_.push_back({folder, name});
}
