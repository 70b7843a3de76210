#pragma once
// Glues its owner to a model node, or to one attachment point of the model's mesh that follows
// the model's animated skeleton, at a fixed offset and, when AttachSize is set, scaled along
// with the model.

#include "math/Matrix.h"
#include "scene/TNodeLink.h"
#include "scene/TNode_GFX.h"

class TNode;
class TNode_Model;

class TNode_GFX_Attach : public TNode_GFX {
public:
    static constexpr const char* kTypeName = "Attach";
    static constexpr int kNameSize = 128;

    static TNode_GFX* Create();
    static void CopySettings(const TNode_GFX& source, TNode_GFX& target);

    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void AttachTo(TNode* node) override;
    void Update(float seconds) override;
    void Release() override;

    // Looks AttachName up among the scene's models (not the owner); true when resolved. A
    // model deleted or renamed since is let go.
    bool Resolve();
    // The frame the owner is attached to: the target's rotation and position, moved by the
    // attachment point when one is chosen.
    bool AttachFrame(Matrix& frame) const;
    // Offset from where the owner is now, so that it stays in place (the editor's gizmo).
    void KeepOwnerInPlace();
    void RecomputeRatios();

    Matrix Offset = Matrix::Identity();
    TNode* target = nullptr;
    char AttachName[kNameSize] = {};
    int32_t LocatorIndex = -1;
    bool targetIsModel = false;
    bool AttachSize = true;
    float ratio[3] = {1.0f, 1.0f, 1.0f};

private:
    TNodeLink link_;
};
