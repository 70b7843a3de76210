#pragma once
// The demo that the screen saver plays: its scene file ("Scene.xml" and "Scenes/Demo.xml"), the
// meshes, pictures and sounds the scene uses, and the pictures of the saver shell (clock
// digits, loading screen, dialog bitmaps). Everything is computed, nothing read, so every run
// writes the same bytes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/mesh/TEMDWriter.h"

// Receives one generated file: its path inside the data tree and its bytes. False stops the run.
using DemoSink = std::function<bool(const std::string& relative, const std::vector<uint8_t>& bytes)>;

// `walker` and `flag` are this program's animated meshes; the demo dresses copies of them.
bool WriteDemo(const TEmdFile& walker, const TEmdFile& flag, const DemoSink& write);
