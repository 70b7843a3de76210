/*
 * Edits the scene while it is not playing. It keeps one selected node and optionally one of that
 * node's modifiers, and hands the selected object the transform cursor, the panel and the
 * node-editor widgets. It also copies, deletes and picks nodes. Every selection change goes
 * through Select, which runs Leave on the old object (committing a typed name and unhooking panel
 * and cursor) and then Enter on the new one. followed_ holds the cursor values last exchanged with
 * the selected object, so FollowCursor counts only real cursor changes. Each counted change passes
 * through MarkEdited, which raises editCount_ and calls the edited callback.
 */
#include "editor/CSceneEditor.h"

#include <algorithm>

#include "app/CInput.h"
#include "app/CVideoDevice.h"
#include "editor/EditorKeys.h"
#include "editor/EditorNodes.h"
#include "gui/GUI_Root.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "scene/IEditorWidgets.h"
#include "scene/TEditorGrid.h"
#include "scene/TNode.h"
#include "scene/TNode_Desc.h"
#include "scene/TNode_GFX.h"
#include "scene/TNode_GFX_Desc.h"
#include "scene/TScene.h"
#include "scene/TTypeRegistry.h"
#include "scene/TValueContainer.h"

namespace {

// PanelEventIsEdit never counts these two event kinds, or kind 0, as an edit.
constexpr int kPressed = 1;
constexpr int kRightPressed = 3;
constexpr const char* kColourPicker = "IDD_ColorPicker";
// PanelEventIsEdit leaves out widgets whose names start with this prefix, even when they sit
// inside the node editor panel.
constexpr const char* kNodeEditorWidgets = "IDNE_";

}  // namespace

CSceneEditor::CSceneEditor() : CSceneEditor(g_Scene, g_TypeRegistry) {}

// cursor_ is declared before dialogs_, so it is already built when dialogs_ receives it.
CSceneEditor::CSceneEditor(TScene& scene, const TTypeRegistry& registry)
    : scene_(scene), registry_(registry), dialogs_(cursor_), panel_(scene, registry, *this), nodeList_(scene, *this)
{
}

// Shutdown returns at once unless Setup ran, so destroying an editor that was never set up leaves
// the scene untouched.
CSceneEditor::~CSceneEditor() { Shutdown(); }

void CSceneEditor::Setup()
{
    cursor_.Reset();
    cursor_.CreateBuffers();
    scene_.SetEditCursor(&cursor_);
    scene_.SetEditor(this);
    installed_ = true;
    dialogs_.SetMode(CTransformDialogs::kMove);
    picker_.Reset();
    copyLatch_ = false;
    // The cursor's reset values are taken as already followed, so the first FollowCursor does not
    // count the reset as an edit.
    followed_ = CursorNow();
}

void CSceneEditor::Shutdown()
{
    if (!installed_) {
        return;
    }
    // Deselecting first runs Leave. A name still typed in the panel is committed, and the old
    // object drops its cursor pointer before the editor leaves the scene.
    Select(nullptr, nullptr);
    scene_.SetEditor(nullptr);
    // The scene's cursor is cleared only while it is still this editor's cursor, so a cursor
    // installed since then stays.
    if (scene_.EditCursor() == &cursor_) {
        scene_.SetEditCursor(nullptr);
    }
    installed_ = false;
}

void CSceneEditor::MarkEdited()
{
    ++editCount_;
    if (onEdited_) {
        onEdited_();
    }
}

std::string CSceneEditor::NewNodeName(const char* typeName) const { return FreeNodeName(scene_, typeName); }

void CSceneEditor::SetTransformMode(int mode)
{
    dialogs_.SetMode(mode);
    // Reloading the cursor from the selected object also resets followed_, so a mode switch is
    // never counted as an edit.
    ShowCursorAgain();
}

// ---- selection ----------------------------------------------------------------------------

TValueContainer* CSceneEditor::ContainerOf(const TNode& node) const
{
    const TNode_Desc* desc = node.GetDesc();
    return desc ? desc->GetValueContainer() : nullptr;
}

void CSceneEditor::Select(TNode* node, TNode_GFX* gfx)
{
    Leave();
    // The selected modifier is always one of the selected node's.
    if (!node || std::find(node->modifiers.begin(), node->modifiers.end(), gfx) == node->modifiers.end()) {
        gfx = nullptr;
    }
    scene_.selectedNode = node;
    scene_.selectedGfx = gfx;
    panel_.ClearLists();
    if (node) {
        Enter(*node, gfx);
    }
    dialogs_.OnSelectionChanged();
    // Enter loaded the new object's placement into the cursor. Recording it here keeps
    // FollowCursor from taking that load for an edit.
    followed_ = CursorNow();
}

