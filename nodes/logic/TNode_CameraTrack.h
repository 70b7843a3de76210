#pragma once
// A camera that flies along its own spline track, one pass per shot of the scene controller.
// In the editor its track is shaped with the panel and keys, and it can be previewed: the
// camera then runs along the track and the editor looks through it.

#include "nodes/logic/SplineTrack.h"
#include "scene/TNode.h"

class TNode_CameraTrack : public TNode {
public:
    static constexpr const char* kTypeName = "CameraTrack";
    static constexpr const char* kPanel = "IDD_CameraTrack";
    static constexpr int kDrawKey = 1;
    static constexpr float kMinFov = 5.0f;
    static constexpr float kMaxFov = 120.0f;

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void Release() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Update(float seconds) override;
    void Render() override;
    void ShowPanel(bool show) override;
    void SyncPanel() override;
    void OnPanelEvent() override;
    void OnMouse(const float* pointer) override;
    void OnKeys() override;
    void ShowEditCursor() override;
    void FollowEditCursor() override;

    // ---- used by the scene controller ---------------------------------------------------
    // Start(0) on the node's own state.
    void StartShot();
    // Advance on the node's own state.
    void AdvanceShot(float seconds);

    // Enters or leaves preview; refused with fewer than 2 points.
    void TogglePreview();
    void SetFov(float fov);

    TrackState state;
    SplineTrack track;
    float FOV = 45.0f;
    bool preview = false;

private:
    static void Draw(TNode* node);
    // One step of the follower, starting over at the end of a pass.
    void Follow(float seconds);
    void FillPanel();
};
