/*
 * Implements a track node that holds a SplineTrack and edits it in the editor. It joins the Track
 * group that follower panels list, and saves and loads only the track. While selected, it runs a
 * preview follower along the track, looping back at the end, and draws the track with a small
 * camera at the follower and a larger one at the selected point. Keys, mouse picks, the edit
 * cursor and the panel all change the track through SplineTrack's own edit calls, after which
 * FillPanel shows the selected point's speed and flags.
 */
#include "nodes/logic/TNode_Track.h"

#include "app/CInput.h"
#include "nodes/logic/EditorMeshes.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TEditCursor.h"
#include "scene/TScene.h"

namespace {

// Editing keys (DirectInput codes).
constexpr int kKeyAdd = 0x19;          // P
constexpr int kKeyDelete = 0x15;       // Y
constexpr int kKeyMoveHere = 0x16;     // U
constexpr int kKeyLoop = 0x14;         // T
constexpr int kKeyAutoTangent = 0x18;  // O
constexpr int kKeyUseRotation = 0x17;  // I

// The follower's camera is drawn smaller than the one that marks the selected point, so the two
// can be told apart.
constexpr float kFollowerScale = 0.35f;
constexpr float kSelectedScale = 0.5f;

bool Pressed(int key) { return g_Input.Key(key, CInput::kPressed); }

Matrix Placement(float scale, const Matrix& rotation, const Vec3& position)
{
    // Scaled first, then turned, then moved to the position.
    return MatrixScaling(scale, scale, scale) * rotation * MatrixTranslation(position.x, position.y, position.z);
}

}  // namespace

TNode* TNode_Track::Create()
{
    auto* node = new TNode_Track();
    // A new track starts where the editor is looking from.
    TrackPoint& first = node->track.points[0];
    first.SetPosition({g_Scene.view.x, g_Scene.view.y, g_Scene.view.z});
    // The first point gets automatic tangents and the track is rebuilt so it can be drawn straight
    // away.
    first.autoGenTangent = true;
    node->track.Rebuild();
    return node;
}

void TNode_Track::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_Track&>(source);
    auto& to = static_cast<TNode_Track&>(target);
    // Takes the follower state and the whole track, then rebuilds the copy's track.
    to.state = from.state;
    to.track = from.track;
    to.track.Rebuild();
}

void TNode_Track::Init()
{
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_Track::Draw, nullptr, kDrawKey);
    // Joining the group is what lets the follower panel list this track by name.
    g_Scene.JoinGroup(this, kTypeName);
}

void TNode_Track::Release()
{
    g_Scene.UnregisterDraw(this, &TNode_Track::Draw, nullptr);
    g_Scene.LeaveGroup(this, kTypeName);
}

void TNode_Track::Draw(TNode* node) { node->Render(); }

void TNode_Track::SaveProperties(TSceneWriter& writer) { track.Save(writer); }

void TNode_Track::LoadProperties(const TSceneElement& properties) { track.Load(properties); }

bool TNode_Track::Edited() const { return g_Scene.selectedNode == this; }

void TNode_Track::Update(float seconds)
{
    TNode::Update(seconds);
    // Only the selected track with at least two points runs the preview; finishing a pass restarts
    // the follower at point 0.
    if (!Edited() || track.PointCount() < 2) {
        return;
    }
    track.Advance(state, seconds);
    if (state.ended) {
        track.Start(state, 0);
    }
}

void TNode_Track::Render()
{
    if (!Edited()) {
        return;
    }
    track.DrawEditor();
    DrawEditorMesh(EditorMesh::kCamera,
                   Placement(kFollowerScale, MatrixRotationQuaternion(state.orientation), state.position));
    if (track.selectedPoint >= 0 && track.selectedPoint < track.PointCount()) {
        // The selected-point camera takes the edit cursor's rotation, or identity without a
        // cursor; selectedPoint -1 or out of range draws no marker.
        const Matrix cursorTurn = editCursor ? editCursor->rotation : Matrix::Identity();
        const Vec3 point = track.points[track.selectedPoint].Position() + track.Offset();
        DrawEditorMesh(EditorMesh::kCamera, Placement(kSelectedScale, cursorTurn, point));
    }
}

