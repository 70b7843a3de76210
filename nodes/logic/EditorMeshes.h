#pragma once
// The editor's marker meshes for nodes that have no look of their own while playing: cameras,
// tracks, speakers and emitters ("camera.EMD", "speaker.EMD" and "arrow.EMD" of
// "Data/Editor/Meshes/"), drawn with the
// given world matrix when a device exists. Loaded through the mesh cache the first time one is
// drawn; while a file is missing, a line drawing of the same shape stands in for it.

#include "math/Matrix.h"

enum class EditorMesh { kCamera, kSpeaker, kArrow };

void DrawEditorMesh(EditorMesh mesh, const Matrix& world);
