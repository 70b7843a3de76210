#pragma once
// The scene editor application. It shows the scene with a free-flying camera, the control panel
// "IDD_ControlPanel" (new, open, save, play, options, quit and the create-node buttons) and the
// node editor "IDD_NODEED" over it, draws the mouse pointer and, when asked, the frame rate, and
// answers the editor's keys. The scene file it has open, and whether it has unsaved changes,
// are its CSceneDocument's; the window title shows both.

#include <optional>
#include <string>

#include "app/ICore.h"
#include "editor/BatchExport.h"
#include "editor/CEditorCamera.h"
#include "editor/CExportCommands.h"
#include "editor/COptionsDialog.h"
#include "editor/CSceneDocument.h"
#include "editor/CSceneEditor.h"
#include "editor/CSceneEditorFrameClient.h"
#include "editor/CSceneUndo.h"
#include "gui/CGuiEditorWidgets.h"
#include "gui/CGuiFrameClient.h"
#include "gui/CGuiMousePointer.h"
#include "math/Matrix.h"
#include "media/CMediaFrameClient.h"
#include "media/sound/SoundFrameClient.h"
#include "scene/TScene.h"
#include "scene/TSceneFrameClient.h"
#include "scene/TTypeRegistry.h"

class C_App : public ICore {
public:
    // Horizontal and vertical fields of view of the editor's 3D view (53.3° and 40°).
    static constexpr float kHorizontalFov = 0.9308423f;
    static constexpr float kVerticalFov = 0.6981317f;
    static constexpr const char* kGuiFile = "Data/Editor/Scene_GUI.txt";
    static constexpr const char* kControlPanel = "IDD_ControlPanel";
    static constexpr const char* kNodeEditor = "IDD_NODEED";
    static constexpr const char* kCubeMapFile = "cubemap.dds";
    static constexpr D3DCOLOR kEditingBackground = 0xFF2B4442;
    static constexpr D3DCOLOR kPlayingBackground = 0xFF000000;
    // How far in front of the camera a new node appears.
    static constexpr float kCreateDistance = 7.0f;
    static constexpr float kFrameRateSize = 0.035f;

    C_App();
    ~C_App() override;

    void Init() override;
    void SetupRenderStates() override;
    void LoadContent() override;
    void ProcessKeys() override;
    void ProcessPointer() override;
    void ProcessCommands() override;
    void RefreshLabels() override;
    void Update(float elapsedMilliseconds) override;
    void Render() override;
    std::optional<TScreenRect> VisibleWidgetRect(const std::string& name) override;
    std::optional<TScreenRect> VisibleItemRect(const std::string& name, const std::string& item) override;
    // Closing the window asks to save unsaved changes; a termination signal, with nobody to
    // ask, writes them to a recovery file instead.
    bool QueryClose() override;

    // The scene was changed: the scene editor calls this for every change it makes.
    void MarkEdited()
    {
        document_.MarkEdited();
        undo_.NoteEdit();
    }
    // The GUI is drawn and takes the pointer's buttons and the keys: editing, not flying freely.
    bool GuiInUse() const;
    // The pointer belongs to the GUI rather than to the 3D view.
    bool PointerOverGui() const;

    bool GuiMode() const { return guiMode_; }
    bool FrameRateVisible() const { return frameRateVisible_; }
    const TBatchExport& Batch() const { return batch_; }
    const Matrix& Projection() const { return projection_; }
    CEditorCamera& Camera() { return camera_; }
    CSceneDocument& Document() { return document_; }
    COptionsDialog& Options() { return options_; }
    CSceneEditor& SceneEditor() { return sceneEditor_; }
    CSceneUndo& Undo() { return undo_; }

private:
    // ---- keys ---------------------------------------------------------------------------------
    void ProcessShortcuts();
    void ToggleGuiMode();
    void ToggleFillMode();
    void SteerCamera();
    void RunBatchExport();
    // ---- commands -------------------------------------------------------------------------------
    void HandleControlPanel();
    void HandleCreateButtons();
    void CreateNode(int typeIndex);
    void ToggleNodeEditor();
    void NewScene();
    void OpenScene();
    // Ctrl+Z goes back one edit, Ctrl+Y or Ctrl+Shift+Z forward again.
    void StepHistory(bool forward);
    void Quit();
    void UpdateWindowTitle();
    // ---- drawing --------------------------------------------------------------------------------
    void DrawScene();
    void DrawGui(DWORD fillMode);
    void DrawFrameRate();

    CMediaFrameClient mediaClient_;
    CSoundFrameClient soundClient_;
    CGuiFrameClient guiClient_;
    TSceneFrameClient sceneClient_;
    CSceneEditor sceneEditor_;
    CSceneEditorFrameClient sceneEditorClient_;
    CSceneUndo undo_{g_Scene, g_TypeRegistry};
    CGuiEditorWidgets widgets_;
    CEditorCamera camera_;
    CSceneDocument document_;
    CExportCommands exports_;
    COptionsDialog options_;
    CGuiMousePointer mousePointer_;
    TBatchExport batch_;
    Matrix projection_ = Matrix::Identity();
    bool guiMode_ = true;
    bool frameRateVisible_ = false;
    std::string windowTitle_;
};
