#include "editor/CSceneUndo.h"

#include <optional>

#include "scene/TScene.h"
#include "scene/TSceneFile.h"

void CSceneUndo::Reset()
{
    pending_ = false;
    history_.Reset(Snapshot());
}

void CSceneUndo::Settle(bool editInProgress)
{
    if (!pending_ || editInProgress) {
        return;
    }
    pending_ = false;
    history_.Record(Snapshot());
}

bool CSceneUndo::Undo()
{
    // An edit not yet settled becomes a step first, so that undo takes back exactly it.
    Settle(false);
    const std::optional<std::string> state = history_.Undo();
    if (state) {
        Restore(*state);
    }
    return state.has_value();
}

bool CSceneUndo::Redo()
{
    Settle(false);
    const std::optional<std::string> state = history_.Redo();
    if (state) {
        Restore(*state);
    }
    return state.has_value();
}

std::string CSceneUndo::Snapshot() const
{
    TScene& scene = scene_;
    const TSceneView view = scene.view;
    scene.view = TSceneView{};
    std::string text = TSceneFile::Write(scene);
    scene.view = view;
    return text;
}

void CSceneUndo::Restore(const std::string& state)
{
    // What the file does not hold, or holds but undo must not change, stays as it is.
    const TSceneView view = scene_.view;
    const int32_t folderIndex = scene_.folderIndex;
    const std::string folder = scene_.sceneFolder, fileName = scene_.sceneFileName;
    scene_.Clear();
    scene_.folders.clear();
    TSceneFile::LoadFromMemory(scene_, state.data(), state.size(), registry_, nullptr);
    scene_.view = view;
    scene_.folderIndex = folderIndex;
    scene_.sceneFolder = folder;
    scene_.sceneFileName = fileName;
}
