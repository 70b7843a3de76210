#pragma once
// Frame clip (".efa"): per named object and per part of it, the part's position and the
// positions of its vertices for every frame. A mesh addresses parts by its source vertices.

#include <vector>

#include "anim/TAnimClip.h"

struct TEFAFrame {
    Vec3 position;
    int32_t time = 0;
    std::vector<Vec3> vertices;
};

struct TEFAPart {
    std::vector<TEFAFrame> frames;
};

struct TEFAObject {
    std::string name;
    std::vector<TEFAPart> parts;
};

class TEFAAnimClip : public TAnimClip {
public:
    static constexpr uint16_t kVersion = 0x0306;

    void SampleBone(Matrix& out, float time, int bone) const override;
    void SamplePosition(Vec3& out, float time, int object, int part) const override;
    void SampleVertex(Vec3& out, float time, int object, int part, int vertex) const override;
    int FindObject(const std::string& name) const override;
    void AdjustTechnique(std::string& technique) const override;

    Parsed<> LoadFromMemory(ByteSpan bytes) override;
    const std::vector<TEFAObject>& Objects() const { return objects_; }

protected:
    const char* FormatName() const override { return "EFA"; }

private:
    const TEFAPart* Part(int object, int part) const;

    std::vector<TEFAObject> objects_;
};
