/*
 * Plays a node's sound file during scene play and lets the editor set it up. Loading the
 * properties only test-loads the file. OnSceneStart loads the sample that actually plays, flat or
 * 3D, and SetActive starts and stops it while the scene plays. For a 3D sample, Update points it
 * along the node's direction from the camera each frame and sets its volume from DistanceFade, and
 * OnSceneStop frees it. Outside play, Render draws a speaker mesh and, for the selected node, its
 * two distance rings, while the panel methods read and write SFX, the flags, the volume and the
 * distances.
 */
#include "nodes/objects/TNode_Sound.h"

#include <algorithm>
#include <string>

#include "app/CVideoDevice.h"
#include "media/archive/MediaFiles.h"
#include "media/sound/SoundManager.h"
#include "nodes/logic/EditorMeshes.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TEditCursor.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

constexpr const char* kSoundFolder = "Data\\Sound\\";
constexpr D3DCOLOR kSilentRadius = 0x0FFFFF00;
constexpr D3DCOLOR kFullRadius = 0xFF00FF00;
// Both distances of the 3D mix: the node hands over a direction only, and does the fading
// with distance itself.
constexpr float kMixDistance = 100.0f;

}  // namespace

TNode* TNode_Sound::Create() { return new TNode_Sound(); }

void TNode_Sound::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_Sound&>(source);
    auto& to = static_cast<TNode_Sound&>(target);
    to.SND3D = from.SND3D;
    to.Distance = from.Distance;
    to.DistToFall = from.DistToFall;
    to.Looped = from.Looped;
    scene::CopyText(to.SFX, from.SFX);
    to.Volume = from.Volume;
    // The copy loads its own sound when play starts.
    to.sound = -1;
    // The copy recomputes its world matrix in each of its next two Updates.
    to.transformDirty = 2;
}

void TNode_Sound::Init()
{
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_Sound::Draw, nullptr, kDrawKey);
    g_Scene.JoinGroup(this, kTypeName);
}

void TNode_Sound::Release()
{
    // Stops before freeing, in the same order as OnSceneStop.
    g_SoundManager.StopSample(sound);
    g_SoundManager.FreeSample(sound);
    g_Scene.UnregisterDraw(this, &TNode_Sound::Draw, nullptr);
    g_Scene.LeaveGroup(this, kTypeName);
}

void TNode_Sound::Draw(TNode* node) { node->Render(); }

void TNode_Sound::SaveProperties(TSceneWriter& writer)
{
    writer.WriteText("SFX", SFX);
    writer.WriteBool("SND3D", SND3D);
    writer.WriteBool("Looped", Looped);
    writer.WriteFloat("Distance", Distance);
    writer.WriteFloat("DistToFall", DistToFall);
    writer.WriteFloat("Volume", Volume);
}

void TNode_Sound::LoadProperties(const TSceneElement& properties)
{
    properties.ReadText("SFX", SFX);
    properties.ReadBool("SND3D", SND3D);
    properties.ReadBool("Looped", Looped);
    properties.ReadFloat("Distance", Distance);
    properties.ReadFloat("DistToFall", DistToFall);
    properties.ReadFloat("Volume", Volume);
    // Only a check that the file can be read (a log line when not); the sound that plays is
    // loaded when play starts.
    if (SFX[0]) {
        // Loaded with flags 0, so the test load is flat whatever SND3D says.
        int check = g_SoundManager.LoadSample(SFX, 0);
        g_SoundManager.StopSample(check);
        g_SoundManager.FreeSample(check);
    }
}

void TNode_Sound::OnSceneStart()
{
    // Reset first so an empty SFX leaves no handle from an earlier play; Update then skips the
    // node because sound < 0.
    sound = -1;
    if (!SFX[0]) {
        return;
    }
    // SND3D is read here, at load time, to pick the manager's 3D flag for this play.
    sound = g_SoundManager.LoadSample(SFX, SND3D ? CSoundManager::kFlag3D : 0);
    // A 3D sound starts silent: its volume is worked out every frame.
    g_SoundManager.SetSampleDefaults(sound, -1, SND3D ? 0 : int(Volume * 100.0f), -1);
}

void TNode_Sound::SetActive(bool isActive)
{
    TNode::SetActive(isActive);
    // Outside play only the base state changes; no sample is started or stopped.
    if (!g_Scene.IsPlaying()) {
        return;
    }
    if (isActive) {
        // Looped is passed to the manager again on each activation.
        g_SoundManager.PlaySample(sound, Looped);
    } else {
        g_SoundManager.StopSample(sound);
    }
}

float TNode_Sound::DistanceFade(float distance) const
{
    if (distance <= DistToFall) {
        return 1.0f;
    }
    // When Distance is not above DistToFall, the middle case below can never be reached, so it
    // never divides by zero.
    if (distance > Distance) {
        return 0.0f;
    }
    // Linear between the two radii: Distance 30, DistToFall 10 and a viewer 20 away give (30 - 20)
    // / (30 - 10) = 0.5.
    return (Distance - distance) / (Distance - DistToFall);
}

