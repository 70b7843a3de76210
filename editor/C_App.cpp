#include "editor/C_App.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/CInput.h"
#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "app/EditorRenderStates.h"
#include "editor/CubeMapCapture.h"
#include "editor/EditorKeys.h"
#include "editor/SceneEditEvents.h"
#include "gui/GUI_Root.h"
#include "gui/GuiWidgetLocator.h"
#include "media/effect/CPostProcessFilters.h"
#include "nodes/NodeFactories.h"
#include "nodes/logic/CameraProjection.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/KeyCodes.h"
#include "platform/MsvcRand.h"
#include "platform/Paths.h"
#include "platform/Window.h"
#include "scene/IEditorWidgets.h"
#include "scene/TNode.h"
#include "scene/TNode_Desc.h"
#include "scene/TScene.h"
#include "scene/TTypeRegistry.h"

namespace {

// GUI events the control panel reacts to: a click, or Enter while the button has the focus.
constexpr int kClicked = 2;
constexpr int kEnter = 5;

bool ButtonActivated(const char* widget)
{
    return g_GuiRoot.IsEvent(widget, kClicked) || g_GuiRoot.IsEvent(widget, kEnter);
}

// A batch export that wrote no saver ends the program with this status.
constexpr int kBatchFailureStatus = 1;

// The saver program installed (or built) beside the editor, which exports copy.
std::string InstalledSaver()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (self.parent_path() / "scenic-saver").string();
}

}  // namespace

C_App::C_App()
    : mediaClient_(*this),
      guiClient_(g_GuiRoot, [this] { return GuiInUse(); }),
      sceneClient_(g_Scene),
      sceneEditorClient_(sceneEditor_),
      camera_(g_Scene.view),
      document_(g_Scene),
      exports_(document_, platform::WorkingDirectory()),
      options_(g_GuiRoot, g_VideoDevice)
{
    InitNodeTypes();
    // The order the frame needs them in: resources, sound, the GUI (it has the pointer first),
    // then the scene.
    AddFrameClient(&mediaClient_);
    AddFrameClient(&soundClient_);
    AddFrameClient(&guiClient_);
    AddFrameClient(&sceneClient_);
    // After the scene's set-up, which builds the panels the scene editor fills.
    AddFrameClient(&sceneEditorClient_);
    sceneEditorClient_.SetAfterSetup([this] { undo_.Reset(); });
    sceneEditor_.SetEditedCallback([this] { MarkEdited(); });
    // The dialog comes up over the picture the editor shows now.
    document_.SetBeforeDialog([] { g_VideoDevice.PresentIfOdd(); });
    exports_.SetSaverTemplate(InstalledSaver());
}

C_App::~C_App()
{
    if (g_EditorWidgets == &widgets_) {
        g_EditorWidgets = nullptr;
    }
}

bool C_App::GuiInUse() const { return guiMode_ && !g_Scene.IsPlaying(); }

bool C_App::PointerOverGui() const
{
    return GuiInUse() && g_GuiRoot.IsPointerOverGUI(pointer_[kPointerNormalX], pointer_[kPointerNormalY]);
}

void C_App::SetupRenderStates()
{
    SetEditorRenderStates(g_VideoDevice, kHorizontalFov, kVerticalFov);
    projection_ = EditorProjection(kHorizontalFov, kVerticalFov);
}

void C_App::Init()
{
    batch_ = ParseBatchExport(Arguments(), platform::WorkingDirectory());
    // A batch export on a build server or in CI needs no window: the device draws offscreen.
    const char* ci = std::getenv("CI");
    if (batch_.requested && ((ci && *ci) || platform::IsHeadlessVideo())) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ICore::Init();
}

void C_App::LoadContent()
{
    g_GuiRoot.Init();
    widgets_.ClearCreateButtons();
    g_GuiRoot.LoadWindows(kGuiFile);
    // The scene's set-up, which comes next, builds the node panels and the create buttons with it.
    g_EditorWidgets = &widgets_;
    // The scene editor installs itself in the scene after the scene's set-up (its frame client):
    // from then on the scene hands it the pointer and the keys while a scene is edited, and it
    // draws its boxes, grid and transform cursor over the layers.
    guiMode_ = true;
    SetPointerFrozen(false);
    camera_.Reset();
    g_GuiRoot.ShowWidget(kControlPanel, true);
    g_GuiRoot.ShowWidget(kNodeEditor, true);
    g_GuiRoot.SetValueOf("IDCP_Move", 1);  // the editor starts in move mode
    platform::SRand(uint32_t(std::time(nullptr)));
    mousePointer_.Load();
    lastFrameTime_ = float(platform::TimeGetTime());
    windowTitle_ = document_.WindowTitle();
    CSceneDocument::TellAboutRecoveries();
}

