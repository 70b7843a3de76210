#pragma once
// The scene editor on a bench: a scene and a registry of small node and modifier types of the
// bench's own, the editor's windows read from a description snippet laid out the way the
// editor's file lays them out, the keyboard and mouse of a scripted input source, and a clock
// that moves only when told. Frames run in the order the editor application runs them: input,
// the GUI's pointer update, the scene's pointer, the focused widget's keys, the scene's keys,
// the editor's commands, the panels' synchronisation.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "TempWorkingDirectory.h"
#include "app/CInput.h"
#include "app/CVideoDevice.h"
#include "editor/CSceneEditor.h"
#include "gui/CGuiEditorWidgets.h"
#include "gui/GUI_EditBoxWin.h"
#include "gui/GUI_Root.h"
#include "gui/GUI_TreeList.h"
#include "platform/Clock.h"
#include "platform/InputSource.h"
#include "platform/KeyCodes.h"
#include "scene/IEditorWidgets.h"
#include "scene/TEditCursor.h"
#include "scene/TNode.h"
#include "scene/TNode_Desc.h"
#include "scene/TNode_GFX.h"
#include "scene/TNode_GFX_Desc.h"
#include "scene/TScene.h"
#include "scene/TTypeRegistry.h"
#include "scene/TValueContainer.h"
#include "tests/gui/WidgetTable.h"

namespace editortest {

// The editor's projection: near 0.05, far 300, 53.3° across and 40° up and down.
inline Matrix EditorProjection()
{
    constexpr float kNear = 0.05f, kFar = 300.0f;
    Matrix p;
    p(0, 0) = 1.0f / std::tan(0.9308423f / 2.0f);
    p(1, 1) = 1.0f / std::tan(0.6981317f / 2.0f);
    p(2, 2) = kFar / (kFar - kNear);
    p(2, 3) = 1.0f;
    p(3, 2) = -kFar * kNear / (kFar - kNear);
    return p;
}

inline Matrix LookFrom(const Vec3& eye, const Vec3& at, const Vec3& up = {0.0f, 1.0f, 0.0f})
{
    return MatrixLookAtLH(eye, at, up);
}

// Where a world point lands on the screen under a view and the editor's projection.
inline Vec2 ScreenOf(const Vec3& point, const Matrix& view)
{
    const Vec4 clip = Vec3Transform(point, view * EditorProjection());
    return {(clip.x / clip.w + 1.0f) * 0.5f, (1.0f - clip.y / clip.w) * 0.5f};
}

// What the bench's types did, oldest first: "release Box_2", "release Glint of Box_2".
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

enum BenchKind { kBox, kLamp, kMarker, kDirector };

// Boxes and lamps show the cursor and follow it; markers have no gizmo; directors are
// controllers. Each type but the director has a panel of its own in the node editor.
class BenchNode : public TNode {
public:
    explicit BenchNode(int kind) : kind_(kind) { hasGizmo = kind != kMarker; }
    void ShowEditCursor() override
    {
        if (!editCursor) {
            return;
        }
        editCursor->position = position;
        editCursor->rotation = rotation;
        editCursor->scale = scale;
        editCursor->scaleMode = shownScaleMode;
        editCursor->enabled = true;
    }
    void FollowEditCursor() override
    {
        if (editCursor) {
            position = editCursor->position;
            rotation = editCursor->rotation;
            scale = editCursor->scale;
        }
        ++follows;
    }
    void ShowPanel(bool show) override { ShowEditorPanel(Panel(), show); }
    void Release() override { Journal().push_back(std::string("release ") + GetName()); }
    const char* Panel() const
    {
        static const char* const panels[] = {"IDD_BenchBox", "IDD_BenchLamp", "IDD_BenchMarker", ""};
        return panels[kind_];
    }

