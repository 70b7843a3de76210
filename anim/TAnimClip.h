#pragma once
// One recorded motion. Skeletal clips (".esa") hold per-bone position and rotation keys; frame
// clips (".efa") hold, per named object and per part of it, a position and vertex positions
// for every frame. Time is integer milliseconds passed as float.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "math/Matrix.h"
#include "math/Vector.h"
#include "platform/Parsed.h"

class TAnimClip {
public:
    virtual ~TAnimClip() = default;

    virtual void SampleBone(Matrix& out, float time, int bone) const = 0;
    virtual void SamplePosition(Vec3& out, float time, int object, int part) const = 0;
    virtual void SampleVertex(Vec3& out, float time, int object, int part, int vertex) const = 0;
    virtual int FindObject(const std::string& name) const = 0;
    // Without `image` the file working directory + path + name is read; otherwise the bytes are
    // the file. False, with the reason in the log, leaves the clip unloaded.
    bool Load(const std::string& name, const std::string& path, std::optional<ByteSpan> image = std::nullopt);
    // Reads the clip from the bytes of a whole file; a refusal leaves it empty.
    virtual Parsed<> LoadFromMemory(ByteSpan bytes) = 0;
    virtual void AdjustTechnique(std::string& technique) const = 0;

    int Length() const { return length_; }
    int FrameTime() const { return frameTime_; }
    bool Loaded() const { return loaded_; }
    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }

protected:
    // "ESA", "EFA": how the log names a file that is not a clip.
    virtual const char* FormatName() const = 0;
    // Reads the whole file into `bytes`; false when it cannot be opened.
    bool ReadFile(std::string& bytes) const;
    // Index of the key below `time` held so that key k+1 exists, and the fraction toward it.
    void KeyPair(float time, int count, int& k) const;

    std::string name_;
    std::string path_;
    int32_t length_ = 0;
    int32_t frameTime_ = 0;
    bool loaded_ = false;
};