// ---- keys -----------------------------------------------------------------------------------------

void C_App::ProcessKeys()
{
    camera_.Stop();
    if (batch_.requested) {
        RunBatchExport();
        return;
    }
    if (g_GuiRoot.dialogState != 0) {
        return;  // a dialog of the GUI has the keys
    }
    if (ShiftHeld() && SingleKeyShortcut(DIK_MULTIPLY)) {
        frameRateVisible_ = !frameRateVisible_;
    }
    if (options_.IsOpen() && g_Input.Key(DIK_ESCAPE, CInput::kPressed)) {
        options_.Back();
    }
    if (SingleKeyShortcut(DIK_F9)) {
        ToggleFillMode();
    }
    if (!g_Scene.IsPlaying()) {
        if (g_Input.Key(DIK_LMENU, CInput::kPressed)) {
            ToggleGuiMode();
        }
        // The scene editor's keys came before this, in the scene's OnKeys: the transform modes,
        // F11, Ctrl+A, Delete. F1, Ctrl+L and Ctrl+J are the application's.
        ProcessShortcuts();
    }
    if (!guiMode_) {
        SteerCamera();
    }
}

void C_App::ProcessShortcuts()
{
    if (CtrlKeyPressed(DIK_S)) {
        document_.Save();
    } else if (CtrlKeyPressed(DIK_L)) {
        OpenScene();
    }
    // Undo and redo are the scene's, not an edit box's, and wait while a dialog is open.
    if (!EditBoxHasFocus() && g_GuiRoot.dialogState == 0) {
        if (CtrlKeyPressed(DIK_Z, false)) {
            StepHistory(false);
        } else if (CtrlKeyPressed(DIK_Y) || CtrlKeyPressed(DIK_Z, true)) {
            StepHistory(true);
        }
    }
    if (CtrlKeyPressed(DIK_P)) {
        ToggleNodeEditor();
    }
    if (CtrlKeyPressed(DIK_O)) {
        g_Scene.showHelpers = !g_Scene.showHelpers;
    }
    if (CtrlKeyPressed(DIK_J)) {
        CaptureCubeMap(g_Scene, camera_.Position(), kCubeMapFile);
    }
    if (SingleKeyShortcut(DIK_F1)) {
        g_Scene.Start();
    }
}

void C_App::NewScene()
{
    if (document_.New()) {
        undo_.Reset();
    }
}

void C_App::OpenScene()
{
    if (document_.Open()) {
        undo_.Reset();
    }
}

void C_App::StepHistory(bool forward)
{
    // The nodes are made anew: the selection goes first and comes back by name.
    const std::string selected = g_Scene.selectedNode ? g_Scene.selectedNode->GetName() : "";
    sceneEditor_.Select(nullptr, nullptr);
    if (forward ? undo_.Redo() : undo_.Undo()) {
        document_.MarkEdited();
    }
    if (TNode* node = selected.empty() ? nullptr : g_Scene.FindNodeByName(selected.c_str())) {
        sceneEditor_.Select(node, nullptr);
    }
}

void C_App::ToggleGuiMode()
{
    guiMode_ = !guiMode_;
    SetPointerFrozen(!guiMode_);
    if (!guiMode_ && g_FocusOwner) {
        g_FocusOwner->SetFocus(false);  // the keys fly the camera now
    }
}

void C_App::ToggleFillMode()
{
    const bool wireframe = g_VideoDevice.GetRenderState(D3DRS_FILLMODE) == D3DFILL_WIREFRAME;
    g_VideoDevice.SetRenderState(D3DRS_FILLMODE, wireframe ? D3DFILL_SOLID : D3DFILL_WIREFRAME);
}