void CSceneEditor::Leave()
{
    TNode* old = scene_.selectedNode;
    if (!old) {
        return;
    }
    // A name typed but never confirmed with Enter still counts.
    const std::string typed = panel_.TypedName();
    // Only a rename that RenameNode reports as done counts as an edit.
    if (!typed.empty() && RenameNode(scene_, *old, typed)) {
        MarkEdited();
    }
    old->SetSelected(false);
    old->ShowPanel(false);
    old->SetEditCursor(nullptr);
    // Clearing scaleMode makes all three scale handles drive the x scale again for the next
    // object.
    cursor_.scaleMode = 0;
    if (TNode_GFX* gfx = scene_.selectedGfx) {
        gfx->SetSelected(false);
        gfx->ShowPanel(false);
        gfx->SetEditCursor(nullptr);
    }
}

void CSceneEditor::Enter(TNode& node, TNode_GFX* gfx)
{
    TValueContainer* container = ContainerOf(node);
    if (container) {
        // The container is bound to the node before the lists and widgets are filled from it.
        container->BindTo(&node);
    }
    panel_.FillLists(node, gfx);
    // Enabled here so ShowEditCursor can place it. A node without a gizmo, and with no modifier
    // selected, switches it off below.
    cursor_.enabled = true;
    node.SetEditCursor(&cursor_);
    // With a modifier selected, the modifier takes the panel, the selection mark and the cursor,
    // and the node's own value widgets are not filled.
    if (gfx) {
        gfx->ShowPanel(true);
        gfx->SetSelected(true);
        gfx->SetEditCursor(&cursor_);
        gfx->ShowEditCursor();
    } else {
        node.ShowPanel(true);
        node.SetSelected(true);
        node.SetEditCursor(&cursor_);
        if (node.hasGizmo) {
            node.ShowEditCursor();
        } else {
            cursor_.enabled = false;
        }
        if (container && g_EditorWidgets) {
            container->FillWidgets(*g_EditorWidgets);
        }
    }
    panel_.ShowNode(node);
}

void CSceneEditor::ShowCursorAgain()
{
    TNode* node = scene_.selectedNode;
    if (TNode_GFX* gfx = scene_.selectedGfx) {
        gfx->ShowEditCursor();
    } else if (node && node->hasGizmo) {
        node->ShowEditCursor();
    } else {
        // Without a selection nothing draws the cursor; an object without one keeps it off.
        cursor_.enabled = !node;
    }
    followed_ = CursorNow();
}

CSceneEditor::CursorState CSceneEditor::CursorNow() const
{
    return {cursor_.position, cursor_.rotation, cursor_.scale};
}

// ---- copy and delete ----------------------------------------------------------------------

void CSceneEditor::CopyNode(bool switchToMove)
{
    TNode* source = scene_.selectedNode;
    const TNode_Desc* desc = source ? source->GetDesc() : nullptr;
    std::vector<TNode*>& objects = scene_.Objects();
    // Nothing is copied unless the node has a descriptor that allows copying and the node is in
    // the scene's object list.
    if (!desc || !desc->CanCopy() || std::find(objects.begin(), objects.end(), source) == objects.end()) {
        return;
    }
    picker_.Reset();
    TNode* copy = registry_.CloneNode(source);
    if (!copy) {
        return;
    }
    // The copy gets modifiers of its own, made anew and given the source's settings.
    copy->modifiers.clear();
    for (const TNode_GFX* modifier : source->modifiers) {
        TNode_GFX_Desc* gfxDesc = modifier->GetDesc();
        TNode_GFX* made = gfxDesc ? registry_.CreateGfx(gfxDesc->GetTypeName()) : nullptr;
        // A modifier without a descriptor, or whose type the registry cannot make, is left out of
        // the copy rather than stopping it.
        if (!made) {
            continue;
        }
        made->AttachTo(copy);
        gfxDesc->CopySettings(modifier, made);
        copy->modifiers.push_back(made);
    }
    // The copy never keeps the source's name; it gets a free name from the type name, the same way
    // NewNodeName builds one.
    copy->SetName(FreeNodeName(scene_, desc->GetTypeName()).c_str());
    objects.push_back(copy);
    Select(copy, nullptr);
    if (switchToMove) {
        dialogs_.SetMode(CTransformDialogs::kMove);
    }
    MarkEdited();
}

