/*
 * Keeps each named group both as a list sorted by renderOrder, for walking, and as a set, for
 * membership tests. Join, Leave and RemoveNodes update both, and raise generation_ only when a
 * membership actually changes. A group is created by the first Join for its name and is never
 * removed.
 */
#include "scene/TTypeGroups.h"

#include "scene/TNode.h"

TTypeGroup* TTypeGroups::Find(const char* groupName) const
{
    if (!groupName) {
        return nullptr;
    }
    for (const auto& group : groups_) {
        if (group->name == groupName) {
            return group.get();
        }
    }
    return nullptr;
}

void TTypeGroups::Join(TNode* node, const char* groupName)
{
    if (!node || !groupName) {
        return;
    }
    TTypeGroup* group = Find(groupName);
    if (!group) {
        groups_.push_back(std::make_unique<TTypeGroup>());
        group = groups_.back().get();
        group->name = groupName;
    }
    // A repeated Join of the same node changes nothing, not even the generation.
    if (!group->present.insert(node).second) {
        return;
    }
    ++generation_;
    // From the back, since nodes mostly join in ascending order.
    auto position = group->members.end();
    // With members of renderOrder 1, 3, 3, 5, a node of renderOrder 3 steps back past the 5 and
    // stops after the second 3.
    while (position != group->members.begin() && (*std::prev(position))->renderOrder > node->renderOrder) {
        --position;
    }
    group->members.insert(position, node);
}

void TTypeGroups::Leave(TNode* node, const char* groupName)
{
    TTypeGroup* group = Find(groupName);
    if (!group || group->present.erase(node) == 0) {
        return;
    }
    ++generation_;
    for (auto it = group->members.begin(); it != group->members.end(); ++it) {
        if (*it == node) {
            group->members.erase(it);
            return;
        }
    }
}

const TTypeGroup* TTypeGroups::Get(const char* groupName) const { return Find(groupName); }

// Matches by pointer only. Each removed membership adds one to the result and one to the
// generation, so a node in three groups counts three.
int TTypeGroups::RemoveNodes(const std::unordered_set<const void*>& nodes)
{
    int removed = 0;
    for (auto& group : groups_) {
        for (auto it = group->members.begin(); it != group->members.end();) {
            if (nodes.count(*it)) {
                group->present.erase(*it);
                it = group->members.erase(it);
                ++removed;
                ++generation_;
            } else {
                ++it;
            }
        }
    }
    return removed;
}