void C_App::SteerCamera()
{
    CEditorCamera::Steering keys;
    keys.forward = g_Input.Key(DIK_W, CInput::kHeld);
    keys.backward = g_Input.Key(DIK_S, CInput::kHeld);
    keys.left = g_Input.Key(DIK_A, CInput::kHeld);
    keys.right = g_Input.Key(DIK_D, CInput::kHeld);
    keys.fast = ShiftHeld();
    camera_.Steer(keys);
}

void C_App::RunBatchExport()
{
    batch_.requested = false;
    exports_.SetBatch(true);
    bool exported = false;
    if (!batch_.refusal.empty()) {
        std::fprintf(stderr, "%s\n", batch_.refusal.c_str());
    } else if (!document_.LoadFile(batch_.scenePath)) {
        std::fprintf(stderr, "The scene %s cannot be loaded\n", batch_.scenePath.c_str());
    } else {
        exported = exports_.ExportSaver(batch_.iniPath);
    }
    DestroyWindow(exported ? 0 : kBatchFailureStatus);
}

void C_App::ProcessPointer()
{
    if (GuiInUse()) {
        return;
    }
    camera_.Turn(g_Input.MouseDeltaX(), g_Input.MouseDeltaY(), g_Input.MouseWheel());
}

// ---- commands -------------------------------------------------------------------------------------

void C_App::ProcessCommands()
{
    // The scene editor's share first: the selected object's panel events, copy and delete, the
    // transform commands and dialogs, the node editor's widgets and the node list. It runs while
    // a GUI dialog is open too (the colour dialog reports every change then) and waits itself.
    sceneEditor_.ProcessCommands();
    if (IsSceneEditEvent(g_GuiRoot, g_Scene)) {
        MarkEdited();
    }
    if (!g_Scene.IsPlaying() && g_GuiRoot.dialogState == 0) {
        HandleCreateButtons();
        HandleControlPanel();
    }
    if (!g_VideoDevice.HasDevice()) {
        return;  // the window was closed
    }
    if (options_.HandleEvents() == COptionsDialog::Outcome::RestoreDevice) {
        RestoreDevice();
        g_VideoDevice.ApplyBrightness();
    }
}

void C_App::HandleControlPanel()
{
    if (ButtonActivated("IDCP_HidePanel")) {
        ToggleNodeEditor();
    } else if (ButtonActivated("IDCP_Additional")) {
        g_Scene.showHelpers = !g_Scene.showHelpers;
    } else if (ButtonActivated("IDCP_New")) {
        NewScene();
    } else if (ButtonActivated("IDCP_Load")) {
        OpenScene();
    } else if (ButtonActivated("IDCP_Save")) {
        document_.Save();
    } else if (ButtonActivated("IDCP_SaveAs")) {
        document_.SaveAs();
    } else if (ButtonActivated("IDCP_Start")) {
        g_Scene.Start();
    } else if (ButtonActivated("IDCP_Options")) {
        options_.Open();
    } else if (ButtonActivated("IDCP_Quit") && !options_.IsOpen()) {
        Quit();
    }
    if (ButtonActivated("IDCP_Export")) {
        g_VideoDevice.PresentIfOdd();
        exports_.ExportChosen();
    } else if (ButtonActivated("IDCP_ExportData")) {
        exports_.ExportData();
    }
}

void C_App::HandleCreateButtons()
{
    const int typeIndex = widgets_.ActivatedCreateType();
    if (typeIndex >= 0) {
        CreateNode(typeIndex);
    }
}

void C_App::CreateNode(int typeIndex)
{
    const TNode_Desc* desc = g_TypeRegistry.NodeDescAt(typeIndex);
    TNode* node = desc ? g_TypeRegistry.CreateNode(desc->GetTypeName()) : nullptr;
    if (!node) {
        return;
    }
    node->transformDirty = 2;
    node->position = camera_.Position() + camera_.Direction() * kCreateDistance;
    sceneEditor_.ResetPickCycle();
    node->SetName(sceneEditor_.NewNodeName(desc->GetTypeName()).c_str());
    g_Scene.AddNode(node);
    sceneEditor_.Select(node, nullptr);
    MarkEdited();
}

void C_App::ToggleNodeEditor() { g_GuiRoot.ShowWidget(kNodeEditor, !g_GuiRoot.IsVisibleOf(kNodeEditor)); }

void C_App::Quit()
{
    if (document_.ConfirmDiscard()) {
        DestroyWindow();
    }
}

