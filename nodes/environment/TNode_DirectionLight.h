#pragma once
// A light from far away shining along the node's local -Y axis: its colour and direction reach
// lit models and the terrain (the first four such lights made).

#include "math/Vector.h"
#include "nodes/environment/TNode_Light.h"

class TNode_DirectionLight : public TNode_Light {
public:
    static constexpr const char* kTypeName = "DirectionLight";
    static constexpr const char* kPanel = "IDD_DirectionLight";

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;

    // The way the light travels, rotation × (0, -1, 0), of unit length; zero when the rotation
    // is degenerate (a scene file of zeros), so that such a light lights nothing.
    Vec3 Direction() const;

protected:
    const char* TypeName() const override { return kTypeName; }
    EditorMesh Marker() const override { return EditorMesh::kArrow; }
    const char* Panel() const override { return kPanel; }
    const char* WidgetPrefix() const override { return "IDDL_"; }
};
