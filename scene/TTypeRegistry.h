#pragma once
// The two registries of types: node descriptors and modifier descriptors, each in registration
// order, which is also the order of the editor's create-node buttons and of type indices.

#include <memory>
#include <vector>

#include "scene/TNode_Desc.h"
#include "scene/TNode_GFX_Desc.h"

class TNode;
class TNode_GFX;

class TTypeRegistry {
public:
    static constexpr int kCapacity = 100;

    // Appends a descriptor; refused (false, descriptor dropped) when the registry is full or
    // the descriptor is null.
    bool AddNodeDesc(std::unique_ptr<TNode_Desc> desc);
    bool AddGfxDesc(std::unique_ptr<TNode_GFX_Desc> desc);

    // Exact, case-sensitive type names; the first match wins.
    TNode_Desc* FindNodeDesc(const char* typeName) const;
    TNode* CreateNode(const char* typeName) const;
    int NodeDescCount() const { return int(nodes_.size()); }
    TNode_Desc* NodeDescAt(int index) const;

    TNode_GFX_Desc* FindGfxDesc(const char* typeName) const;
    TNode_GFX* CreateGfx(const char* typeName) const;
    int GfxDescCount() const { return int(gfx_.size()); }
    TNode_GFX_Desc* GfxDescAt(int index) const;
    const char* GfxTypeName(int index) const;

    // Whether a modifier of type `gfxTypeName` may be attached to a node of type `nodeTypeName`.
    bool CanAttach(const char* nodeTypeName, const char* gfxTypeName) const;
    // The node's descriptor's Clone, with the copy's transform marked dirty; null when the node
    // has no descriptor or its type cannot be created.
    TNode* CloneNode(const TNode* node) const;

private:
    std::vector<std::unique_ptr<TNode_Desc>> nodes_;
    std::vector<std::unique_ptr<TNode_GFX_Desc>> gfx_;
};

// Registers the descriptors of every node and modifier type of the engine, in the fixed order
// that gives each its index. Does nothing on a registry that already holds node types.
void RegisterAllTypes(TTypeRegistry& registry);

extern TTypeRegistry g_TypeRegistry;
