/*
 * Directs a playing scene through its cameras. BuildList gathers every camera track and then every
 * static camera into shots and shuffles them, and Activate starts shots[current]. Each Update
 * calls UpdateShot, which publishes that shot's pose and projection until the shot ends, then
 * moves on and reshuffles when the list runs out. A camera track's TrackState is held here and
 * handed to the track around each advance, while a static camera counts its own remaining time
 * down. On every cut except the first, the back buffer is copied into fadeTexture and Render lays
 * it over the new shot while fade drops from 1 to 0.
 */
#include "nodes/logic/TNode_SaverController.h"

#include <algorithm>

#include "app/CVideoDevice.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/logic/CameraProjection.h"
#include "nodes/logic/TNode_CameraTrack.h"
#include "nodes/logic/TNode_StaticCamera.h"
#include "platform/MsvcRand.h"
#include "scene/SceneText.h"
#include "scene/TScene.h"

namespace {

using platform::Rand01;

template <typename Node>
void AppendGroup(std::vector<ShotEntry>& shots, const char* group, bool isStatic)
{
    // Each entry fills only the pointer isStatic selects: track for camera tracks, camera for
    // static ones. Every member of the named group is cast to that type.
    const TTypeGroup* members = g_Scene.GetGroup(group);
    if (!members) {
        return;
    }
    for (TNode* node : members->members) {
        ShotEntry entry;
        entry.isStatic = isStatic ? 1 : 0;
        if (isStatic) {
            entry.camera = static_cast<TNode_StaticCamera*>(node);
        } else {
            entry.track = static_cast<TNode_CameraTrack*>(node);
        }
        shots.push_back(entry);
    }
}

}  // namespace

TNode* TNode_SaverController::Create() { return new TNode_SaverController(); }

// A controller has nothing of its own worth copying: a copy builds its own list when play
// starts and makes its own fade resources.
void TNode_SaverController::CopyFields(const TNode&, TNode&) {}

void TNode_SaverController::Init()
{
    // Without a device the fade resources cannot be made yet; EnsureFadeResources is tried again
    // before each snapshot and each fade draw. suppressFade starts true so the opening shot has no
    // cross-fade.
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_SaverController::Draw, nullptr, kDrawKey);
    scale = {1.0f, 1.0f, 1.0f};
    position = {0.0f, 0.0f, 0.0f};
    EnsureFadeResources();
    suppressFade = true;
    fade = 0.0f;
}

void TNode_SaverController::Release()
{
    g_Scene.UnregisterDraw(this, &TNode_SaverController::Draw, nullptr);
    // Each scene that is read brings its own controller: its 1024 x 1024 target goes with it.
    if (fadeTexture >= 0) {
        g_TextureManager.Free(fadeTexture);
        fadeTexture = -1;
    }
}

void TNode_SaverController::Draw(TNode* node) { node->Render(); }

bool TNode_SaverController::EnsureFadeResources()
{
    // Returns at once when both exist; each missing one is made only once a device exists, and the
    // result is true only when both are valid.
    if (fadeTexture >= 0 && quadBuffer >= 0) {
        return true;
    }
    if (!g_VideoDevice.HasDevice()) {
        return false;
    }
    if (fadeTexture < 0) {
        TTextureHandle handle =
            g_TextureManager.Create(kFadeTextureSize, kFadeTextureSize, kKindRenderTarget, D3DFMT_A8R8G8B8, false);
        fadeTexture = handle.index;
        scene::CopyText(fadeTextureName, handle.name);
    }
    if (quadBuffer < 0) {
        g_BufferManager.CreateScreenQuad(quadBuffer);
    }
    return fadeTexture >= 0 && quadBuffer >= 0;
}

void TNode_SaverController::OnSceneStart() { StartPlay(); }

void TNode_SaverController::OnSceneStop() { InstallDefaultProjection(); }

void TNode_SaverController::Update(float seconds)
{
    TNode::Update(seconds);
    UpdateShot(seconds);
}

void TNode_SaverController::Render() { DrawFade(); }

// ---- the running order -------------------------------------------------------------------

void TNode_SaverController::BuildList()
{
    // The old first entry is kept before the list is cleared so the new order can be compared with
    // it.
    const bool hadFirst = !shots.empty();
    const ShotEntry oldFirst = hadFirst ? shots.front() : ShotEntry{};
    current = -1;
    shots.clear();
    AppendGroup<TNode_CameraTrack>(shots, TNode_CameraTrack::kTypeName, false);
    AppendGroup<TNode_StaticCamera>(shots, TNode_StaticCamera::kTypeName, true);
    if (shots.empty()) {
        return;
    }
    const float count = float(shots.size());
    // Shuffles by swapping random pairs: with Rand01 below 1 there are 25 to 124 swaps. Each index
    // is int(Rand01() * (count - 0.01)), so with 4 shots a draw of 0.999 gives int(3.986) = 3 and
    // never 4.
    const int swaps = int(Rand01() * 100.0f + 25.0f);
    for (int n = 0; n < swaps; ++n) {
        const int i = int(Rand01() * (count - 0.01f));
        const int j = int(Rand01() * (count - 0.01f));
        std::swap(shots[size_t(i)], shots[size_t(j)]);
    }
    // No shot twice in a row across a reshuffle.
    if (hadFirst && shots.front() == oldFirst) {
        // With one shot, front and back are the same entry and the swap changes nothing.
        std::swap(shots.front(), shots.back());
    }
    current = 0;
}

