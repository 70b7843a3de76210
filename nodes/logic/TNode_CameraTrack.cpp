#include "nodes/logic/TNode_CameraTrack.h"

#include <string>

#include "app/CInput.h"
#include "math/Scalar.h"
#include "nodes/logic/CameraProjection.h"
#include "nodes/logic/EditorMeshes.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TEditCursor.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

// Editing keys (DirectInput codes).
constexpr int kKeyAdd = 0x19;          // P
constexpr int kKeyDelete = 0x15;       // Y
constexpr int kKeyLoop = 0x14;         // T
constexpr int kKeyUseTarget = 0x13;    // R
constexpr int kKeySetTarget = 0x12;    // E
constexpr int kKeyAutoTangent = 0x18;  // O
constexpr int kKeyPreview = 0x58;      // F12

bool Pressed(int key) { return g_Input.Key(key, CInput::kPressed); }

}  // namespace

TNode* TNode_CameraTrack::Create()
{
    auto* node = new TNode_CameraTrack();
    // A new camera starts where the editor is looking from.
    TrackPoint& first = node->track.points[0];
    first.SetPosition({g_Scene.view.x, g_Scene.view.y, g_Scene.view.z});
    first.autoGenTangent = true;
    node->track.Rebuild();
    return node;
}

void TNode_CameraTrack::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_CameraTrack&>(source);
    auto& to = static_cast<TNode_CameraTrack&>(target);
    to.state = from.state;
    to.track = from.track;
    to.track.Rebuild();
    to.FOV = from.FOV;
    to.preview = from.preview;
}

void TNode_CameraTrack::Init()
{
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_CameraTrack::Draw, nullptr, kDrawKey);
    g_Scene.JoinGroup(this, kTypeName);
}

void TNode_CameraTrack::Release()
{
    g_Scene.UnregisterDraw(this, &TNode_CameraTrack::Draw, nullptr);
    g_Scene.LeaveGroup(this, kTypeName);
}

void TNode_CameraTrack::Draw(TNode* node) { node->Render(); }

void TNode_CameraTrack::SaveProperties(TSceneWriter& writer)
{
    writer.WriteFloat("FOV", FOV);
    track.Save(writer);
}

void TNode_CameraTrack::LoadProperties(const TSceneElement& properties)
{
    properties.ReadFloat("FOV", FOV);
    track.Load(properties);
}

void TNode_CameraTrack::StartShot() { track.Start(state, 0); }

void TNode_CameraTrack::AdvanceShot(float seconds) { track.Advance(state, seconds); }

void TNode_CameraTrack::Follow(float seconds)
{
    track.Advance(state, seconds);
    if (state.ended) {
        track.Start(state, 0);
    }
}

void TNode_CameraTrack::Update(float seconds)
{
    TNode::Update(seconds);
    if (preview) {
        Follow(seconds);
        // The editor looks along the camera while it runs.
        g_Scene.view.x = state.position.x;
        g_Scene.view.y = state.position.y;
        g_Scene.view.z = state.position.z;
        g_Scene.view.alpha = state.yaw;
        g_Scene.view.betta = state.pitch;
    } else if (g_Scene.selectedNode == this && track.PointCount() >= 2) {
        Follow(seconds);
    }
}

void TNode_CameraTrack::Render()
{
    if (g_Scene.selectedNode != this || preview) {
        return;
    }
    track.DrawEditor();
    const Matrix placement = MatrixScaling(0.35f, 0.35f, 0.35f) * MatrixRotationX(-state.pitch * kDegreesToRadians) *
                             MatrixRotationY((90.0f - state.yaw) * kDegreesToRadians) *
                             MatrixTranslation(state.position.x, state.position.y, state.position.z);
    DrawEditorMesh(EditorMesh::kCamera, placement);
}

void TNode_CameraTrack::TogglePreview()
{
    if (track.PointCount() < 2) {
        return;
    }
    preview = !preview;
    if (preview) {
        track.Start(0);
        state = track.state;
        InstallProjection(CameraProjection(FOV));
    } else {
        InstallDefaultProjection();
    }
    ShowEditCursor();
}

void TNode_CameraTrack::SetFov(float fov) { FOV = Clamp(fov, kMinFov, kMaxFov); }

// ---- editing -----------------------------------------------------------------------------

