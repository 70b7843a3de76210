#pragma once
// Skeletal clip (".esa"): per bone, position keys and rotation keys, one of each per frame time.

#include <vector>

#include "anim/TAnimClip.h"
#include "math/Quaternion.h"

struct TESAPositionKey {
    int32_t time = 0;
    Vec3 position;
};

struct TESARotationKey {
    int32_t time = 0;
    Quaternion rotation;
};

struct TESABone {
    std::string name;
    int32_t link = -1;
    std::vector<TESAPositionKey> positions;
    std::vector<TESARotationKey> rotations;
};

// Name and parent of a bone, as a graph reads them to build its skeleton.
struct TESABoneHeader {
    std::string name;
    int32_t link = -1;
};

class TESAAnimClip : public TAnimClip {
public:
    static constexpr uint16_t kVersion = 0x0303;

    void SampleBone(Matrix& out, float time, int bone) const override;
    void SamplePosition(Vec3& out, float time, int object, int part) const override;
    void SampleVertex(Vec3& out, float time, int object, int part, int vertex) const override;
    int FindObject(const std::string& name) const override;
    void AdjustTechnique(std::string& technique) const override;

    Parsed<> LoadFromMemory(ByteSpan bytes) override;
    const std::vector<TESABone>& Bones() const { return bones_; }

    // The bone names and links of an ESA file, keys read past. False on a damaged header.
    static Parsed<std::vector<TESABoneHeader>> ReadSkeleton(ByteSpan bytes);

protected:
    const char* FormatName() const override { return "ESA"; }

private:
    std::vector<TESABone> bones_;
};
