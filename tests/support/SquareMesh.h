#pragma once
// A 4 x 4 square facing -Z at the origin, textured all over with "grey.png": the simplest model
// image tests put in front of a camera.

#include "media/mesh/TEMDWriter.h"

inline TEmdFile SquareMesh()
{
    TEmdFile file;
    file.version = 0x0306;
    file.materials.push_back({1, 1, {"grey.png"}});
    TEmdFileObject object;
    object.name = "Square";
    const float corners[4][2] = {{-2, -2}, {-2, 2}, {2, 2}, {2, -2}};
    for (const auto& corner : corners) {
        TEmdVertex v;
        v.position = Vec3{corner[0], corner[1], 0.0f};
        v.normals = {Vec3{0, 0, -1}};
        v.uvs = {{Vec2{corner[0] * 0.25f + 0.5f, corner[1] * 0.25f + 0.5f}}};
        v.weights = {{0, 1.0f}};
        object.vertices.push_back(v);
    }
    object.groups.push_back({0, {0, 1, 2, 0, 2, 3}, {0, 0, 0, 0, 0, 0}, {{0, 0, 0, 0, 0, 0}}});
    file.objects.push_back(object);
    return file;
}
