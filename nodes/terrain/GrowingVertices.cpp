/*
 * Joins several vertex lists into one managed vertex buffer. The buffer is made again only when it
 * does not exist yet or is smaller than the total, so its capacity only grows.
 */
#include "nodes/terrain/GrowingVertices.h"

#include <cstring>

int WriteGrowingVertices(int& buffer, int& capacity, std::initializer_list<const std::vector<StaticVertex>*> lists)
{
    size_t count = 0;
    for (const auto* list : lists) {
        count += list->size();
    }
    if (count == 0) {
        return 0;
    }
    // Capacity 600 with 450 vertices reuses the buffer, and the caller draws 450 / 3 triangles.
    if (buffer < 0 || size_t(capacity) < count) {
        g_BufferManager.CreateVertices(buffer, kStaticVertex, int(count));
        capacity = int(count);
    }
    auto* target = static_cast<StaticVertex*>(g_BufferManager.LockVertices(buffer));
    if (!target) {
        return 0;
    }
    for (const auto* list : lists) {
        if (!list->empty()) {
            std::memcpy(target, list->data(), list->size() * sizeof(StaticVertex));
            target += list->size();
        }
    }
    g_BufferManager.UnlockVertices(buffer);
    return int(count);
}
