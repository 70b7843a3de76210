#pragma once
// Music for a scene: an optional intro played once, then a loop played on and on. It starts
// when the node is activated during play; a loop without an intro fades in over two seconds.

#include "scene/TNode.h"

class TNode_Music : public TNode {
public:
    static constexpr const char* kTypeName = "Music";
    static constexpr const char* kGroup = "SFX";
    static constexpr const char* kPanel = "IDD_Music";
    static constexpr int kPathSize = 128;

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void Release() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Update(float seconds) override;
    void SetActive(bool active) override;
    void OnSceneStart() override;
    void OnSceneStop() override;
    void ShowPanel(bool show) override;
    void OnPanelEvent() override;

    int startSound = -1;
    int loopSound = -1;
    float fade = 0.0f;
    float Volume = 1.0f;
    char Start[kPathSize] = {};
    char Loop[kPathSize] = {};

private:
    // The intro has ended: the loop takes over.
    static void OnIntroEnd(int stream, void* user);
    void LoadSounds();
    void FillPanel();
};
