#pragma once
// A light at a point with a reach: the editor shows its radius, and the flare modifier draws a
// glow where it stands.

#include "nodes/environment/TNode_Light.h"

class TNode_PointLight : public TNode_Light {
public:
    static constexpr const char* kTypeName = "PointLight";
    static constexpr const char* kPanel = "IDD_PointLight";

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void Render() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;

    float Radius = 10.0f;

protected:
    const char* TypeName() const override { return kTypeName; }
    EditorMesh Marker() const override { return EditorMesh::kBulb; }
    const char* Panel() const override { return kPanel; }
    const char* WidgetPrefix() const override { return "IDPL_"; }
    void SyncExtraWidgets() override;
    bool OnExtraPanelEvent() override;
};