bool C_App::QueryClose()
{
    if (document_.Edited() && g_Scene.IsPlaying()) {
        g_Scene.Stop();  // what is written is the scene as edited, not as a run left it
    }
    if (platform::TerminationRequested()) {
        document_.WriteRecovery();
        return true;
    }
    return document_.ConfirmDiscard();
}

void C_App::RefreshLabels()
{
    // The selected object's panel and the open transform dialog follow what changed this frame.
    sceneEditor_.SyncPanels();
    // An edit becomes an undo step once it has settled: a drag or an open dialog is one step.
    if (!g_Scene.IsPlaying()) {
        undo_.Settle(sceneEditor_.Cursor().IsDragging() || g_Input.MouseButton(0, CInput::kHeld) ||
                     g_GuiRoot.dialogState != 0);
    }
    options_.RefreshLabels();
    UpdateWindowTitle();
}

void C_App::UpdateWindowTitle()
{
    const std::string title = document_.WindowTitle();
    if (title != windowTitle_ && window_) {
        window_->SetTitle(title);
        windowTitle_ = title;
    }
}

// ---- frame ----------------------------------------------------------------------------------------

void C_App::Update(float elapsedMilliseconds)
{
    camera_.Fly(elapsedMilliseconds);
    g_VideoDevice.SetView(SceneCameraView(g_Scene.view));
    if (!g_Scene.IsPlaying()) {
        g_VideoDevice.SetProjection(projection_);
    }
}

void C_App::Render()
{
    const DWORD fillMode = g_VideoDevice.GetRenderState(D3DRS_FILLMODE);
    g_VideoDevice.BeginScene();
    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                        g_Scene.IsPlaying() ? kPlayingBackground : kEditingBackground, 1.0f);
    DrawScene();
    if (GuiInUse()) {
        DrawGui(fillMode);
    }
    if (frameRateVisible_) {
        DrawFrameRate();
    }
    g_VideoDevice.EndScene();
    frameCounter_ += 1.0f;
    g_VideoDevice.Present();
}

void C_App::DrawScene()
{
    g_VideoDevice.SetRenderState(D3DRS_LIGHTING, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
    // The scene editor draws inside Render(true): the selected node's box and the grid before the
    // layers, its extras after them.
    g_Scene.Render(true);
    g_VideoDevice.SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    g_VideoDevice.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    g_VideoDevice.SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_VideoDevice.SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    g_PostProcess.Apply();
}

void C_App::DrawGui(DWORD fillMode)
{
    if (fillMode == D3DFILL_WIREFRAME) {
        g_VideoDevice.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    }
    g_VideoDevice.Clear(D3DCLEAR_ZBUFFER, 0, 1.0f);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    g_GuiRoot.Render();
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    mousePointer_.Draw(pointer_[kPointerNormalX], pointer_[kPointerNormalY]);
    g_VideoDevice.SetRenderState(D3DRS_FILLMODE, fillMode);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
}

void C_App::DrawFrameRate()
{
    char text[32];
    std::snprintf(text, sizeof text, "%4.1f", double(framesPerSecond_));
    const D3DCOLOR colour = framesPerSecond_ < 10.0f ? 0xFFFF0000 : framesPerSecond_ < 25.0f ? 0xFFFFFF00 : 0xFF00FF00;
    GUI_Font& font = g_GuiRoot.skin.font;
    CGuiBatch& batch = g_GuiRoot.skin.batch;
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 0);
    // A black backing first, then the figures in a colour that says how good the rate is.
    font.DrawTextAt(batch, text, 0.0f, 0.0f, kFrameRateSize, 0xFF000000, CGuiMousePointer::kDepth);
    batch.Flush();
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    font.DrawTextAt(batch, text, 0.0f, 0.0f, kFrameRateSize, colour, CGuiMousePointer::kDepth);
    batch.Flush();
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
}

std::optional<TScreenRect> C_App::VisibleWidgetRect(const std::string& name)
{
    if (!GuiInUse()) {
        return std::nullopt;  // the GUI is not shown
    }
    return FindVisibleWidgetRect(g_GuiRoot, name);
}

std::optional<TScreenRect> C_App::VisibleItemRect(const std::string& name, const std::string& item)
{
    return FindVisibleItemRect(g_GuiRoot, name, item);
}
