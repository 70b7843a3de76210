#pragma once
// The demo scene file, written as "Scene.xml" (what the saver plays) and "Scenes/Demo.xml".

#include <vector>

#include "tools/scenic-mkdata/DemoData.h"
#include "tools/scenic-mkdata/DemoMeshes.h"

// `meshes` are the garden's meshes: the scene places them by their bounds.
bool WriteDemoScene(const std::vector<DemoMesh>& meshes, const DemoSink& write);
