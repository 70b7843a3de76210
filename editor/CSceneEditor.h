#pragma once
// The scene editor's work on the scene while it is edited rather than played: the selection of
// one node and optionally one of its modifiers, the transform cursor and its dialogs, the node
// editor panel's own widgets, copying and deleting nodes, picking nodes in the 3D view, and the
// node list. It is the scene's editor (ISceneEditor), so the scene hands it the pointer and the
// keys while not playing and lets it draw over the layers.
//
// How the application drives it:
//   Setup()            once, after the scene's own set-up and the GUI's windows are loaded;
//   ProcessCommands()  once a frame in the application's command pass, before its own commands
//                      (create buttons, the control panel's file commands, options);
//   SyncPanels()       once a frame after the command pass;
//   Select(), ResetPickCycle(), NewNodeName() when the application creates a node;
//   OpenNodeList()     is also reachable through "IDCP_NodeList" and Ctrl+A;
//   EditCount() or SetEditedCallback() to learn that the scene was changed through the editor.
// The scene calls OnEditMouse, OnEditKeys and DrawEditorExtras itself, and Deselect and
// OnSceneCleared around a Clear.

#include <cstdint>
#include <functional>
#include <string>

#include "editor/CNodeEditorPanel.h"
#include "editor/CNodeList.h"
#include "editor/CNodePicker.h"
#include "editor/CTransformCursor.h"
#include "editor/CTransformDialogs.h"
#include "editor/IEditorSelection.h"
#include "scene/ISceneEditor.h"

class TNode;
class TNode_GFX;
class TScene;
class TTypeRegistry;
class TValueContainer;

class CSceneEditor : public ISceneEditor, public IEditorSelection {
public:
    static constexpr const char* kCopyNode = "IDCP_CopyNode";
    static constexpr const char* kDeleteNode = "IDCP_DelNode";
    static constexpr const char* kNodeList = "IDCP_NodeList";

    CSceneEditor();
    CSceneEditor(TScene& scene, const TTypeRegistry& registry);
    ~CSceneEditor() override;
    CSceneEditor(const CSceneEditor&) = delete;
    CSceneEditor& operator=(const CSceneEditor&) = delete;

    // The cursor's reset state and drawing buffers; installs the editor and its cursor in the
    // scene; move mode.
    void Setup();
    // Takes the editor and the cursor out of the scene again.
    void Shutdown();

    void ProcessCommands();
    void SyncPanels();

    // Selects the node (null: nothing) and, when given, one of its modifiers.
    void Select(TNode* node, TNode_GFX* gfx) override;
    // Copies the selected object with its modifiers under a new name and selects the copy; with
    // `switchToMove` the editor goes to move mode.
    void CopyNode(bool switchToMove);
    void DeleteNode() override;
    void OpenNodeList() { nodeList_.Open(); }
    void ResetPickCycle() { picker_.Reset(); }
    // "type_n" with the first n from the number of objects that no node of either list has.
    std::string NewNodeName(const char* typeName) const;
    // 1 move, 2 rotate, 3 scale.
    int TransformMode() const { return dialogs_.Mode(); }
    void SetTransformMode(int mode);

    // Rises by one for every change made to the scene through the editor.
    uint64_t EditCount() const { return editCount_; }
    void SetEditedCallback(std::function<void()> callback) { onEdited_ = std::move(callback); }
    void MarkEdited() override;

    // ---- the scene's editor ------------------------------------------------------------
    void OnEditMouse(const float* pointer) override;
    void OnEditKeys() override;
    void DrawEditorExtras() override;
    void Deselect() override { Select(nullptr, nullptr); }
    void OnSceneCleared() override;

    CTransformCursor& Cursor() { return cursor_; }
    CTransformDialogs& Dialogs() { return dialogs_; }
    CNodeList& NodeList() { return nodeList_; }
    const CNodePicker& Picker() const { return picker_; }
    bool CopyLatched() const { return copyLatch_; }

private:
    struct CursorState {
        Vec3 position;
        Matrix rotation;
        Vec3 scale;
        bool operator==(const CursorState&) const = default;
    };

    void Leave();
    void Enter(TNode& node, TNode_GFX* gfx);
    TValueContainer* ContainerOf(const TNode& node) const;
    void PanelEvents();
    bool PanelEventIsEdit() const;
    void NodeCommands(bool keysFree);
    // The selected object puts its placement into the cursor again (or switches it off).
    void ShowCursorAgain();
    CursorState CursorNow() const;

    void FollowCursor();
    void DragCopy(bool overGui);
    bool PassToSelected(const float* pointer);
    void PickAt(float px, float py, bool overGui);
    bool HandleFlagged() const { return cursor_.enabled && cursor_.IsDragging(); }

    TScene& scene_;
    const TTypeRegistry& registry_;
    CTransformCursor cursor_;
    CTransformDialogs dialogs_;
    CNodeEditorPanel panel_;
    CNodeList nodeList_;
    CNodePicker picker_;
    bool copyLatch_ = false;
    bool installed_ = false;
    CursorState followed_;
    uint64_t editCount_ = 0;
    std::function<void()> onEdited_;
};
