/*
 * Loads two streams, an intro played once and a loop, from the Start and Loop paths. When the node
 * is activated during play, the intro starts first, and a sync on its end starts the loop. Without
 * an intro, the loop starts alone at zero volume, and Update raises its volume over two seconds.
 * Stopping the scene stops both streams. The editor panel picks files from the sound folder and
 * sets Volume as a whole percent.
 */
#include "nodes/objects/TNode_Music.h"

#include <algorithm>
#include <string>

#include "media/archive/MediaFiles.h"
#include "media/sound/SoundManager.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

constexpr const char* kSoundFolder = "Data\\Sound\\";

// The result is truncated: 0.999 gives 99.
int Percent(float value) { return int(value * 100.0f); }

}  // namespace

TNode* TNode_Music::Create() { return new TNode_Music(); }

void TNode_Music::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_Music&>(source);
    auto& to = static_cast<TNode_Music&>(target);
    to.startSound = from.startSound;
    to.loopSound = from.loopSound;
    to.fade = from.fade;
    to.Volume = from.Volume;
    scene::CopyText(to.Start, from.Start);
    scene::CopyText(to.Loop, from.Loop);
}

void TNode_Music::Init() { g_Scene.JoinGroup(this, kGroup); }

void TNode_Music::Release()
{
    // The end sync registered on the intro points at this node, so it is removed before the node
    // goes away.
    g_SoundManager.RemoveStreamSync(startSound, &TNode_Music::OnIntroEnd, this);
    g_Scene.LeaveGroup(this, kGroup);
}

void TNode_Music::SaveProperties(TSceneWriter& writer)
{
    writer.WriteText("Start", Start);
    writer.WriteText("Loop", Loop);
    writer.WriteFloat("Volume", Volume);
}

void TNode_Music::LoadProperties(const TSceneElement& properties)
{
    properties.ReadText("Start", Start);
    properties.ReadText("Loop", Loop);
    properties.ReadFloat("Volume", Volume);
    LoadSounds();
}

void TNode_Music::LoadSounds()
{
    // An empty name leaves that stream's handle unchanged.
    if (Start[0]) {
        startSound = g_SoundManager.LoadStream(Start, 0);
    }
    if (Loop[0]) {
        loopSound = g_SoundManager.LoadStream(Loop, CSoundManager::kFlagLoop);
    }
}

void TNode_Music::OnSceneStart()
{
    const int volume = Percent(Volume);
    // With an intro, both streams play at full volume right away. Without one, the loop starts
    // silent and fades in.
    if (startSound >= 0) {
        fade = 1.0f;
        g_SoundManager.SetStreamAttributes(startSound, -1, volume, -1);
        g_SoundManager.SetStreamAttributes(loopSound, -1, volume, -1);
    } else {
        fade = 0.0f;
        g_SoundManager.SetStreamAttributes(loopSound, -1, 0, -1);
    }
}

void TNode_Music::SetActive(bool isActive)
{
    TNode::SetActive(isActive);
    // Streams start only on activation during play, not on deactivation or in the editor.
    if (!isActive || !g_Scene.IsPlaying()) {
        return;
    }
    if (startSound >= 0) {
        g_SoundManager.PlayStream(startSound, false);
        g_SoundManager.SetStreamSync(startSound, CSoundManager::kSyncEnd, &TNode_Music::OnIntroEnd, this);
    } else {
        g_SoundManager.PlayStream(loopSound, true);
    }
}

void TNode_Music::OnIntroEnd(int, void* user)
{
    auto* music = static_cast<TNode_Music*>(user);
    // An intro that ends after play has stopped does not start the loop.
    if (g_Scene.IsPlaying()) {
        g_SoundManager.PlayStream(music->loopSound, true);
    }
}

void TNode_Music::Update(float seconds)
{
    TNode::Update(seconds);
    if (!g_Scene.IsPlaying()) {
        return;
    }
    // The fade rises by 0.5 a second up to 1, so it takes two seconds; for example, after half a
    // second it is 0.25. With an intro it is already 1, so the volume stays as set.
    fade = std::min(fade + seconds * 0.5f, 1.0f);
    g_SoundManager.SetStreamAttributes(loopSound, -1, int(Volume * fade * 100.0f), -1);
}

void TNode_Music::OnSceneStop()
{
    g_SoundManager.StopStream(startSound);
    g_SoundManager.StopStream(loopSound);
}

// ---- editor panel --------------------------------------------------------------------------

void TNode_Music::ShowPanel(bool show)
{
    if (ShowEditorPanel(kPanel, show)) {
        FillPanel();
    }
}

void TNode_Music::FillPanel()
{
    IEditorWidgets& widgets = *g_EditorWidgets;
    widgets.SetText("IDDMSC_Start", Start[0] ? FileNameOf(Start).c_str() : "Load");
    widgets.SetText("IDDMSC_Loop", Loop[0] ? FileNameOf(Loop).c_str() : "Load");
    widgets.SetText("IDDMSC_Volume", std::to_string(Percent(Volume)).c_str());
}

void TNode_Music::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    const bool start = widgets.ButtonPressed("IDDMSC_Start");
    if (start || widgets.ButtonPressed("IDDMSC_Loop")) {
        std::string fileName, folder;
        // A cancelled choice changes nothing.
        if (!widgets.ChooseFile("\\Data\\Sound\\", fileName, folder)) {
            return;
        }
        // Only the chosen file name is kept, under the fixed sound folder.
        const std::string path = kSoundFolder + fileName;
        if (start) {
            scene::CopyText(Start, path.c_str());
            startSound = g_SoundManager.LoadStream(Start, 0);
        } else {
            // Chosen as the loop, it is loaded to loop, as the scene file will load it.
            scene::CopyText(Loop, path.c_str());
            loopSound = g_SoundManager.LoadStream(Loop, CSoundManager::kFlagLoop);
        }
        FillPanel();
    } else if (widgets.TextChanged("IDDMSC_Volume")) {
        int32_t value = 0;
        if (scene::ParseInt(widgets.GetText("IDDMSC_Volume").c_str(), value)) {
            // Entries outside 0 to 100 are clamped, so 150 becomes 1.0; text that fails to parse
            // leaves Volume as it was.
            Volume = float(std::clamp(value, 0, 100)) * 0.01f;
        }
    }
}
