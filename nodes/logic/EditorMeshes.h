#pragma once
// The editor's marker meshes for nodes that have no look of their own while playing: cameras,
// tracks, speakers, emitters and lights ("camera.EMD", "speaker.EMD", "arrow.EMD", "fonar.EMD",
// "Lamp.EMD" and "Sphere.emd" of "Data/Editor/Meshes/"), drawn with the given world matrix when a
// device exists. Loaded through the mesh cache the first time one is needed; while a file is
// missing, a line drawing of the same shape stands in for it.

#include "math/Matrix.h"
#include "math/Vector.h"

class TEMDMesh;

enum class EditorMesh { kCamera, kSpeaker, kArrow, kLantern, kBulb, kSphere };

void DrawEditorMesh(EditorMesh mesh, const Matrix& world);
// The mesh file itself (shared: set its placement right before drawing), or null when missing.
TEMDMesh* EditorMeshFile(EditorMesh mesh);
// A node's bounds (offsets from `position`: maxX, minX, maxY, minY, maxZ, minZ) around the
// marker placed by `world`.
void EditorMeshBounds(EditorMesh mesh, const Matrix& world, const Vec3& position, float bounds[6]);
