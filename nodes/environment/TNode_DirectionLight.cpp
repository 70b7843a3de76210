/*
 * Implements the direction light. It is created at the origin, and its direction is derived from
 * the node's rotation alone. Its colour and rotation are saved, and loading marks the transform
 * dirty so the read rotation takes effect.
 */
#include "nodes/environment/TNode_DirectionLight.h"

#include <cmath>

#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

TNode* TNode_DirectionLight::Create() { return new TNode_DirectionLight(); }

// Only the colour is copied. The rotation, and so the direction, stays the target's own.
void TNode_DirectionLight::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_DirectionLight&>(source);
    auto& to = static_cast<TNode_DirectionLight&>(target);
    to.R = from.R;
    to.G = from.G;
    to.B = from.B;
}

void TNode_DirectionLight::Init()
{
    // Position plays no part in the direction and is not saved, so it is pinned to the origin
    // before the base registers the light.
    position = Vec3{0.0f, 0.0f, 0.0f};
    TNode_Light::Init();
}

Vec3 TNode_DirectionLight::Direction() const
{
    return Vec3Normalize(Vec3TransformNormal(Vec3{0.0f, -1.0f, 0.0f}, rotation));
}

void TNode_DirectionLight::SaveProperties(TSceneWriter& writer)
{
    writer.WriteRotationPart(rotation);
    writer.WriteFloat("R", R);
    writer.WriteFloat("G", G);
    writer.WriteFloat("B", B);
}

void TNode_DirectionLight::LoadProperties(const TSceneElement& properties)
{
    properties.ReadRotationPart(rotation);
    properties.ReadFloat("R", R, TSceneElement::kOptional);
    properties.ReadFloat("G", G, TSceneElement::kOptional);
    properties.ReadFloat("B", B, TSceneElement::kOptional);
    // The rotation just read reaches the world transform through the next updates, which count
    // this value down.
    transformDirty = 2;
}