void TNode_SaverController::StartPlay()
{
    // fade is zeroed after Activate, so play opens with no overlay even if a fade was left over
    // from earlier play.
    suppressFade = true;
    current = -1;
    BuildList();
    Activate();
    fade = 0.0f;
}

void TNode_SaverController::Activate()
{
    // With suppressFade set, no snapshot is taken and the flag is only cleared, so the next cut
    // fades. With a single static shot it stays set, so restarting that same shot never snapshots.
    if (suppressFade) {
        // A lone still shot never fades into itself.
        const bool loneStill = shots.size() == 1 && shots.front().isStatic;
        if (!loneStill) {
            suppressFade = false;
        }
    } else {
        if (EnsureFadeResources()) {
            // The back buffer still holds the previous shot's frame here; fade 1 starts the
            // overlay fully opaque.
            g_TextureManager.CopyBackBuffer(fadeTexture);
        }
        fade = 1.0f;
    }
    // An empty list leaves current at -1 and no shot starts.
    if (current < 0 || size_t(current) >= shots.size()) {
        return;
    }
    const ShotEntry& shot = shots[size_t(current)];
    float fov = 45.0f;
    if (shot.isStatic) {
        // A static shot restarts its countdown from time. A track shot restarts its track and the
        // controller takes a copy of its state. Either way the projection uses that shot's FOV.
        shot.camera->remaining = shot.camera->time;
        fov = shot.camera->FOV;
    } else {
        shot.track->StartShot();
        state = shot.track->state;
        fov = shot.track->FOV;
    }
    projection = CameraProjection(fov);
}

void TNode_SaverController::Publish(const Vec3& at, float yaw, float pitch)
{
    g_Scene.view.x = at.x;
    g_Scene.view.y = at.y;
    g_Scene.view.z = at.z;
    g_Scene.view.alpha = yaw;
    g_Scene.view.betta = pitch;
}

void TNode_SaverController::UpdateShot(float seconds)
{
    // Does nothing outside play or without a current shot.
    if (!g_Scene.IsPlaying() || current < 0 || size_t(current) >= shots.size()) {
        return;
    }
    // fade falls by kFadeRate per second and stops at 0: 1.0 at a cut, 0.5 one second later.
    fade = std::max(0.0f, fade - seconds * kFadeRate);
    const ShotEntry& shot = shots[size_t(current)];
    if (shot.isStatic) {
        TNode_StaticCamera& camera = *shot.camera;
        if (camera.remaining > 0.0f) {
            camera.UpdateViewAngles();
            Publish(camera.position, camera.yaw, camera.pitch);
            InstallProjection(projection);
            return;
        }
    } else {
        TNode_CameraTrack& track = *shot.track;
        // A track too short to travel on ends its shot at once.
        if (track.track.PointCount() >= 2) {
            // The controller's state goes into the track for the advance and is read back, so the
            // shot's progress lives in the controller.
            track.state = state;
            track.AdvanceShot(seconds);
            state = track.state;
            if (!state.ended) {
                Publish(state.position, state.yaw, state.pitch);
                InstallProjection(projection);
                return;
            }
        }
    }
    // The shot is over.
    current += 1;
    // An ended shot falls through to here: next index, a reshuffle when past the end, then
    // Activate with a snapshot, and the projection is installed on the cut frame too.
    if (size_t(current) >= shots.size()) {
        BuildList();
    }
    Activate();
    InstallProjection(projection);
}

// ---- the cross-fade ----------------------------------------------------------------------

void TNode_SaverController::DrawFade()
{
    // Drawn only during play and only while fade is above 0.
    if (!g_Scene.IsPlaying() || fade <= 0.0f || !EnsureFadeResources()) {
        return;
    }
    // fade 0.5 gives alpha 127, placed in the top byte of a white quad colour.
    const auto alpha = DWORD(fade * 255.0f);
    // Depth testing is off so the full-screen quad covers the frame, and source alpha blends the
    // snapshot over the new shot; depth and blending are set back after the draw.
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    g_BufferManager.WriteQuad(quadBuffer, 0.0f, 0.0f, 1.0f, 1.0f, (alpha << 24) | 0x00FFFFFF, 0.0f, 0.0f, 1.0f, 1.0f,
                              0.99f);
    g_BufferManager.BindVertices(0, quadBuffer);
    g_TextureManager.Bind(0, fadeTexture);
    g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}
