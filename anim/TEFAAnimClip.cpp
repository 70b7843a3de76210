/*
 * Parses frame clips from a byte image and samples them: each object holds parts, each part a list
 * of frames with a position, a time and a fixed number of vertices. LoadFromMemory checks the
 * header and every count against the bytes left before allocating, and Part hands the samplers
 * only parts with at least one frame, which they interpolate linearly between the two frames
 * KeyPair picks. Skeletal queries return identity and the technique is left unchanged.
 */
#include "anim/TEFAAnimClip.h"

#include <strings.h>

#include "app/CLog.h"
#include "media/TByteReader.h"

namespace {

// Where a sample falls between two frames; equal frame times give the later frame. Frame times
// come from the file and may be any 32-bit values, so their distance is taken in 64 bits.
float KeyFraction(float time, int32_t from, int32_t to)
{
    // E.g. frames at 100 and 200 ms sampled at 150 give 0.5.
    return to != from ? (time - float(from)) / float(int64_t(to) - from) : 1.0f;
}

}  // namespace

Parsed<> TEFAAnimClip::LoadFromMemory(ByteSpan bytes)
{
    // Reset first so a refused image leaves no objects and an unloaded clip.
    loaded_ = false;
    objects_.clear();
    TByteReader in(bytes);
    char magic[4] = {};
    uint16_t version = 0;
    in.Bytes(magic, 4);
    in.Get(version);
    if (!in.Ok() || magic[0] != 'e' || magic[1] != 'f' || magic[2] != 'a' || magic[3] != 0) {
        return Refuse("not an EFA file");
    }
    // Only the exact version is read; any other is refused.
    if (version != kVersion) {
        return RefuseF("version %04X is not supported", unsigned(version));
    }
    int32_t objectCount = 0;
    in.Get(length_);
    in.Get(frameTime_);
    // An object record is at least a terminator and a part count.
    if (!in.Count(objectCount, 5)) {
        return Refuse("the file ends inside its header");
    }
    objects_.resize(size_t(objectCount));
    for (TEFAObject& object : objects_) {
        int32_t partCount = 0;
        in.Text(object.name);
        // A failed part count leaves the object with no parts, and the Ok check below refuses the
        // file.
        in.Count(partCount, 8);
        object.parts.resize(size_t(in.Ok() ? partCount : 0));
        for (TEFAPart& part : object.parts) {
            int32_t frameCount = 0, vertexCount = 0;
            in.Get(frameCount);
            if (!in.Count(vertexCount, 0) || frameCount < 0 ||
                uint64_t(frameCount) * (16 + uint64_t(vertexCount) * 12) > in.Remaining()) {
                in.Fail();
                break;
            }
            part.frames.resize(size_t(frameCount));
            for (TEFAFrame& frame : part.frames) {
                in.Get(frame.position);
                in.Get(frame.time);
                frame.vertices.resize(size_t(vertexCount));
                in.Bytes(frame.vertices.data(), size_t(vertexCount) * sizeof(Vec3));
            }
        }
        if (!in.Ok()) {
            // The name is copied before objects_ is cleared, since object refers into it.
            std::string name = object.name;
            objects_.clear();
            return RefuseF("object %s is cut short", name.c_str());
        }
    }
    loaded_ = true;
    return {};
}

const TEFAPart* TEFAAnimClip::Part(int object, int part) const
{
    if (!loaded_ || object < 0 || object >= int(objects_.size())) {
        return nullptr;
    }
    const TEFAObject& o = objects_[size_t(object)];
    // Parts without frames are refused here, so callers may read frames[0].
    if (part < 0 || part >= int(o.parts.size()) || o.parts[size_t(part)].frames.empty()) {
        return nullptr;
    }
    return &o.parts[size_t(part)];
}

void TEFAAnimClip::SampleBone(Matrix& out, float, int) const { out = Matrix::Identity(); }

void TEFAAnimClip::SamplePosition(Vec3& out, float time, int object, int part) const
{
    out = Vec3{0.0f, 0.0f, 0.0f};
    const TEFAPart* p = Part(object, part);
    if (!p) {
        return;
    }
    // One frame has no pair to interpolate, so it is returned as is.
    if (p->frames.size() == 1) {
        out = p->frames[0].position;
        return;
    }
    int k = 0;
    KeyPair(time, int(p->frames.size()), k);
    const TEFAFrame& a = p->frames[size_t(k)];
    const TEFAFrame& b = p->frames[size_t(k) + 1];
    float f = KeyFraction(time, a.time, b.time);
    out = a.position + (b.position - a.position) * f;
}

void TEFAAnimClip::SampleVertex(Vec3& out, float time, int object, int part, int vertex) const
{
    // A missing part or vertex leaves (0, 1, 0) in out.
    out = Vec3{0.0f, 1.0f, 0.0f};
    const TEFAPart* p = Part(object, part);
    if (!p || vertex < 0 || vertex >= int(p->frames[0].vertices.size())) {
        return;
    }
    if (p->frames.size() == 1) {
        out = p->frames[0].vertices[size_t(vertex)];
        return;
    }
    int k = 0;
    KeyPair(time, int(p->frames.size()), k);
    const TEFAFrame& a = p->frames[size_t(k)];
    const TEFAFrame& b = p->frames[size_t(k) + 1];
    float f = KeyFraction(time, a.time, b.time);
    out = a.vertices[size_t(vertex)] + (b.vertices[size_t(vertex)] - a.vertices[size_t(vertex)]) * f;
}

int TEFAAnimClip::FindObject(const std::string& name) const
{
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (strcasecmp(objects_[i].name.c_str(), name.c_str()) == 0) {
            return int(i);
        }
    }
    return -1;
}

void TEFAAnimClip::AdjustTechnique(std::string&) const {}
