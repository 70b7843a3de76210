#pragma once
// EMD files built in memory for the mesh tests.

#include "media/mesh/TEMDWriter.h"

namespace emdtest {

// A cube of 8 source vertices, each with three normals and three uv pairs; every corner of the
// six faces picks the normal and uv of its face's axis, so each vertex is used with three keys.
inline TEmdFile Cube(uint16_t version = 0x0306)
{
    TEmdFile file;
    file.version = version;
    file.materials.push_back({1, 0, {"crate.png", "light.png"}});
    TEmdFileObject object;
    object.name = "Box";
    for (int i = 0; i < 8; ++i) {
        TEmdVertex v;
        v.position = Vec3{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 3.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
        float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f, sz = (i & 4) ? 1.0f : -1.0f;
        v.normals = {Vec3{sx, 0, 0}, Vec3{0, sy, 0}, Vec3{0, 0, sz}};
        v.uvs = {{Vec2{0.0f, float(i)}, Vec2{0.5f, float(i)}, Vec2{1.0f, float(i)}}};
        v.weights = {{0, 1.0f}};
        object.vertices.push_back(v);
    }
    TEmdFileGroup group;
    group.material = 0;
    group.uvIndices.resize(1);
    // Per axis a, the two faces at -1 and +1.
    for (int axis = 0; axis < 3; ++axis) {
        int bit = 1 << axis;
        int u = 1 << ((axis + 1) % 3), w = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            int b = side ? bit : 0;
            int quad[4] = {b, b | u, b | u | w, b | w};
            int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k : order) {
                group.vertexIndices.push_back(quad[k]);
                group.normalIndices.push_back(axis);
                group.uvIndices[0].push_back(axis);
            }
        }
    }
    object.groups.push_back(group);
    file.objects.push_back(object);
    return file;
}

}  // namespace emdtest
