/*
 * Keeps draw entries in a map of layers ordered by key. Each layer has a list that fixes drawing
 * order and a set of its objects, so duplicate and membership checks avoid walking the list.
 * Register, Unregister and RemoveObjects change the set and the list together.
 */
#include "scene/TDrawLayers.h"

void TDrawLayers::Register(void* object, TNodeDrawFn nodeDraw, TGfxDrawFn gfxDraw, int32_t key)
{
    // Refused when the object is null or when both or neither callbacks are given.
    if (!object || (nodeDraw == nullptr) == (gfxDraw == nullptr)) {
        return;
    }
    TDrawLayer& layer = layers_[key];
    layer.key = key;
    if (!layer.present.insert(object).second) {
        return;
    }
    layer.entries.push_back({object, nodeDraw, gfxDraw});
}

void TDrawLayers::Unregister(void* object, TNodeDrawFn nodeDraw, TGfxDrawFn gfxDraw)
{
    for (auto& [key, layer] : layers_) {
        // Layers without the object are skipped without scanning their lists.
        if (!layer.present.count(object)) {
            continue;
        }
        for (auto it = layer.entries.begin(); it != layer.entries.end(); ++it) {
            if (it->object == object && it->nodeDraw == nodeDraw && it->gfxDraw == gfxDraw) {
                layer.entries.erase(it);
                layer.present.erase(object);
                return;
            }
        }
    }
}

int TDrawLayers::EntryCount() const
{
    int count = 0;
    for (const auto& [key, layer] : layers_) {
        count += int(layer.entries.size());
    }
    return count;
}

int TDrawLayers::RemoveObjects(const std::unordered_set<const void*>& objects)
{
    int removed = 0;
    for (auto& [key, layer] : layers_) {
        for (auto it = layer.entries.begin(); it != layer.entries.end();) {
            if (objects.count(it->object)) {
                layer.present.erase(it->object);
                it = layer.entries.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
    }
    return removed;
}