void TNode_Sound::Update(float seconds)
{
    // Counts the dirty marker down, rebuilding the world matrix once per Update until it reaches
    // 0.
    if (transformDirty > 0) {
        --transformDirty;
        world = ComposeWorld();
    }
    // Only a playing 3D node with a loaded sample is steered; a flat sample keeps the volume it
    // was given at start.
    if (!g_Scene.IsPlaying() || !SND3D || sound < 0) {
        return;
    }
    // The node's position in view space: its length is the distance to the camera, its direction
    // is where the sound comes from.
    const Vec3 p = Vec3TransformCoord(position, g_VideoDevice.GetView());
    const float d = Vec3Length(p);
    // At the camera itself (d = 0) the zero vector is passed on rather than dividing by zero.
    const Vec3 direction = d > 0.0f ? p / d : p;
    g_SoundManager.SetSample3DPosition(sound, direction.x, direction.y, direction.z, 0.0f, 0.0f, 0.0f);
    g_SoundManager.SetSample3DAttributes(sound, kMixDistance, kMixDistance, -1, -1, -1);
    // Volume is set every frame: Volume 0.8 at half fade gives int(0.5 * 0.8 * 100) = 40.
    g_SoundManager.SetSampleAttributes(sound, -1, int(DistanceFade(d) * Volume * 100.0f), -1);
}

void TNode_Sound::OnSceneStop()
{
    g_SoundManager.StopSample(sound);
    g_SoundManager.FreeSample(sound);
}

void TNode_Sound::Render()
{
    // Drawn only in the editor, and only when helpers are shown or this node is the selected one.
    if (g_Scene.IsPlaying() || !(g_Scene.ShowHelpers() || g_Scene.selectedNode == this)) {
        return;
    }
    if (g_Scene.selectedNode == this) {
        // For each plane index 0 to 2, two circles: the outer one at Distance, where the sound
        // falls silent, and the inner one at DistToFall, where it is still at full volume.
        for (int plane = 0; plane < 3; ++plane) {
            g_VideoDevice.DrawCircle(position.x, position.y, position.z, Distance, plane, kSilentRadius, kSilentRadius,
                                     false);
            g_VideoDevice.DrawCircle(position.x, position.y, position.z, DistToFall, plane, kFullRadius, kFullRadius,
                                     false);
        }
    }
    // The speaker mesh is placed with the world matrix, not the raw position.
    DrawEditorMesh(EditorMesh::kSpeaker, world);
}

void TNode_Sound::ShowEditCursor()
{
    if (!editCursor) {
        return;
    }
    editCursor->position = position;
    // A sound has no orientation: the cursor shows no rotation, and FollowEditCursor takes back
    // only the position.
    editCursor->rotation = Matrix::Identity();
    editCursor->enabled = true;
}

void TNode_Sound::FollowEditCursor()
{
    if (editCursor) {
        SetPosition(editCursor->position.x, editCursor->position.y, editCursor->position.z);
    }
}

// ---- editor panel --------------------------------------------------------------------------

void TNode_Sound::ShowPanel(bool show)
{
    if (ShowEditorPanel(kPanel, show)) {
        FillPanel();
    }
}

void TNode_Sound::FillPanel()
{
    IEditorWidgets& widgets = *g_EditorWidgets;
    // The button shows the file name of SFX, or "Load" while none is set.
    widgets.SetText("IDDSND_SFX", SFX[0] ? FileNameOf(SFX).c_str() : "Load");
    widgets.SetChecked("IDDSND_3D", SND3D);
    widgets.SetChecked("IDDSND_Looped", Looped);
    // Volume is shown as a whole percentage, truncated: 0.756 shows as 75.
    widgets.SetText("IDDSND_Volume", std::to_string(int(Volume * 100.0f)).c_str());
    widgets.SetText("IDDSND_Dist", scene::FormatFloat(Distance, 3).c_str());
    widgets.SetText("IDDSND_FallDist", scene::FormatFloat(DistToFall, 3).c_str());
}

void TNode_Sound::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    if (widgets.ButtonPressed("IDDSND_SFX")) {
        std::string fileName, folder;
        if (widgets.ChooseFile("\\Data\\Sound\\", fileName, folder)) {
            // SFX is stored as kSoundFolder followed by the chosen name.
            scene::CopyText(SFX, (kSoundFolder + fileName).c_str());
            FillPanel();
        }
    } else if (widgets.ButtonPressed("IDDSND_3D")) {
        // SND3D takes effect in play from the next OnSceneStart and in Update; Looped takes effect
        // at the next activation.
        SND3D = !SND3D;
    } else if (widgets.ButtonPressed("IDDSND_Looped")) {
        Looped = !Looped;
    } else if (widgets.TextChanged("IDDSND_Volume")) {
        int32_t value = 0;
        if (scene::ParseInt(widgets.GetText("IDDSND_Volume").c_str(), value)) {
            // The typed percentage is clamped to 0–100 and stored as a fraction (150 → 1.0, -5 →
            // 0.0); text that does not parse leaves Volume unchanged.
            Volume = float(std::clamp(value, 0, 100)) * 0.01f;
        }
    } else if (widgets.TextChanged("IDDSND_Dist")) {
        // Nothing forces Distance above DistToFall; DistanceFade handles either order without
        // dividing by zero.
        Distance = scene::PanelFloat(widgets.GetText("IDDSND_Dist"));
    } else if (widgets.TextChanged("IDDSND_FallDist")) {
        DistToFall = scene::PanelFloat(widgets.GetText("IDDSND_FallDist"));
    }
}