void CSceneEditor::DeleteNode()
{
    TNode* node = scene_.selectedNode;
    if (!node) {
        return;
    }
    picker_.Reset();
    if (!InScene(scene_, node)) {
        return;
    }
    // Deselecting before the scene deletes the node lets Leave still reach the node, and leaves no
    // selection pointing at it.
    Select(nullptr, nullptr);
    if (scene_.DeleteNode(node)) {
        MarkEdited();
    }
}

// ---- the frame's commands -----------------------------------------------------------------

void CSceneEditor::ProcessCommands()
{
    if (scene_.IsPlaying()) {
        return;
    }
    // Panel events are handled before the dialog check, so the selected object still hears them
    // while the colour or text dialog is open.
    PanelEvents();
    // The editor's own commands wait while the colour or text dialog holds the GUI.
    if (g_GuiRoot.dialogState != 0) {
        return;
    }
    // While an edit box has focus, the Delete key and the dialogs' keys count as text, not
    // commands.
    const bool keysFree = !EditBoxHasFocus();
    NodeCommands(keysFree);
    // What the dialogs do to the cursor reaches the selected object at the next mouse event.
    dialogs_.ProcessCommands(keysFree);
    if (Activated(kNodeList)) {
        OpenNodeList();
    }
    panel_.ProcessCommands();
    nodeList_.ProcessCommands();
}

void CSceneEditor::NodeCommands(bool keysFree)
{
    if (Activated(kCopyNode)) {
        CopyNode(true);
    }
    // The button works even while an edit box has focus; the Delete key does not.
    if (Activated(kDeleteNode) || (keysFree && KeyPressed(DIK_DELETE))) {
        DeleteNode();
    }
}

void CSceneEditor::PanelEvents()
{
    TNode* node = scene_.selectedNode;
    const bool edit = PanelEventIsEdit();
    // A selected modifier takes the event in place of its node. The node's value widgets are
    // handled only when no modifier is selected.
    if (TNode_GFX* gfx = scene_.selectedGfx) {
        gfx->OnPanelEvent();
    } else if (node) {
        node->OnPanelEvent();
        TValueContainer* container = ContainerOf(*node);
        if (container && g_EditorWidgets) {
            // Rebinding before HandleEvent makes the widgets' values land on the selected node.
            container->BindTo(node);
            container->HandleEvent(*g_EditorWidgets);
        }
    }
    if (node && edit) {
        MarkEdited();
    }
}

bool CSceneEditor::PanelEventIsEdit() const
{
    const int kind = g_GuiRoot.EventKind();
    if (kind == 0 || kind == kPressed || kind == kRightPressed) {
        return false;
    }
    const std::string& name = g_GuiRoot.EventName();
    if (name == kColourPicker) {
        // A colour picker event counts only when a swatch was chosen.
        return !g_GuiRoot.ColourSwatch().empty();
    }
    Base_Widget* panel = g_GuiRoot.FindByName(CNodeEditorPanel::kPanel);
    Base_Widget* widget = g_GuiRoot.FindByName(name);
    // Otherwise the widget must lie inside the node editor panel, must not be the panel itself,
    // and must not carry the kNodeEditorWidgets prefix. An unknown widget name gives false.
    return panel && widget && widget != panel && panel->Contains(widget) && name.rfind(kNodeEditorWidgets, 0) != 0;
}

void CSceneEditor::SyncPanels()
{
    if (scene_.IsPlaying()) {
        return;
    }
    if (TNode* node = scene_.selectedNode) {
        node->SyncPanel();
    }
    if (TNode_GFX* gfx = scene_.selectedGfx) {
        gfx->SyncPanel();
    }
    dialogs_.ReadBack();
}

void CSceneEditor::OnSceneCleared()
{
    picker_.Reset();
    copyLatch_ = false;
    nodeList_.Close();
}

// ---- pointer and keys ---------------------------------------------------------------------

void CSceneEditor::OnEditMouse(const float* pointer)
{
    if (!pointer) {
        return;
    }
    const float px = pointer[0], py = pointer[1];
    const bool overGui = g_GuiRoot.IsPointerOverGUI(px, py);
    if (!overGui) {
        // The cursor sees the pointer only when it is off the GUI, so clicks on panels never grab
        // a handle.
        cursor_.OnMouse(pointer);
    }
    FollowCursor();
    DragCopy(overGui);
    // While paused, or once the selected object has captured the input, no pick happens.
    if (scene_.paused || PassToSelected(pointer)) {
        return;
    }
    PickAt(px, py, overGui);
}

