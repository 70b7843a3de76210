#pragma once
// A path an author draws for objects to fly along. The node only holds the track and lets the
// editor shape it; followers (the track modifier) keep their own progress, and during play the
// node itself does nothing.

#include "nodes/logic/SplineTrack.h"
#include "scene/TNode.h"

class TNode_Track : public TNode {
public:
    static constexpr const char* kTypeName = "Track";
    static constexpr const char* kPanel = "IDD_Track";
    static constexpr int kDrawKey = 1;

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

    // The node's own follower, shown while the node is edited.
    TrackState state;
    SplineTrack track;

private:
    static void Draw(TNode* node);
    bool Edited() const;
    void FillPanel();
};
