#pragma once
// Particles drawn as instances of a model node of the scene: the emitter borrows the model named
// ModelName, moves it to each living particle, fades its opacity with the particle's age, draws
// it and puts it back. Without such a model each particle shows as a small yellow marker. The
// spawning is the point emitter's; its settings are the emitter's own scene-file content.

#include "nodes/objects/TNode_ParticaleEmmiter.h"
#include "scene/TNodeLink.h"

class TNode_Model;

class TNode_ParticaleModelEmmiter : public TNode_ParticaleEmmiter {
public:
    static constexpr const char* kTypeName = "ParticaleModelEmmiter";
    static constexpr const char* kPanel = "IDD_ParticaleModelEmmiter";
    static constexpr int kNameSize = 128;
    static constexpr float kMarkerSize = 0.2f;

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    // No texture: the particles are the model.
    void AfterLoad() override {}
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Render() override;
    void OnCommand(const char* command, int count, const TCommandText* params) override;
    void ShowPanel(bool show) override;
    void SyncPanel() override;
    void OnPanelEvent() override;

    // The model node named ModelName (not this node), or null.
    TNode_Model* Model();
    // 0 … 255: in over the first half of the life, out over the second.
    static float Fade(const Particle& particle);

    char ModelName[kNameSize] = {};

protected:
    // The panel's controls start with this prefix ("IDPRMD_" or "IDPRMDB_").
    virtual const char* ControlPrefix() const { return "IDPRMD_"; }

private:
    void DrawWithModel(TNode_Model& model);
    void DrawMarkers();
    void FillPanel();
    TNodeLink model_;
};

class TNode_ParticaleModelBoxEmmiter : public TNode_ParticaleModelEmmiter {
public:
    static constexpr const char* kTypeName = "ParticaleModelBoxEmmiter";
    static constexpr const char* kPanel = "IDD_ParticaleModelBoxEmmiter";

    static TNode* Create();
    Vec3 SpawnPosition() const override;
    void ShowPanel(bool show) override;

protected:
    const char* ControlPrefix() const override { return "IDPRMDB_"; }
};