void TNode_CameraTrack::OnKeys()
{
    if (g_Scene.selectedNode != this) {
        return;
    }
    const TSceneView& camera = g_Scene.view;
    bool changed = true;
    if (Pressed(kKeyAdd)) {
        track.InsertPoint(camera.x, camera.y, camera.z);
    } else if (Pressed(kKeyDelete)) {
        track.DeletePoint();
    } else if (Pressed(kKeyLoop)) {
        track.ToggleLoop();
    } else if (Pressed(kKeyUseTarget)) {
        track.ToggleUseTPoint();
    } else if (Pressed(kKeySetTarget)) {
        track.SetTarget(camera.x, camera.y, camera.z);
    } else if (Pressed(kKeyAutoTangent)) {
        track.ToggleAutoTangent();
    } else if (Pressed(kKeyPreview)) {
        TogglePreview();
    } else {
        changed = false;
    }
    if (changed) {
        FillPanel();
    }
}

void TNode_CameraTrack::OnMouse(const float* pointer)
{
    const bool clicked = g_Input.MouseButton(0, CInput::kPressed);
    if (!clicked || preview || !pointer) {
        return;
    }
    track.PickPoint(pointer[0], pointer[1]);
    track.SyncGizmo(editCursor);
    FillPanel();
}

void TNode_CameraTrack::ShowEditCursor()
{
    if (!editCursor) {
        return;
    }
    if (preview) {
        editCursor->enabled = false;
        return;
    }
    track.SyncGizmo(editCursor);
    editCursor->enabled = true;
}

void TNode_CameraTrack::FollowEditCursor()
{
    if (editCursor && !preview) {
        track.ApplyGizmo(editCursor);
    }
}

void TNode_CameraTrack::ShowPanel(bool show)
{
    if (ShowEditorPanel(kPanel, show)) {
        FillPanel();
    }
}

void TNode_CameraTrack::SyncPanel() { FillPanel(); }

void TNode_CameraTrack::FillPanel()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    const bool main = track.IsMainPoint(track.selectedPoint);
    const TrackPoint* point = main ? &track.points[track.selectedPoint] : nullptr;
    widgets.SetText("IDCT_ESP", point ? scene::FormatFloat(point->Speed, 3).c_str() : "0");
    widgets.SetText("IDCT_EFZ", point ? scene::FormatFloat(point->FreezeTime, 3).c_str() : "0");
    widgets.SetText("IDCT_ERSP", point ? scene::FormatFloat(point->RotSpeed, 3).c_str() : "0");
    widgets.SetText("IDCT_EFOV", scene::FormatFloat(FOV, 3).c_str());
    widgets.SetChecked("IDCT_Loop", track.Loped);
    widgets.SetChecked("IDCT_UseTPt", point && point->UseTPoint);
    widgets.SetChecked("IDCT_AutoTangent", point && point->autoGenTangent);
}

void TNode_CameraTrack::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    const TSceneView& camera = g_Scene.view;
    if (widgets.ButtonPressed("IDCT_Add")) {
        track.InsertPoint(camera.x, camera.y, camera.z);
    } else if (widgets.ButtonPressed("IDCT_Del")) {
        track.DeletePoint();
    } else if (widgets.ButtonPressed("IDCT_Loop")) {
        track.ToggleLoop();
    } else if (widgets.ButtonPressed("IDCT_UseTPt")) {
        track.ToggleUseTPoint();
    } else if (widgets.ButtonPressed("IDCT_AutoTangent")) {
        track.ToggleAutoTangent();
    } else if (widgets.ButtonPressed("IDCT_Tst")) {
        TogglePreview();
    } else if (widgets.TextChanged("IDCT_EFOV")) {
        SetFov(scene::PanelFloat(widgets.GetText("IDCT_EFOV")));
        if (preview) {
            InstallProjection(CameraProjection(FOV));
        }
    } else if (track.IsMainPoint(track.selectedPoint)) {
        TrackPoint& point = track.points[track.selectedPoint];
        if (widgets.TextChanged("IDCT_ESP")) {
            float speed = scene::PanelFloat(widgets.GetText("IDCT_ESP"));
            point.Speed = speed == 0.0f ? 0.01f : speed;
        } else if (widgets.TextChanged("IDCT_EFZ")) {
            point.FreezeTime = scene::PanelFloat(widgets.GetText("IDCT_EFZ"));
        } else if (widgets.TextChanged("IDCT_ERSP")) {
            float rotSpeed = scene::PanelFloat(widgets.GetText("IDCT_ERSP"));
            point.RotSpeed = rotSpeed == 0.0f ? 0.01f : rotSpeed;
        }
        return;
    } else {
        return;
    }
    FillPanel();
}
