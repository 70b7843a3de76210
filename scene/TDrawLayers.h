#pragma once
// The scene's drawing order: layers by ascending key, each a list of draw callbacks in
// registration order. Node types register a node callback, modifier types a modifier callback.

#include <cstdint>
#include <list>
#include <map>
#include <unordered_set>

class TNode;
class TNode_GFX;

using TNodeDrawFn = void (*)(TNode* node);
using TGfxDrawFn = void (*)(TNode_GFX* modifier);

struct TDrawEntry {
    void* object = nullptr;
    TNodeDrawFn nodeDraw = nullptr;
    TGfxDrawFn gfxDraw = nullptr;
};

struct TDrawLayer {
    int32_t key = 0;
    std::list<TDrawEntry> entries;
    std::unordered_set<const void*> present;
};

class TDrawLayers {
public:
    // Exactly one of the two functions must be given; an object is registered once per layer.
    void Register(void* object, TNodeDrawFn nodeDraw, TGfxDrawFn gfxDraw, int32_t key);
    // Removes the first entry with exactly these three values, in key order.
    void Unregister(void* object, TNodeDrawFn nodeDraw, TGfxDrawFn gfxDraw);
    const std::map<int32_t, TDrawLayer>& Layers() const { return layers_; }
    int EntryCount() const;
    // Drops every entry of these objects; returns how many went.
    int RemoveObjects(const std::unordered_set<const void*>& objects);

private:
    std::map<int32_t, TDrawLayer> layers_;
};
