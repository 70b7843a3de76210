#pragma once
// The director of a playing scene: it shuffles every camera of the scene into a running order
// and shows them one shot after another (a camera track for one pass along its track, a static
// camera for its time), covering each cut with a two-second cross-fade from a snapshot of the
// last frame, and shuffles again when the list is used up. Every frame it publishes the active
// camera's pose into the scene camera and installs its projection.

#include <cstdint>
#include <vector>

#include "math/Matrix.h"
#include "nodes/logic/SplineTrack.h"
#include "scene/TNode.h"

class TNode_CameraTrack;
class TNode_StaticCamera;

struct ShotEntry {
    int32_t isStatic = 0;
    TNode_CameraTrack* track = nullptr;
    TNode_StaticCamera* camera = nullptr;

    bool operator==(const ShotEntry&) const = default;
};

class TNode_SaverController : public TNode {
public:
    static constexpr const char* kTypeName = "SaverController";
    static constexpr const char* kPanel = "IDD_SaverController";
    static constexpr int kDrawKey = 23;
    static constexpr int kFadeTextureSize = 1024;
    // Cross-fade opacity lost per second: a cut fades over two seconds.
    static constexpr float kFadeRate = 0.5f;

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void Release() override;
    void Update(float seconds) override;
    void Render() override;
    void OnSceneStart() override;
    void OnSceneStop() override;
    // Begins the current shot (cross-fading from the last frame unless suppressed).
    virtual void Activate();

    void StartPlay();
    void BuildList();
    void UpdateShot(float seconds);
    void DrawFade();

    int32_t current = -1;
    std::vector<ShotEntry> shots;
    TrackState state;
    Matrix projection = Matrix::Identity();
    char fadeTextureName[260] = "none";
    int32_t fadeTexture = -1;
    int32_t quadBuffer = -1;
    bool suppressFade = true;
    float fade = 0.0f;

private:
    static void Draw(TNode* node);
    // The render-target texture and the screen quad, made once a device exists.
    bool EnsureFadeResources();
    void Publish(const Vec3& position, float yaw, float pitch);
};
