#pragma once
// The scene editor's part in the scene's frame while a scene is being edited rather than
// played: its own pointer and key handling, what it draws over the layers, and its selection.
// Without an editor the scene routes input to the selected object itself.

class ISceneEditor {
public:
    virtual ~ISceneEditor() = default;
    // Pointer and keys while not playing.
    virtual void OnEditMouse(const float* pointer) = 0;
    virtual void OnEditKeys() = 0;
    // After the layers, while not playing: boxes, grid again, the transform cursor.
    virtual void DrawEditorExtras() = 0;
    // Drops the selection (the scene is about to delete every node).
    virtual void Deselect() = 0;
    // After the scene was cleared: naming counters and the like start again.
    virtual void OnSceneCleared() = 0;
};
