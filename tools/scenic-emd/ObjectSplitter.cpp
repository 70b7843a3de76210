/*
 * Counts and bounds the distinct corner choices, or GPU vertices, of a converted object.
 * GpuVertexCount gathers every corner's CornerKey into a set. Split returns the object untouched
 * when that count fits. Otherwise it walks every group's faces in order and greedily fills Piece
 * objects, opening a new piece whenever a face's unseen keys would push the current one past the
 * limit. Each Piece remaps source vertices and groups to its own indices, copying a vertex the
 * first time one of its faces uses it.
 */
#include "tools/scenic-emd/ObjectSplitter.h"

#include <array>
#include <map>
#include <set>
#include <string>

namespace {

// What makes a GPU vertex: the source vertex and the normal and coordinates of channels 0 and 1
// its corner picks (-1 where the group has no such channel).
using CornerKey = std::array<int32_t, 4>;

CornerKey KeyOf(const TEmdFileGroup& group, size_t corner)
{
    // A channel the group lacks yields -1, so keys from groups with one and with two coordinate
    // channels stay comparable.
    auto uv = [&](size_t channel) { return channel < group.uvIndices.size() ? group.uvIndices[channel][corner] : -1; };
    return {group.vertexIndices[corner], group.normalIndices[corner], uv(0), uv(1)};
}

struct Piece {
    TEmdFileObject object;
    std::map<int32_t, int32_t> vertexMap;  // source vertex -> piece vertex
    std::map<size_t, size_t> groupMap;     // source group -> piece group
    std::set<CornerKey> keys;

    size_t NewKeys(const TEmdFileGroup& group, size_t face) const
    {
        // A set, not a counter: two corners of one face that share a key, for example the same
        // vertex with the same normal and coordinates, add one key, not two.
        std::set<CornerKey> fresh;
        for (size_t k = 0; k < 3; ++k) {
            const CornerKey key = KeyOf(group, 3 * face + k);
            if (!keys.count(key)) {
                fresh.insert(key);
            }
        }
        return fresh.size();
    }

    void AddFace(const TEmdFileObject& source, size_t groupIndex, size_t face)
    {
        const TEmdFileGroup& group = source.groups[groupIndex];
        // The index offered is the piece's group count before any push, which is exactly where the
        // copy lands; an existing entry leaves it unchanged.
        auto [found, added] = groupMap.emplace(groupIndex, object.groups.size());
        if (added) {
            TEmdFileGroup copy;
            copy.material = group.material;
            // Only the channel count is copied here; the index lists fill as faces arrive.
            copy.uvIndices.resize(group.uvIndices.size());
            object.groups.push_back(copy);
        }
        TEmdFileGroup& target = object.groups[found->second];
        for (size_t corner = 3 * face; corner < 3 * face + 3; ++corner) {
            const int32_t vertex = group.vertexIndices[corner];
            // A source vertex is copied once per piece, weights included; later corners reuse its
            // new index.
            auto [mapped, isNew] = vertexMap.emplace(vertex, int32_t(object.vertices.size()));
            if (isNew) {
                object.vertices.push_back(source.vertices[size_t(vertex)]);
            }
            keys.insert(KeyOf(group, corner));
            target.vertexIndices.push_back(mapped->second);
            // Normal and coordinate indices stay as they are, because they index arrays inside the
            // copied vertex itself.
            target.normalIndices.push_back(group.normalIndices[corner]);
            for (size_t c = 0; c < group.uvIndices.size(); ++c) {
                target.uvIndices[c].push_back(group.uvIndices[c][corner]);
            }
        }
    }
};

}  // namespace

size_t ObjectSplitter::GpuVertexCount(const TEmdFileObject& object)
{
    std::set<CornerKey> keys;
    for (const TEmdFileGroup& group : object.groups) {
        for (size_t corner = 0; corner < group.vertexIndices.size(); ++corner) {
            keys.insert(KeyOf(group, corner));
        }
    }
    return keys.size();
}

std::vector<TEmdFileObject> ObjectSplitter::Split(const TEmdFileObject& object) const
{
    if (GpuVertexCount(object) <= maxGpuVertices_) {
        return {object};
    }
    std::vector<Piece> pieces(1);
    for (size_t g = 0; g < object.groups.size(); ++g) {
        const size_t faces = object.groups[g].vertexIndices.size() / 3;
        for (size_t f = 0; f < faces; ++f) {
            // The test runs before the face is added, so a face is never cut. A face adds at most
            // three keys, so any limit of three or more lets a fresh piece take its first face.
            if (pieces.back().keys.size() + pieces.back().NewKeys(object.groups[g], f) > maxGpuVertices_) {
                pieces.emplace_back();
            }
            pieces.back().AddFace(object, g, f);
        }
    }
    std::vector<TEmdFileObject> out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // For an object named "Wheel" cut into three pieces, the names are "Wheel", "Wheel_2" and
        // "Wheel_3".
        pieces[i].object.name = i == 0 ? object.name : object.name + "_" + std::to_string(i + 1);
        out.push_back(std::move(pieces[i].object));
    }
    return out;
}
