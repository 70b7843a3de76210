#pragma once
// Small clips and projects built in memory for the animation tests.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/TAnimClipWriter.h"
#include "math/Matrix.h"

namespace animtest {

// A skeletal clip whose bones all hold keys every `frameTime` ms, key k translating by
// (k, bone, 0) and turning about y by k * 10 degrees.
inline std::vector<TESABone> RampBones(int boneCount, int keyCount, int frameTime)
{
    std::vector<TESABone> bones(static_cast<size_t>(boneCount));
    for (int b = 0; b < boneCount; ++b) {
        bones[size_t(b)].name = "bone" + std::to_string(b);
        bones[size_t(b)].link = b - 1;
        for (int k = 0; k < keyCount; ++k) {
            bones[size_t(b)].positions.push_back({k * frameTime, Vec3{float(k), float(b), 0.0f}});
            bones[size_t(b)].rotations.push_back(
                {k * frameTime, QuaternionRotationAxis(Vec3{0, 1, 0}, float(k) * 10.0f * 0.017453292f)});
        }
    }
    return bones;
}

inline std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A file below the working directory, with its folders.
inline void WriteFile(const std::string& name, const std::string& contents)
{
    std::filesystem::path path(name);
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream(name, std::ios::binary) << contents;
}

inline bool Near(const Matrix& a, const Matrix& b, float tolerance = 1e-4f)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (std::abs(a(r, c) - b(r, c)) > tolerance) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace animtest