    float glow = 0.5f;
    int shownScaleMode = 0;
    int follows = 0;

private:
    int kind_;
};

class BenchGfx : public TNode_GFX {
public:
    void AttachTo(TNode* node) override { owner = node; }
    void ShowEditCursor() override
    {
        if (editCursor) {
            editCursor->enabled = false;
        }
    }
    void Release() override
    {
        Journal().push_back(std::string("release ") + GetDesc()->GetTypeName() + " of " + owner->GetName());
    }
    int setting = 0;
};

template <int Kind>
TNode* CreateBenchNode()
{
    return new BenchNode(Kind);
}

inline TNode_GFX* CreateBenchGfx() { return new BenchGfx(); }

inline void CopyBenchFields(const TNode& source, TNode& target)
{
    static_cast<BenchNode&>(target).glow = static_cast<const BenchNode&>(source).glow;
}

inline void CopyBenchSettings(const TNode_GFX& source, TNode_GFX& target)
{
    static_cast<BenchGfx&>(target).setting = static_cast<const BenchGfx&>(source).setting;
}

inline void* GlowOf(TNode& node) { return &static_cast<BenchNode&>(node).glow; }

// Node types Box, Lamp (with a value container), Marker (not copyable) and Director (a
// controller); modifier types Glint (on boxes and lamps), Halo (boxes) and Beam (lamps).
inline void FillRegistry(TTypeRegistry& registry, TValueContainer& lampValues)
{
    auto node = [&](TNodeTypeInfo info, TNode* (*create)(), TValueContainer* values) {
        auto desc = std::make_unique<TNode_Desc>(info);
        desc->SetFactory({create, &CopyBenchFields, values});
        registry.AddNodeDesc(std::move(desc));
    };
    node({.typeName = "Box", .listKind = "GeomObj"}, &CreateBenchNode<kBox>, nullptr);
    node({.typeName = "Lamp", .listKind = "GeomObj", .dialogId = "IDD_BenchLamp", .hasValueContainer = true},
         &CreateBenchNode<kLamp>, &lampValues);
    node({.typeName = "Marker", .listKind = "GeomObj", .canCopy = false}, &CreateBenchNode<kMarker>, nullptr);
    node({.typeName = "Director", .listKind = "SceneController"}, &CreateBenchNode<kDirector>, nullptr);
    auto gfx = [&](const char* name, std::initializer_list<const char*> owners) {
        auto desc = std::make_unique<TNode_GFX_Desc>(name, "");
        for (const char* owner : owners) {
            desc->AddAttachName(owner);
        }
        desc->SetFactory({&CreateBenchGfx, &CopyBenchSettings});
        registry.AddGfxDesc(std::move(desc));
    };
    gfx("Glint", {"Box", "Lamp"});
    gfx("Halo", {"Box"});
    gfx("Beam", {"Lamp"});
}

// The editor's windows, laid out so that the middle of the screen stays free for the 3D view:
// the control panel at the top left, the node list below it, the node editor on the right and
// the three transform dialogs along the bottom.
constexpr const char* kWindows = R"(
Window IDD_ControlPanel 0 0 300 160 "Control"
begin
  Button IDCP_Move 10 10 80 26 1 2 "Move"
  Button IDCP_Rotate 100 10 80 26 1 2 "Rotate"
  Button IDCP_Scale 190 10 80 26 1 2 "Scale"
  Button IDCP_CopyNode 10 50 80 26 1 0 "Copy"
  Button IDCP_DelNode 100 50 80 26 1 0 "Delete"
  Button IDCP_NodeList 190 50 80 26 1 0 "Nodes"
end
Window IDD_NODELIST 0 180 300 580 "Node list"
begin
  TreeList IDNL_LIST 10 10 280 420 ""
  Button IDNL_NewFolder 10 440 80 26 1 0 "New"
  Button IDNL_RenameFolder 100 440 80 26 1 0 "Rename"
  Button IDNL_DeleteFolder 190 440 80 26 1 0 "Delete"
  Button IDNL_Sel 10 480 80 26 1 0 "Ok"
  Button IDNL_Cancel 100 480 80 26 1 0 "Cancel"
end
Window IDD_NODEED 774 0 250 768 "Node"
begin
  EditBox IDNE_NAME 10 10 200 26 ""
  CheckBox IDNE_Active 10 40 100 26 "Active"
  CheckBox IDNE_Show 120 40 100 26 "Show"
  ComboBox IDNE_GFXSel 10 70 200 26 ""
  ListBox IDNE_GFXLIST 10 200 200 100 ""
  Button IDNE_GFXDel 10 310 100 26 1 0 "Delete"
  Panel IDD_BenchBox 0 350 240 100 "" begin end
  Panel IDD_BenchLamp 0 450 240 150 "" begin end
  Panel IDD_BenchMarker 0 610 240 100 "" begin end
end
Window IDD_NODEMOVE 320 620 140 148 "Move"
begin
  EditBox IDNDM_pX 5 5 60 26 ""
  EditBox IDNDM_pY 5 35 60 26 ""
  EditBox IDNDM_pZ 5 65 60 26 ""
  EditBox IDNDM_oX 70 5 60 26 ""
  EditBox IDNDM_oY 70 35 60 26 ""
  EditBox IDNDM_oZ 70 65 60 26 ""
  Button IDNDM_Ok 5 95 60 20 1 0 "Ok"
  Button IDNDM_Cancel 70 95 60 20 1 0 "Cancel"
end
Window IDD_NODEROTATE 470 620 140 148 "Rotate"
begin
  EditBox IDNDR_pX 5 5 60 26 ""
  EditBox IDNDR_pY 5 35 60 26 ""
  EditBox IDNDR_pZ 5 65 60 26 ""
  EditBox IDNDR_oX 70 5 60 26 ""
  EditBox IDNDR_oY 70 35 60 26 ""
  EditBox IDNDR_oZ 70 65 60 26 ""
  Button IDNDR_Ok 5 95 60 20 1 0 "Ok"
  Button IDNDR_Cancel 70 95 60 20 1 0 "Cancel"
end
Window IDD_NODESCALE 620 620 140 148 "Scale"
begin
  EditBox IDNDS_pX 5 5 60 26 ""
  EditBox IDNDS_pY 5 35 60 26 ""
  EditBox IDNDS_pZ 5 65 60 26 ""
  EditBox IDNDS_oX 70 5 60 26 ""
  EditBox IDNDS_oY 70 35 60 26 ""
  EditBox IDNDS_oZ 70 65 60 26 ""
  Button IDNDS_Ok 5 95 60 20 1 0 "Ok"
  Button IDNDS_Cancel 70 95 60 20 1 0 "Cancel"
end
)";

