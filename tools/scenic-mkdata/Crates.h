#pragma once
// Test crates: one wooden crate per mesh effect, each carrying the texture layers and texture
// coordinate sets its effect reads, spread over every EMD version the engine loads, with their
// pictures and the cube map the reflecting effects sample.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Receives one generated file: its path inside the data tree and its bytes. False stops the run.
using MediaSink = std::function<bool(const std::string& relative, const std::vector<uint8_t>& bytes)>;

// Writes Meshes/crate_*.emd, their pictures and Textures/cubemap.dds; false when a write failed.
bool WriteCrates(const MediaSink& write);
