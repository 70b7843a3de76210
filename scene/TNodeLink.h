#pragma once
// A node that another node or modifier names (the track a follower flies along, the model an
// emitter borrows), found by its exact name in the scene's group of its type. The node found
// is kept only while the groups stay as they were and it still carries that name: a node
// deleted in the editor leaves its groups first, so a link never hands out a node that is gone.

#include <cstdint>

class TNode;

class TNodeLink {
public:
    // The member of `group` named `name`, other than `except`; null when there is none.
    TNode* Resolve(const char* group, const char* name, const TNode* except = nullptr);
    void Forget() { node_ = nullptr; }

private:
    TNode* node_ = nullptr;
    uint64_t generation_ = 0;
};
