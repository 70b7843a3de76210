#pragma once
// Undo and redo of scene edits, as whole snapshots of the scene file's text. The application
// notes that an edit happened; the snapshot is taken once the edit has settled (no drag in
// progress, no dialog open), so a drag of the cursor is one step however many frames it lasts.
// A snapshot leaves out the editor camera: undoing never moves the view, and moving the view
// is no edit.

#include <string>

#include "editor/CUndoHistory.h"

class TScene;
class TTypeRegistry;

class CSceneUndo {
public:
    CSceneUndo(TScene& scene, const TTypeRegistry& registry) : scene_(scene), registry_(registry) {}

    // The scene was made anew or loaded: nothing to undo.
    void Reset();
    // Something changed the scene.
    void NoteEdit() { pending_ = true; }
    // Once a frame: takes the snapshot of a noted edit unless the edit is still going on.
    void Settle(bool editInProgress);
    // Puts the scene back as it was before the last edit, or again as after it. False when
    // there is nothing to go to. The caller drops its selection first: the nodes are made anew.
    bool Undo();
    bool Redo();

    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    const CUndoHistory& History() const { return history_; }

private:
    std::string Snapshot() const;
    void Restore(const std::string& state);

    TScene& scene_;
    const TTypeRegistry& registry_;
    CUndoHistory history_;
    bool pending_ = false;
};
