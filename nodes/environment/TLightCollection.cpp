/*
 * Gathers the scene's lights into a fixed-size TLightSet. It takes the colour of the first member
 * of the ambient group, then colour and direction from up to four members of the direction group,
 * in group order. Missing groups leave the set's defaults: no ambient light and zero direction
 * lights.
 */
#include "nodes/environment/TLightCollection.h"

#include "nodes/environment/TNode_AmbientLight.h"
#include "nodes/environment/TNode_DirectionLight.h"
#include "scene/TScene.h"

TLightSet CollectLights(const TScene& scene)
{
    TLightSet set;
    if (const TTypeGroup* ambients = scene.GetGroup(TNode_AmbientLight::kTypeName)) {
        // An ambient group that exists but has no members counts the same as no group, and
        // hasAmbient stays false.
        if (!ambients->members.empty()) {
            const auto* light = static_cast<const TNode_AmbientLight*>(ambients->members.front());
            set.hasAmbient = true;
            set.ambient[0] = light->R;
            set.ambient[1] = light->G;
            set.ambient[2] = light->B;
            // The fourth channel is always 1 here, while the colour channels come straight from
            // the light.
            set.ambient[3] = 1.0f;
        }
    }
    const TTypeGroup* directions = scene.GetGroup(TNode_DirectionLight::kTypeName);
    if (!directions) {
        return set;
    }
    for (const TNode* member : directions->members) {
        // The count is checked before each copy. With six direction lights, the first four fill
        // slots 0 to 3 and the loop stops on the fifth. Later lights are ignored.
        if (set.directionCount == TLightSet::kMaxDirectionLights) {
            break;
        }
        const auto* light = static_cast<const TNode_DirectionLight*>(member);
        // A degenerate rotation yields a zero direction, which is stored as is, so that slot's
        // light contributes nothing.
        const Vec3 d = light->Direction();
        float* colour = set.colours[set.directionCount];
        float* direction = set.directions[set.directionCount];
        colour[0] = light->R;
        colour[1] = light->G;
        colour[2] = light->B;
        direction[0] = d.x;
        direction[1] = d.y;
        direction[2] = d.z;
        ++set.directionCount;
    }
    return set;
}