// A free spot of the 3D view, away from every window.
constexpr float kFreeX = 0.52f, kFreeY = 0.3f;

class EditorBench : public testing::Test {
protected:
    void SetUp() override
    {
        Journal().clear();
        clock.Set(now);
        platform::SetClock(&clock);
        platform::SetInputSource(&source);
        ASSERT_TRUE(g_Input.Initialize(false));
        MakeWindows();
        g_EditorWidgets = &widgets;
        FillRegistry(registry, lampValues);
        lampValues.Declare();
        lampValues.BuildRollouts(widgets, "IDD_BenchLamp");
        editor = std::make_unique<CSceneEditor>(scene, registry);
        editor->Setup();
        SetView(LookFrom({0.0f, 5.0f, -15.0f}, {0.0f, 0.0f, 0.0f}));
        g_VideoDevice.SetProjection(EditorProjection());
        g_GuiRoot.ShowWidget("IDD_ControlPanel", true);
        g_GuiRoot.ShowWidget("IDD_NODEED", true);
    }

    void TearDown() override
    {
        scene.Clear();
        editor.reset();
        g_EditorWidgets = nullptr;
        if (g_FocusOwner) {
            g_FocusOwner->KillFocus();
        }
        g_GuiRoot.DeleteChildren();
        g_GuiRoot.capture = nullptr;
        g_GuiRoot.dialogState = 0;
        g_Input.Release();
        platform::SetInputSource(nullptr);
        platform::SetClock(nullptr);
        g_VideoDevice.SetView(Matrix::Identity());
        g_VideoDevice.SetProjection(Matrix::Identity());
    }

