/*
 * Each update finds the model named AttachName, builds its frame (or, when LocatorIndex is set,
 * the pose of one of its mesh's attachment points) and writes the owner's position and rotation as
 * Offset placed in that frame. When AttachSize is set, the owner's scale also follows the target
 * through per-axis ratios, which are recomputed after every placement. KeepOwnerInPlace runs the
 * same frame backwards, so an owner moved in the editor keeps its new place as Offset. Loading or
 * copying drops the resolved target, and the next Resolve looks it up again.
 */
#include "nodes/objects/TNode_GFX_Attach.h"

#include <cstring>

#include "nodes/objects/TNode_Model.h"
#include "scene/SceneText.h"
#include "scene/TNode.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

// Only the first three columns of each of the four rows are saved; entry i is row i / 3, column i
// % 3, so "m42" (i = 10) is m[3][1].
constexpr const char* kOffsetNames[12] = {"m11", "m12", "m13", "m21", "m22", "m23",
                                          "m31", "m32", "m33", "m41", "m42", "m43"};

// owner / target, keeping the owner's own value where the target's is zero.
float Ratio(float owner, float target) { return target != 0.0f ? owner / target : 1.0f; }

}  // namespace

TNode_GFX* TNode_GFX_Attach::Create() { return new TNode_GFX_Attach(); }

void TNode_GFX_Attach::CopySettings(const TNode_GFX& source, TNode_GFX& target)
{
    const auto& from = static_cast<const TNode_GFX_Attach&>(source);
    auto& to = static_cast<TNode_GFX_Attach&>(target);
    scene::CopyText(to.AttachName, from.AttachName);
    to.AttachSize = from.AttachSize;
    to.Offset = from.Offset;
    to.LocatorIndex = from.LocatorIndex;
    // The copy resolves its own target.
    to.target = nullptr;
    to.targetIsModel = false;
    // The link is cleared along with the target, so the copy does not reuse the source's lookup.
    to.link_.Forget();
}

void TNode_GFX_Attach::AttachTo(TNode* node) { owner = node; }

void TNode_GFX_Attach::Release()
{
    target = nullptr;
    link_.Forget();
}

void TNode_GFX_Attach::SaveProperties(TSceneWriter& writer)
{
    writer.WriteText("AttachName", AttachName);
    writer.WriteInt("LocatorIndex", LocatorIndex);
    writer.BeginElement("Offset");
    for (int i = 0; i < 12; ++i) {
        writer.WriteFloat(kOffsetNames[i], Offset.m[i / 3][i % 3]);
    }
    writer.EndElement("Offset");
    writer.WriteBool("AttachSize", AttachSize);
}

void TNode_GFX_Attach::LoadProperties(const TSceneElement& properties)
{
    properties.ReadText("AttachName", AttachName);
    properties.ReadInt("LocatorIndex", LocatorIndex);
    if (TSceneElement offset = properties.Child("Offset")) {
        // Starting from identity gives the unsaved fourth column its 0, 0, 0, 1.
        Offset = Matrix::Identity();
        for (int i = 0; i < 12; ++i) {
            offset.ReadFloat(kOffsetNames[i], Offset.m[i / 3][i % 3]);
        }
    }
    properties.ReadBool("AttachSize", AttachSize);
    target = nullptr;
    targetIsModel = false;
    link_.Forget();
}

bool TNode_GFX_Attach::Resolve()
{
    // Exact comparison: the name must be spelled as the model spells it.
    TNode* found = owner ? link_.Resolve(TNode_Model::kTypeName, AttachName, owner) : nullptr;
    // Ratios are recomputed only when the found node differs from the held one, so an unchanged
    // target keeps its ratios between frames.
    if (found != target) {
        target = found;
        targetIsModel = found != nullptr;
        RecomputeRatios();
    }
    return target != nullptr;
}

void TNode_GFX_Attach::RecomputeRatios()
{
    if (!owner || !target) {
        return;
    }
    // For example, owner scale 2 against target scale 4 gives 0.5; a zero target scale gives 1.
    ratio[0] = Ratio(owner->scale.x, target->scale.x);
    ratio[1] = Ratio(owner->scale.y, target->scale.y);
    ratio[2] = Ratio(owner->scale.z, target->scale.z);
}

bool TNode_GFX_Attach::AttachFrame(Matrix& frame) const
{
    if (!target) {
        return false;
    }
    // The target's position is added to whatever the rotation matrix holds in its fourth row.
    frame = target->rotation;
    frame.m[3][0] += target->position.x;
    frame.m[3][1] += target->position.y;
    frame.m[3][2] += target->position.z;
    if (targetIsModel && LocatorIndex != -1) {
        auto* model = static_cast<TNode_Model*>(target);
        if (TEMDMesh* mesh = model->Mesh()) {
            // The mesh is shared: pose it as this model before asking for the point.
            model->PlaceMesh();
            mesh->AttachAnimation(model->Graph());
            Matrix point;
            bool found = mesh->AttachPointMatrix(LocatorIndex, point);
            mesh->AttachAnimation(nullptr);
            if (found) {
                // The point's matrix already holds the model's rotation and position.
                frame = point;
            }
        }
    }
    return true;
}

void TNode_GFX_Attach::Update(float)
{
    if (!owner) {
        return;
    }
    Resolve();
    Matrix frame;
    if (!AttachFrame(frame)) {
        return;
    }
    Matrix offset = Offset;
    // The offset's translation grows with the target: with target scale 8, owner scale 2 and ratio
    // 0.5, it is doubled (8 / 2 × 0.5 = 2). Axes where the owner's scale is zero are left
    // unscaled.
    if (AttachSize) {
        const float targetScale[3] = {target->scale.x, target->scale.y, target->scale.z};
        const float ownerScale[3] = {owner->scale.x, owner->scale.y, owner->scale.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (ownerScale[axis] != 0.0f) {
                offset.m[3][axis] *= targetScale[axis] / ownerScale[axis] * ratio[axis];
            }
        }
    }
    // The offset is applied first and the frame after it.
    Matrix placed = offset * frame;
    owner->position = Vec3{placed.m[3][0], placed.m[3][1], placed.m[3][2]};
    // The translation is taken out, so rotation holds only the turning part; position holds the
    // rest.
    placed.m[3][0] = placed.m[3][1] = placed.m[3][2] = 0.0f;
    owner->rotation = placed;
    if (AttachSize) {
        // With ratio 0.5 and target scale 8, the owner's scale becomes 4.
        owner->scale = Vec3{ratio[0] * target->scale.x, ratio[1] * target->scale.y, ratio[2] * target->scale.z};
    }
    owner->transformDirty = 2;
    // The owner's own Update runs with no time passing, after its new placement has been written.
    owner->Update(0.0f);
    // The ratios are taken from the scales just written, and the next update's offset factor
    // compares against them.
    RecomputeRatios();
    if (owner->editCursor) {
        owner->ShowEditCursor();
    }
}

void TNode_GFX_Attach::KeepOwnerInPlace()
{
    Matrix frame;
    if (!owner || !Resolve() || !AttachFrame(frame)) {
        return;
    }
    Matrix ownerMatrix = owner->rotation;
    ownerMatrix.m[3][0] = owner->position.x;
    ownerMatrix.m[3][1] = owner->position.y;
    ownerMatrix.m[3][2] = owner->position.z;
    Matrix inverse;
    if (MatrixInverse(frame, inverse)) {
        // Offset × frame then gives back the owner's current matrix. When the frame cannot be
        // inverted, Offset stays as it was.
        Offset = ownerMatrix * inverse;
    }
}
