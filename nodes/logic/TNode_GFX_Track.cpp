/*
 * Drives a follower on an owner node along a track node. Start resolves the TNode_Track named
 * TrackName, saves the owner's pose and starts the track state. Each Update then advances that
 * state, activates the end trigger and any action whose point was just reached, and writes the
 * resulting pose onto the owner. Play runs from OnSceneStart to OnSceneStop and the editor's test
 * button runs StartTest and StopTest; both stops restore the saved pose only if following was
 * running. The editor side draws the track for the selected owner, marks the chosen action's
 * point, lets a click assign that point, and keeps the panel and action list in step.
 */
#include "nodes/logic/TNode_GFX_Track.h"

#include <iterator>
#include <string>

#include "app/CInput.h"
#include "app/CVideoDevice.h"
#include "math/Quaternion.h"
#include "math/Scalar.h"
#include "nodes/logic/TNode_Track.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TNode.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

// The panel's turn control runs from 0 to 100 over a whole turn.
constexpr float kDegreesPerPanelStep = 3.6f;

// Empty names are skipped, and a name that matches no node does nothing, so unset or stale trigger
// names can be fired without effect.
void ActivateNamed(const char* name)
{
    if (name[0]) {
        if (TNode* node = g_Scene.FindNodeByName(name)) {
            node->SetActive(true);
        }
    }
}

}  // namespace

TNode_GFX* TNode_GFX_Track::Create() { return new TNode_GFX_Track(); }

// The copy takes the names, actions and Rotate but starts idle with no action selected, and its
// track_ link is forgotten rather than copied, so Track() on the copy works from its own
// TrackName.
void TNode_GFX_Track::CopySettings(const TNode_GFX& source, TNode_GFX& target)
{
    const auto& from = static_cast<const TNode_GFX_Track&>(source);
    auto& to = static_cast<TNode_GFX_Track&>(target);
    scene::CopyText(to.TrackName, from.TrackName);
    scene::CopyText(to.TrigerName, from.TrigerName);
    to.actions = from.actions;
    to.Rotate = from.Rotate;
    to.selectedAction = -1;
    to.running = false;
    to.track_.Forget();
}

// Registers Draw under kDrawKey and clears names, turn, selection and link; the actions list is
// left as it is.
void TNode_GFX_Track::AttachTo(TNode* node)
{
    owner = node;
    g_Scene.RegisterDraw(this, nullptr, &TNode_GFX_Track::Draw, kDrawKey);
    TrackName[0] = TrigerName[0] = '\0';
    Rotate = 0.0f;
    selectedAction = -1;
    track_.Forget();
}

// Unregisters the same Draw that AttachTo registered; unlike OnSceneStop, this does not put the
// owner back.
void TNode_GFX_Track::Release()
{
    g_Scene.UnregisterDraw(this, nullptr, &TNode_GFX_Track::Draw);
    track_.Forget();
    running = false;
}

// Each action is written as its own Action element in list order, which is the order
// LoadProperties reads them back in.
void TNode_GFX_Track::SaveProperties(TSceneWriter& writer)
{
    writer.WriteText("TrackName", TrackName);
    writer.WriteText("TrigerName", TrigerName);
    for (const TrackAction& action : actions) {
        writer.BeginElement("Action");
        writer.WriteText("triger", action.triger);
        writer.WriteInt("index", action.index);
        writer.EndElement("Action");
    }
    writer.WriteFloat("Rotate", Rotate);
}

void TNode_GFX_Track::LoadProperties(const TSceneElement& properties)
{
    properties.ReadText("TrackName", TrackName);
    properties.ReadText("TrigerName", TrigerName);
    // Cleared first so a second load replaces the actions instead of appending; each Action child
    // then becomes one entry, in file order.
    actions.clear();
    for (TSceneElement element = properties.Child("Action"); element; element = element.Next("Action")) {
        TrackAction& action = actions.emplace_back();
        element.ReadText("triger", action.triger);
        element.ReadInt("index", action.index);
    }
    properties.ReadFloat("Rotate", Rotate);
    selectedAction = -1;
    track_.Forget();
}

TNode_Track* TNode_GFX_Track::Track()
{
    return static_cast<TNode_Track*>(track_.Resolve(TNode_Track::kTypeName, TrackName, owner));
}

// ---- following ---------------------------------------------------------------------------

