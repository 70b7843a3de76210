/*
 * Caches one resolved node per link, keyed by the scene groups' generation. Otherwise it scans the
 * named group in order for the first member with exactly that name.
 */
#include "scene/TNodeLink.h"

#include <cstring>

#include "scene/TNode.h"
#include "scene/TScene.h"

TNode* TNodeLink::Resolve(const char* group, const char* name, const TNode* except)
{
    const uint64_t generation = g_Scene.Groups().Generation();
    if (!name || !name[0]) {
        node_ = nullptr;
        return nullptr;
    }
    // A cache hit needs the same generation and the node still carrying the name.
    if (node_ && generation_ == generation && node_ != except && std::strcmp(node_->GetName(), name) == 0) {
        return node_;
    }
    node_ = nullptr;
    generation_ = generation;
    if (const TTypeGroup* members = g_Scene.GetGroup(group)) {
        for (TNode* node : members->members) {
            if (node != except && std::strcmp(node->GetName(), name) == 0) {
                node_ = node;
                break;
            }
        }
    }
    return node_;
}
