/*
 * Linear searches over the scene's object list and then its controller list, with no index kept,
 * so their cost grows with the scene. Names are compared without regard to case through
 * scene::EqualsNoCase.
 */
#include "editor/EditorNodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "scene/SceneText.h"
#include "scene/TNode.h"
#include "scene/TScene.h"

TNode* FindNodeById(const TScene& scene, int32_t id)
{
    for (const std::vector<TNode*>* list : {&scene.Objects(), &scene.Controllers()}) {
        for (TNode* node : *list) {
            if (node->Id() == id) {
                return node;
            }
        }
    }
    return nullptr;
}

bool NameTaken(const TScene& scene, const char* name, const TNode* except)
{
    for (const std::vector<TNode*>* list : {&scene.Objects(), &scene.Controllers()}) {
        for (const TNode* node : *list) {
            if (node != except && scene::EqualsNoCase(node->GetName(), name)) {
                return true;
            }
        }
    }
    return false;
}

std::string FreeNodeName(const TScene& scene, const char* typeName)
{
    // With 3 objects and type "Light", the first try is "Light_3", then "Light_4" if that is
    // taken, and so on.
    for (size_t n = scene.Objects().size();; ++n) {
        char name[kNodeNameSize];
        std::snprintf(name, sizeof(name), "%s_%zu", typeName ? typeName : "", n);
        if (!NameTaken(scene, name)) {
            return name;
        }
    }
}

bool RenameNode(const TScene& scene, TNode& node, const std::string& newName)
{
    // The size limit leaves room for the terminator in kNodeNameSize. The exact-match check makes
    // an unchanged name return false, while a change only of case passes, because NameTaken skips
    // the node itself.
    if (newName.empty() || newName.size() >= size_t(kNodeNameSize) || newName == node.GetName() ||
        NameTaken(scene, newName.c_str(), &node)) {
        return false;
    }
    node.SetName(newName.c_str());
    return true;
}

bool InScene(const TScene& scene, const TNode* node)
{
    for (const std::vector<TNode*>* list : {&scene.Objects(), &scene.Controllers()}) {
        // Matching is by address only; the node is not dereferenced.
        if (std::find(list->begin(), list->end(), node) != list->end()) {
            return true;
        }
    }
    return false;
}