bool TNode_GFX_Track::Start()
{
    TNode_Track* node = Track();
    // Fails without touching anything when there is no owner, no track, or fewer than two points;
    // on success the pose saved here is what RestoreOwner later puts back.
    if (!owner || !node || node->track.PointCount() < 2) {
        return false;
    }
    running = true;
    node->track.Start(state, 0);
    savedPosition = owner->position;
    savedRotation = owner->rotation;
    return true;
}

void TNode_GFX_Track::BeginFollow()
{
    // Clearing running first makes Start restart from point 0 even if a test run was under way; if
    // Start fails, following stays off.
    running = false;
    Start();
}

void TNode_GFX_Track::Follow(float seconds)
{
    // The track is only looked up while running, so an idle follower does no work.
    TNode_Track* node = running ? Track() : nullptr;
    if (!node || !owner) {
        return;
    }
    // During play an inactive owner stands still on the track; outside play, a test run advances
    // whatever the owner's state.
    if (owner->IsActive() || !g_Scene.IsPlaying()) {
        node->track.Advance(state, seconds);
        if (state.ended) {
            ActivateNamed(TrigerName);
        }
        // Several actions may name the same point and each one fires: two actions with index 2
        // both activate their nodes when state.reached is 2.
        if (state.reached != -1) {
            for (const TrackAction& action : actions) {
                if (action.index == state.reached) {
                    ActivateNamed(action.triger);
                }
            }
        }
    }
    // Placed even when not advancing, so the owner is held at the track pose rather than drifting
    // back to its own.
    PlaceOwner();
}

void TNode_GFX_Track::PlaceOwner()
{
    owner->position = state.position;
    // Rotate plus a fixed 90 degrees about world Y is applied after the track orientation: Rotate
    // 0 gives a 90-degree turn on top of the track's, Rotate 90 gives 180.
    const Quaternion turn = QuaternionRotationAxis(Vec3{0.0f, 1.0f, 0.0f}, (Rotate + 90.0f) * kDegreesToRadians);
    owner->rotation = MatrixRotationQuaternion(QuaternionMultiply(state.orientation, turn));
    owner->transformDirty = 2;
    owner->Update(0.0f);
}

void TNode_GFX_Track::RestoreOwner()
{
    // The rotation too: the track's last turn must not be what the scene file keeps.
    owner->position = savedPosition;
    owner->rotation = savedRotation;
    owner->transformDirty = 2;
    owner->Update(0.0f);
}

void TNode_GFX_Track::Update(float seconds) { Follow(seconds); }

void TNode_GFX_Track::OnSceneStart() { BeginFollow(); }

void TNode_GFX_Track::OnSceneStop()
{
    // running is cleared before RestoreOwner; the later assignment also clears it when there is no
    // owner.
    if (running && owner) {
        running = false;
        RestoreOwner();
    }
    running = false;
}

void TNode_GFX_Track::StartTest()
{
    // Does nothing while already running, so a second press cannot overwrite the saved pose with a
    // pose on the track.
    if (!running) {
        Start();
    }
}

void TNode_GFX_Track::StopTest()
{
    if (running && owner) {
        running = false;
        RestoreOwner();
    }
}

// ---- editor ------------------------------------------------------------------------------

void TNode_GFX_Track::Draw(TNode_GFX* modifier) { modifier->Render(); }

void TNode_GFX_Track::Render()
{
    // Draws only in the editor and only for the selected owner. The action marker is drawn only
    // when the selected action has a set index that lands on a main point.
    if (g_Scene.IsPlaying() || !owner || g_Scene.selectedNode != owner) {
        return;
    }
    TNode_Track* node = Track();
    if (!node) {
        return;
    }
    node->track.DrawEditor();
    if (selectedAction < 0 || selectedAction >= int(actions.size())) {
        return;
    }
    // Action index n means track point 3n: index 2 marks points[6], shifted by the track's Offset.
    const int point = actions[size_t(selectedAction)].index * 3;
    if (actions[size_t(selectedAction)].index >= 0 && node->track.IsMainPoint(point)) {
        const Vec3 p = node->track.points[point].Position() + node->track.Offset();
        g_VideoDevice.DrawSphere(p.x, p.y, p.z, kActionMarkerSize, kActionMarkerColour);
    }
}

