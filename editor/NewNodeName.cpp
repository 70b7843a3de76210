/*
 * Builds a name for a new node from its type and a number, checking every object and controller of
 * the scene without regard to letter case until the name is free.
 */
#include "editor/NewNodeName.h"

#include <vector>

#include "scene/SceneText.h"
#include "scene/TScene.h"

namespace {

bool NameInUse(const TScene& scene, const std::string& name)
{
    for (const std::vector<TNode*>* list : {&scene.Objects(), &scene.Controllers()}) {
        for (const TNode* node : *list) {
            if (scene::EqualsNoCase(node->GetName(), name.c_str())) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::string NewNodeName(const TScene& scene, const char* typeName)
{
    const std::string base = std::string(typeName ? typeName : "") + "_";
    // Example: with three objects and "Model_3" already taken, "Model_4" is tried next.
    size_t number = scene.Objects().size();
    std::string name = base + std::to_string(number);
    while (NameInUse(scene, name)) {
        name = base + std::to_string(++number);
    }
    return name;
}
