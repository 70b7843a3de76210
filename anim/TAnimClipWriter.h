#pragma once
// Writes ESA and EFA clips: the model converter's output and the clips generators and tests make.

#include <cstdint>
#include <string>
#include <vector>

#include "anim/TEFAAnimClip.h"
#include "anim/TESAAnimClip.h"

std::vector<uint8_t> WriteEsa(int32_t length, int32_t frameTime, const std::vector<TESABone>& bones);
std::vector<uint8_t> WriteEfa(int32_t length, int32_t frameTime, const std::vector<TEFAObject>& objects);
bool WriteBytesFile(const std::vector<uint8_t>& bytes, const std::string& path);