void TNode_GFX_Track::OnMouse(const float* pointer)
{
    const bool clicked = g_Input.MouseButton(0, CInput::kPressed);
    TNode_Track* node = Track();
    // Only a left button pressed this frame, with a pointer, a track and a valid selected action,
    // does anything.
    if (!clicked || !pointer || !node || selectedAction < 0 || selectedAction >= int(actions.size())) {
        return;
    }
    SplineTrack& track = node->track;
    track.PickPoint(pointer[0], pointer[1]);
    const int picked = track.selectedPoint;
    // A picked main point other than point 0 stores picked / 3, so point 9 gives index 3; point 0
    // or a non-main pick sets -1, which the marker and Follow then ignore.
    actions[size_t(selectedAction)].index = track.IsMainPoint(picked) && picked != 0 ? picked / 3 : -1;
    FillPanel();
}

void TNode_GFX_Track::ShowPanel(bool show)
{
    // Hiding the panel ends any test run first, so the owner is back in place before the panel
    // goes.
    if (!show) {
        StopTest();
    }
    if (ShowEditorPanel(kPanel, show)) {
        FillPanel();
    }
}

void TNode_GFX_Track::SyncPanel() { FillPanel(); }

void TNode_GFX_Track::FillPanel()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    // Lists every node in the track group and selects the one Track() resolves to; -1 is passed
    // when none matches.
    widgets.ClearList("IDGFTRName");
    int chosen = -1;
    if (const TTypeGroup* tracks = g_Scene.GetGroup(TNode_Track::kTypeName)) {
        int index = 0;
        for (const TNode* node : tracks->members) {
            widgets.AddListItem("IDGFTRName", node->GetName());
            if (node == Track()) {
                chosen = index;
            }
            ++index;
        }
    }
    widgets.SetListSelection("IDGFTRName", chosen);
    widgets.SetText("IDGFTRTrg", TrigerName);
    widgets.ClearList("IDGFTR_CList");
    for (const TrackAction& action : actions) {
        // Actions with an empty trigger name show as Not set, so every action still gets its row.
        widgets.AddListItem("IDGFTR_CList", action.triger[0] ? action.triger : "Not set");
    }
    const bool chosenAction = selectedAction >= 0 && selectedAction < int(actions.size());
    widgets.SetListSelection("IDGFTR_CList", chosenAction ? selectedAction : -1);
    widgets.SetText("IDGFTR_Node", chosenAction ? actions[size_t(selectedAction)].triger : "");
    // Degrees are shown as panel steps of 3.6 degrees: Rotate 90 shows as 25.
    widgets.SetText("IDGFTRRot", scene::FormatFloat(Rotate / 360.0f * 100.0f, 3).c_str());
}

void TNode_GFX_Track::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    // The trigger box is read on every event. After that, at most one other change is applied, in
    // the order below, and an event that matches none returns without refilling the panel.
    scene::CopyText(TrigerName, widgets.GetText("IDGFTRTrg").c_str());
    const bool chosenAction = selectedAction >= 0 && selectedAction < int(actions.size());
    if (widgets.SelectionChanged("IDGFTRName")) {
        const int index = widgets.GetListSelection("IDGFTRName");
        const TTypeGroup* tracks = g_Scene.GetGroup(TNode_Track::kTypeName);
        if (tracks && index >= 0 && index < int(tracks->members.size())) {
            // The chosen row is the index-th group member, reached by stepping from the start in
            // the same order FillPanel listed them.
            scene::CopyText(TrackName, (*std::next(tracks->members.begin(), index))->GetName());
        }
    } else if (widgets.SelectionChanged("IDGFTR_CList")) {
        selectedAction = widgets.GetListSelection("IDGFTR_CList");
    } else if (widgets.TextChanged("IDGFTR_Node") && chosenAction) {
        scene::CopyText(actions[size_t(selectedAction)].triger, widgets.GetText("IDGFTR_Node").c_str());
    } else if (widgets.ButtonPressed("IDGFTR_Add")) {
        // A new action starts with index -1 and no trigger, and becomes the selected one so the
        // next click can assign its point.
        actions.emplace_back();
        selectedAction = int(actions.size()) - 1;
    } else if (widgets.ButtonPressed("IDGFTR_Del") && chosenAction) {
        actions.erase(actions.begin() + selectedAction);
        selectedAction = -1;
    } else if (widgets.TextChanged("IDGFTRRot")) {
        // Panel steps become degrees: 25 gives 90 and 100 gives 360.
        Rotate = scene::PanelFloat(widgets.GetText("IDGFTRRot")) * kDegreesPerPanelStep;
    } else if (widgets.ButtonPressed("IDGFTR_Tst")) {
        if (running) {
            StopTest();
        } else {
            StartTest();
        }
    } else {
        return;
    }
    FillPanel();
}
