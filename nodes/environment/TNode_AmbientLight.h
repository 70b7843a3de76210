#pragma once
// The scene's ambient light: a colour added to everything lit. The first one made counts.

#include "nodes/environment/TNode_Light.h"

class TNode_AmbientLight : public TNode_Light {
public:
    static constexpr const char* kTypeName = "AmbientLight";
    static constexpr const char* kPanel = "IDD_AmbientLight";

    TNode_AmbientLight();
    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;

protected:
    const char* TypeName() const override { return kTypeName; }
    EditorMesh Marker() const override { return EditorMesh::kLantern; }
    const char* Panel() const override { return kPanel; }
    const char* WidgetPrefix() const override { return "IDAL_"; }
};