    void MakeWindows()
    {
        widgettest::FillSkin(g_GuiRoot.skin);
        g_GuiRoot.DeleteChildren();
        g_GuiRoot.capture = nullptr;
        g_GuiRoot.dialogState = 0;
        auto textInput = std::make_unique<GUI_EditBoxWin>();
        Base_Widget* dialog = textInput.get();
        g_GuiRoot.AddChild(std::move(textInput));
        dialog->SetName(GUI_EditBoxWin::kName);
        dialog->ApplySkin(g_GuiRoot.skin);
        dialog->Hide();
        dialog->SetCommandTarget(&g_GuiCommand);
        dialog->SetModal(true);
        const std::string path = workFolder.Path() + "/Scene_GUI.txt";
        std::ofstream(path) << kWindows;
        g_GuiRoot.LoadWindows(path);
    }

    void SetView(const Matrix& newView)
    {
        view = newView;
        g_VideoDevice.SetView(view);
    }

    // ---- nodes ---------------------------------------------------------------------------
    BenchNode* Add(const char* type, const char* name, const Vec3& at = {}, const char* folderPath = "")
    {
        auto* node = static_cast<BenchNode*>(registry.CreateNode(type));
        node->SetName(name);
        node->SetTreePath(folderPath);
        node->position = at;
        scene.AddNode(node);
        return node;
    }
    BenchGfx* Attach(TNode* node, const char* type, int setting = 0)
    {
        auto* gfx = static_cast<BenchGfx*>(registry.CreateGfx(type));
        gfx->AttachTo(node);
        gfx->setting = setting;
        node->modifiers.push_back(gfx);
        return gfx;
    }
    std::vector<std::string> ObjectNames() const
    {
        std::vector<std::string> names;
        for (const TNode* node : scene.Objects()) {
            names.push_back(node->GetName());
        }
        return names;
    }

