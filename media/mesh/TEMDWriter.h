#pragma once
// Writes EMD files: the model converter's output and the meshes the generators and tests make.

#include <cstdint>
#include <string>
#include <vector>

#include "math/Quaternion.h"
#include "media/mesh/TEMDMesh.h"

struct TEmdFileMaterial {
    int32_t wrapU = 1;
    int32_t wrapV = 1;
    std::vector<std::string> textures;  // versions below 0x0305 write exactly two names
};

struct TEmdFileBone {
    std::string name;
    int32_t parent = -1;
    Quaternion rotation;
    Vec3 translation;
};

struct TEmdFileAttachPoint {
    std::string name;
    int32_t parentBone = -1;
    Quaternion rotation;
    Vec3 translation;
};

struct TEmdFileGroup {
    int32_t material = -1;
    // Three entries per face each.
    std::vector<int32_t> vertexIndices;
    std::vector<int32_t> normalIndices;
    std::vector<std::vector<int32_t>> uvIndices;  // per channel
};

struct TEmdFileObject {
    std::string name;
    std::vector<TEmdVertex> vertices;
    std::vector<TEmdFileGroup> groups;
};

struct TEmdFile {
    uint16_t version = 0x0306;
    std::vector<TEmdFileMaterial> materials;
    std::vector<TEmdFileBone> bones;
    std::vector<TEmdFileAttachPoint> attachPoints;  // written by version 0x0306 only
    std::vector<TEmdFileObject> objects;
};

std::vector<uint8_t> WriteEmd(const TEmdFile& file);
bool WriteEmdFile(const TEmdFile& file, const std::string& path);
