#pragma once
// Moves its owner along a track node while the owner is active (or while the editor tests it),
// turns the owner with the track, and switches other nodes on: the TrigerName node at the end of
// every pass, and each action's node when the follower reaches the action's main point.

#include <cstdint>
#include <vector>

#include "math/Matrix.h"
#include "nodes/logic/SplineTrack.h"
#include "scene/TNodeLink.h"
#include "scene/TNode_GFX.h"

class TNode_Track;

struct TrackAction {
    static constexpr int kNameSize = 128;
    int32_t index = -1;  // main point 3 * index; -1 not set
    char triger[kNameSize] = {};
};

class TNode_GFX_Track : public TNode_GFX {
public:
    static constexpr const char* kTypeName = "Track";
    static constexpr const char* kPanel = "IDD_GFXTrack";
    static constexpr int kDrawKey = 1;
    static constexpr int kNameSize = 128;
    static constexpr float kActionMarkerSize = 0.45f;
    static constexpr uint32_t kActionMarkerColour = 0xAAFFFF00;

    static TNode_GFX* Create();
    static void CopySettings(const TNode_GFX& source, TNode_GFX& target);

    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void AttachTo(TNode* node) override;
    void Update(float seconds) override;
    void Render() override;
    void ShowPanel(bool show) override;
    void SyncPanel() override;
    void OnPanelEvent() override;
    void OnMouse(const float* pointer) override;
    void OnSceneStart() override;
    void OnSceneStop() override;
    void Release() override;

    // The track node named TrackName, or null.
    TNode_Track* Track();
    // Play start: follows from the start when the track has at least two points.
    void BeginFollow();
    // One step: advances while the owner is active or the scene is not playing, fires the end
    // and point actions, and places the owner.
    void Follow(float seconds);
    // The editor's test run.
    void StartTest();
    void StopTest();

    char TrackName[kNameSize] = {};
    char TrigerName[kNameSize] = {};
    int32_t selectedAction = -1;
    std::vector<TrackAction> actions;
    bool running = false;
    TrackState state;
    float Rotate = 0.0f;  // degrees about world Y, on top of the track's own turn
    Vec3 savedPosition;
    Matrix savedRotation = Matrix::Identity();

private:
    static void Draw(TNode_GFX* modifier);
    bool Start();
    void PlaceOwner();
    // Puts the owner back where it was before following began.
    void RestoreOwner();
    void FillPanel();
    TNodeLink track_;
};