    // ---- frames --------------------------------------------------------------------------
    // One frame with the pointer at (x, y), the buttons as given and the mouse moved by
    // (dx, dy) since the last frame.
    void Frame(float x, float y, bool left, bool right = false, int dx = 0, int dy = 0)
    {
        pointerX = x;
        pointerY = y;
        source.ButtonChanged(0, left);
        source.ButtonChanged(1, right);
        source.MouseMoved(dx, dy);
        now += kFrameMilliseconds;
        clock.Set(now);
        g_Input.ReadMouse();
        g_Input.ReadKeyboard();
        TGuiPointerInput input;
        input.x = x;
        input.y = y;
        input.leftHeld = left;
        input.rightHeld = right;
        input.now = now;
        g_GuiRoot.UpdateWith(input, true);
        const float pointer[7] = {x, y, x * 1024.0f, y * 768.0f, 1024.0f, 768.0f, 0.0f};
        scene.OnMouse(pointer);
        g_GuiRoot.ProcessFocusKeys();
        scene.OnKeys();
        editor->ProcessCommands();
        editor->SyncPanels();
    }
    // A frame with the pointer and buttons as they were.
    void Idle(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            Frame(pointerX, pointerY, false);
        }
    }
    // A press and its release in the next frame, long after any earlier press.
    void Click(float x, float y, bool right = false)
    {
        Wait(1000);
        Frame(x, y, !right, right);
        Frame(x, y, false);
    }
    // The middle of a widget on the screen.
    static void Middle(const std::string& widget, float& x, float& y)
    {
        Base_Widget* found = g_GuiRoot.FindByName(widget);
        ASSERT_NE(found, nullptr) << widget;
        found->GetAbsolutePosition(x, y);
        x += found->GetWidth() / 2.0f;
        y += found->GetHeight() / 2.0f;
    }
    void ClickOn(const std::string& widget, bool right = false)
    {
        float x = 0.0f, y = 0.0f;
        Middle(widget, x, y);
        Click(x, y, right);
    }
    void Wait(uint32_t milliseconds)
    {
        now += milliseconds;
        clock.Set(now);
    }
    // The keys go down together for one frame and come up in the next.
    void Keys(std::initializer_list<int> keys)
    {
        for (int key : keys) {
            source.KeyChanged(key, true, now);
        }
        Idle();
        for (int key : keys) {
            source.KeyChanged(key, false, now);
        }
        Idle();
    }
    // Typing into the widget that has the focus.
    void Type(const std::string& text)
    {
        source.TextTyped(text);
        Idle();
    }
    // Clicks into an edit box, empties it with Backspace and types the text (no Enter).
    void TypeInto(const std::string& box, const std::string& text)
    {
        ClickOn(box);
        const size_t length = g_GuiRoot.GetTextOf(box).size();
        for (size_t i = 0; i < length; ++i) {
            Keys({DIK_BACK});
        }
        Type(text);
    }
    // Opens a combo box, moves over the row and presses there, which closes it on that row.
    void ChooseInCombo(const std::string& combo, int row)
    {
        float x = 0.0f, y = 0.0f;
        Middle(combo, x, y);
        Base_Widget* box = g_GuiRoot.FindByName(combo);
        float top = 0.0f, left = 0.0f;
        box->GetAbsolutePosition(left, top);
        const float rowsTop = top + box->GetHeight();
        Click(x, y);
        const float rowY = rowsTop + (float(row) + 0.5f) * 0.03f;
        Frame(x, rowY, false);
        Click(x, rowY);
    }
    // Clicks a row of a list box.
    void ClickListRow(const std::string& list, int row)
    {
        float x = 0.0f, y = 0.0f;
        Middle(list, x, y);
        float left = 0.0f, top = 0.0f;
        g_GuiRoot.FindByName(list)->GetAbsolutePosition(left, top);
        Click(x, top + (float(row) + 0.5f) * 0.03f);
    }
    // Clicks the middle of a tree row: a folder by its path, or an item by its name.
    void ClickTreeRow(const std::string& folderPath, const std::string& itemName = "")
    {
        auto* tree = dynamic_cast<GUI_TreeList*>(g_GuiRoot.FindByName(CNodeList::kTree));
        ASSERT_NE(tree, nullptr);
        const std::vector<TGuiTreeRow>& rows = tree->Rows();
        for (size_t r = 0; r < rows.size(); ++r) {
            const TGuiTreeRow& row = rows[r];
            const bool isItem = row.item >= 0;
            const bool match = isItem ? !itemName.empty() && row.folder->path == folderPath &&
                                            row.folder->items[size_t(row.item)].name == itemName
                                      : itemName.empty() && row.folder->path == folderPath;
            if (match) {
                float x = 0.0f, y = 0.0f;
                tree->GetAbsolutePosition(x, y);
                Click(x + tree->GetWidth() * 0.6f, y + (float(r) + 0.5f) * tree->rowHeight);
                return;
            }
        }
        FAIL() << "no row " << folderPath << " " << itemName;
    }

    static constexpr uint32_t kFrameMilliseconds = 16;
    // The clock only goes on across tests, as the GUI root remembers the last press.
    static inline uint32_t now = 500000;

    TempWorkingDirectory workFolder;
    platform::ManualClock clock;
    platform::ScriptedInputSource source;
    CGuiEditorWidgets widgets;
    TValueContainer lampValues{{{kPropertyFloat, "Glow", "Light", &GlowOf}}};
    TTypeRegistry registry;
    TScene scene;
    std::unique_ptr<CSceneEditor> editor;
    Matrix view = Matrix::Identity();
    float pointerX = kFreeX, pointerY = kFreeY;
};

}  // namespace editortest