// ---- editing -----------------------------------------------------------------------------

void TNode_Track::OnKeys()
{
    if (!Edited()) {
        return;
    }
    const TSceneView& camera = g_Scene.view;
    // Only the first pressed key, in this order, is handled per call, and the panel is refilled
    // only when one was.
    bool changed = true;
    if (Pressed(kKeyAdd)) {
        // New points go at the editor camera's position.
        track.InsertPoint(camera.x, camera.y, camera.z);
    } else if (Pressed(kKeyDelete)) {
        track.DeletePoint();
    } else if (Pressed(kKeyMoveHere)) {
        track.SetSelectedPosition(camera.x, camera.y, camera.z);
        // Moving the point to the camera also moves the edit cursor with it.
        track.SyncGizmo(editCursor);
    } else if (Pressed(kKeyLoop)) {
        track.ToggleLoop();
    } else if (Pressed(kKeyAutoTangent)) {
        track.ToggleAutoTangent();
    } else if (Pressed(kKeyUseRotation)) {
        track.ToggleUseRotation();
    } else {
        changed = false;
    }
    if (changed) {
        FillPanel();
    }
}

void TNode_Track::OnMouse(const float* pointer)
{
    const bool clicked = g_Input.MouseButton(0, CInput::kPressed);
    if (!clicked || !pointer) {
        return;
    }
    // The pick sets selectedPoint, then the cursor and the panel follow the new selection.
    track.PickPoint(pointer[0], pointer[1]);
    track.SyncGizmo(editCursor);
    FillPanel();
}

void TNode_Track::ShowEditCursor()
{
    if (!editCursor) {
        return;
    }
    track.SyncGizmo(editCursor);
    editCursor->enabled = true;
}

void TNode_Track::FollowEditCursor()
{
    if (editCursor) {
        track.ApplyGizmo(editCursor);
    }
}

void TNode_Track::ShowPanel(bool show)
{
    if (ShowEditorPanel(kPanel, show)) {
        FillPanel();
    }
}

void TNode_Track::SyncPanel() { FillPanel(); }

void TNode_Track::FillPanel()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    // Speed and the per-point flags belong to main points only: for any other selection the panel
    // shows 0 and unchecked boxes.
    const bool main = track.IsMainPoint(track.selectedPoint);
    const TrackPoint* point = main ? &track.points[track.selectedPoint] : nullptr;
    widgets.SetText("IDTRK_ESP", point ? scene::FormatFloat(point->Speed, 3).c_str() : "0");
    widgets.SetChecked("IDTRK_Loop", track.Loped);
    widgets.SetChecked("IDTRK_AutoTangent", point && point->autoGenTangent);
    widgets.SetChecked("IDTRK_UseRotation", point && point->useRotation);
}

void TNode_Track::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    const TSceneView& camera = g_Scene.view;
    // One change per event, applied in this order, and then the panel is refilled.
    if (widgets.ButtonPressed("IDTRK_Add")) {
        track.InsertPoint(camera.x, camera.y, camera.z);
    } else if (widgets.ButtonPressed("IDTRK_Del")) {
        track.DeletePoint();
    } else if (widgets.ButtonPressed("IDTRK_Loop")) {
        track.ToggleLoop();
    } else if (widgets.ButtonPressed("IDTRK_AutoTangent")) {
        track.ToggleAutoTangent();
    } else if (widgets.ButtonPressed("IDTRK_UseRotation")) {
        track.ToggleUseRotation();
    } else if (widgets.ButtonPressed("IDTRK_Apply2All")) {
        track.ApplySpeedToAll();
    } else if (widgets.TextChanged("IDTRK_ESP") && track.IsMainPoint(track.selectedPoint)) {
        const float speed = scene::PanelFloat(widgets.GetText("IDTRK_ESP"));
        // A speed of 0 is stored as 0.01, so typing 0 leaves 0.01. The return skips FillPanel,
        // which would rewrite the box being typed in.
        track.points[track.selectedPoint].Speed = speed == 0.0f ? 0.01f : speed;
        return;
    } else {
        return;
    }
    FillPanel();
}
