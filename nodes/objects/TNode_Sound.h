#pragma once
// A sound effect at the node: played once or looped while the node is active during play,
// either flat or placed in 3D with its own fade over distance (full volume within DistToFall of
// the viewer, silent beyond Distance).

#include "scene/TNode.h"

class TNode_Sound : public TNode {
public:
    static constexpr const char* kTypeName = "SFX";
    static constexpr const char* kPanel = "IDD_Sound";
    static constexpr int kDrawKey = 0;
    static constexpr int kPathSize = 256;

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void Release() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Update(float seconds) override;
    void Render() override;
    void SetActive(bool active) override;
    void OnSceneStart() override;
    void OnSceneStop() override;
    void ShowPanel(bool show) override;
    void OnPanelEvent() override;
    void ShowEditCursor() override;
    void FollowEditCursor() override;

    // The distance fade for a viewer `distance` away: 1 within DistToFall, 0 beyond Distance.
    float DistanceFade(float distance) const;

    bool SND3D = true;
    float Distance = 30.0f;
    float DistToFall = 10.0f;
    bool Looped = false;
    char SFX[kPathSize] = {};
    int sound = -1;
    float Volume = 1.0f;

private:
    static void Draw(TNode* node);
    void FillPanel();
};
