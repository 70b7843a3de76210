/*
 * Implements the ambient light: a grey default colour, copying of that colour, and saving and
 * loading of its three channels.
 */
#include "nodes/environment/TNode_AmbientLight.h"

#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

// The ambient light starts at a dim grey of 0.2 per channel instead of the base class's full
// white.
TNode_AmbientLight::TNode_AmbientLight() { R = G = B = 0.2f; }

TNode* TNode_AmbientLight::Create() { return new TNode_AmbientLight(); }

void TNode_AmbientLight::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_AmbientLight&>(source);
    auto& to = static_cast<TNode_AmbientLight&>(target);
    to.R = from.R;
    to.G = from.G;
    to.B = from.B;
}

void TNode_AmbientLight::SaveProperties(TSceneWriter& writer)
{
    writer.WriteFloat("R", R);
    writer.WriteFloat("G", G);
    writer.WriteFloat("B", B);
}

void TNode_AmbientLight::LoadProperties(const TSceneElement& properties)
{
    // Each channel is optional. A file missing "G" keeps whatever G held before, 0.2 for a newly
    // made light.
    properties.ReadFloat("R", R, TSceneElement::kOptional);
    properties.ReadFloat("G", G, TSceneElement::kOptional);
    properties.ReadFloat("B", B, TSceneElement::kOptional);
}