void CSceneEditor::FollowCursor()
{
    TNode* node = scene_.selectedNode;
    // Only an object that showed the cursor takes its values back.
    if (!node || !cursor_.enabled) {
        return;
    }
    // Only a difference from the last followed values counts. A mouse move with no handle held
    // leaves position, rotation and scale equal and marks nothing.
    if (!(CursorNow() == followed_)) {
        MarkEdited();
    }
    if (TNode_GFX* gfx = scene_.selectedGfx) {
        gfx->FollowEditCursor();
    } else {
        node->FollowEditCursor();
    }
    followed_ = CursorNow();
}

void CSceneEditor::DragCopy(bool overGui)
{
    if (copyLatch_) {
        // One copy a drag: the latch opens once the handle is let go and left.
        if (!HandleFlagged() && !overGui) {
            copyLatch_ = false;
        }
        return;
    }
    // Shift with the left button held while a handle is being dragged makes one copy. The copy
    // becomes the selection, so later FollowCursor calls apply the cursor to the copy and no
    // longer to the source.
    if (HandleFlagged() && !overGui && g_Input.MouseButton(0, CInput::kHeld) && ShiftHeld()) {
        copyLatch_ = true;
        CopyNode(false);
    }
}

bool CSceneEditor::PassToSelected(const float* pointer)
{
    if (TNode_GFX* gfx = scene_.selectedGfx) {
        gfx->OnMouse(pointer);
        // capturesInput is read after OnMouse, so the object decides during this very event
        // whether picking is skipped.
        return gfx->capturesInput;
    }
    if (TNode* node = scene_.selectedNode) {
        node->OnMouse(pointer);
        return node->capturesInput;
    }
    return false;
}

void CSceneEditor::PickAt(float px, float py, bool overGui)
{
    // Picking needs the left button held together with Ctrl, no pending GUI event, no handle being
    // dragged, and the pointer off the GUI.
    if (!g_Input.MouseButton(0, CInput::kHeld) || g_GuiRoot.EventKind() != 0 || HandleFlagged() || overGui ||
        !CtrlHeld()) {
        return;
    }
    const CNodePicker::Result result =
        picker_.Pick(scene_, px, py, g_VideoDevice.GetView(), g_VideoDevice.GetProjection(), platform::TimeGetTime());
    if (result.select) {
        Select(result.node, nullptr);
    }
}

void CSceneEditor::OnEditKeys()
{
    if (scene_.paused) {
        return;
    }
    // While an edit box has the keyboard, letters are text, not the selected object's keys.
    if (!EditBoxHasFocus()) {
        if (TNode_GFX* gfx = scene_.selectedGfx) {
            gfx->OnKeys();
        } else if (TNode* node = scene_.selectedNode) {
            node->OnKeys();
        }
    }
    if (g_GuiRoot.dialogState != 0) {
        return;
    }
    // Modes run from kMove to kScale, so mode m reads kModeKeys[m - 1]: Ctrl+Q moves, Ctrl+W
    // rotates and Ctrl+E scales.
    static constexpr int kModeKeys[3] = {DIK_Q, DIK_W, DIK_E};
    for (int m = CTransformDialogs::kMove; m <= CTransformDialogs::kScale; ++m) {
        if (CtrlKeyPressed(kModeKeys[m - 1])) {
            SetTransformMode(m);
        }
    }
    if (CtrlKeyPressed(DIK_A)) {
        OpenNodeList();
    }
}

// ---- drawing ------------------------------------------------------------------------------

void CSceneEditor::DrawEditorExtras()
{
    // The node highlighted in the list gets its box drawn even when it is not the selection.
    if (TNode* listed = nodeList_.HighlightedNode(); listed && listed->drawBounds) {
        TEditorGrid::DrawBox(g_VideoDevice, *listed);
    }
    TEditorGrid::DrawGrid(g_VideoDevice);
    TNode* node = scene_.selectedNode;
    if (!node) {
        return;
    }
    if (node->drawBounds) {
        TEditorGrid::DrawBox(g_VideoDevice, *node);
    }
    // The dim pass draws without depth test, so the cursor shows through geometry. The full pass
    // then draws with the scene's depth setting.
    cursor_.Draw(0.5f);
    cursor_.Draw(1.0f);
}
