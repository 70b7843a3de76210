#pragma once
// Named groups of nodes by kind ("Model", "PointLight", "Triger", …) through which node types
// find each other. Members stay sorted by renderOrder; a group, once created, lives on empty.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class TNode;

struct TTypeGroup {
    std::string name;
    std::list<TNode*> members;
    std::unordered_set<const TNode*> present;
};

class TTypeGroups {
public:
    // After every member with the same or a lower renderOrder; a member joins once.
    void Join(TNode* node, const char* groupName);
    // The others keep their order.
    void Leave(TNode* node, const char* groupName);
    // Exact, case-sensitive name; null when no node ever joined it.
    const TTypeGroup* Get(const char* groupName) const;
    int Count() const { return int(groups_.size()); }
    const TTypeGroup& At(int index) const { return *groups_[size_t(index)]; }
    // Drops these nodes from every group; returns how many memberships went.
    int RemoveNodes(const std::unordered_set<const void*>& nodes);
    // Counts every change of membership, so that a node found in a group can be trusted until
    // the next one (see TNodeLink).
    uint64_t Generation() const { return generation_; }

private:
    TTypeGroup* Find(const char* groupName) const;

    std::vector<std::unique_ptr<TTypeGroup>> groups_;
    uint64_t generation_ = 0;
};
