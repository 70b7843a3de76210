/*
 * Reads ESA skeletal clips and samples one bone's local matrix at a given time. ReadHeader checks
 * the magic and version and reads the clip length, frame time and bone count. ReadSkeleton walks
 * the same layout but skips over the keys, while LoadFromMemory keeps the keys in bones_.
 * SampleBone takes a key index from KeyPair and derives one fraction from the position keys, or
 * from the rotation keys when there are too few positions. It uses that fraction for both the
 * rotation slerp and the translation lerp. The object, part and vertex queries return fixed
 * values, and FindObject finds nothing.
 */
#include "anim/TESAAnimClip.h"

#include "app/CLog.h"
#include "media/TByteReader.h"

namespace {

// Bytes of one key on disk. Each is given to Count as the size of one record, and ReadSkeleton
// multiplies it by the count to skip a bone's keys.
constexpr size_t kPositionKeySize = 16;
constexpr size_t kRotationKeySize = 20;

Parsed<> ReadHeader(TByteReader& in, int32_t& length, int32_t& frameTime, int32_t& boneCount)
{
    char magic[4] = {};
    uint16_t version = 0;
    in.Bytes(magic, 4);
    in.Get(version);
    // The magic must be exactly "esa" followed by a zero byte, and the version must equal kVersion
    // with no range allowed.
    if (!in.Ok() || magic[0] != 'e' || magic[1] != 's' || magic[2] != 'a' || magic[3] != 0) {
        return Refuse("not an ESA file");
    }
    if (version != TESAAnimClip::kVersion) {
        return RefuseF("version %04X is not supported", unsigned(version));
    }
    in.Get(length);
    in.Get(frameTime);
    // A bone record is at least a terminator, a link and two counts.
    if (!in.Count(boneCount, 13)) {
        return Refuse("the file ends inside its header");
    }
    return {};
}

// Where a sample falls between two keys; equal key times give the later key. Key times come
// from the file and may be any 32-bit values, so their distance is taken in 64 bits.
float Fraction(float time, int32_t from, int32_t to)
{
    // Example: time 15 between keys at 10 and 20 gives (15-10)/10 = 0.5. Keys at 10 and 10 give
    // 1.0. The result is not clamped, so a time before `from` gives a negative fraction.
    return to != from ? (time - float(from)) / float(int64_t(to) - from) : 1.0f;
}

}  // namespace

// Reads only the names and links, so a graph can build its skeleton without loading the keys. A
// bone whose records overrun the data is refused by name.
Parsed<std::vector<TESABoneHeader>> TESAAnimClip::ReadSkeleton(ByteSpan bytes)
{
    std::vector<TESABoneHeader> bones;
    TByteReader in(bytes);
    int32_t length = 0, frameTime = 0, boneCount = 0;
    if (Parsed<> header = ReadHeader(in, length, frameTime, boneCount); !header) {
        return Refuse(header.Reason());
    }
    for (int32_t b = 0; b < boneCount; ++b) {
        TESABoneHeader bone;
        int32_t count = 0;
        in.Text(bone.name);
        in.Get(bone.link);
        // When Count rejects a count the keys are not skipped, and the Ok check below decides
        // whether the bone is reported as cut short.
        if (in.Count(count, kPositionKeySize)) {
            in.Skip(size_t(count) * kPositionKeySize);
        }
        if (in.Count(count, kRotationKeySize)) {
            in.Skip(size_t(count) * kRotationKeySize);
        }
        if (!in.Ok()) {
            return RefuseF("bone %s is cut short", bone.name.c_str());
        }
        bones.push_back(std::move(bone));
    }
    return bones;
}

Parsed<> TESAAnimClip::LoadFromMemory(ByteSpan bytes)
{
    // Cleared before parsing, so a refused load leaves a clip that SampleBone treats as empty and
    // answers with identity.
    loaded_ = false;
    bones_.clear();
    TByteReader in(bytes);
    int32_t boneCount = 0;
    if (Parsed<> header = ReadHeader(in, length_, frameTime_, boneCount); !header) {
        return header;
    }
    // The bone count was already checked by ReadHeader against 13 bytes per bone, so this resize
    // is bounded by the input size.
    bones_.resize(size_t(boneCount));
    for (TESABone& bone : bones_) {
        int32_t count = 0;
        in.Text(bone.name);
        in.Get(bone.link);
        if (in.Count(count, kPositionKeySize)) {
            bone.positions.resize(size_t(count));
            for (TESAPositionKey& key : bone.positions) {
                in.Get(key.time);
                in.Get(key.position);
            }
        }
        if (in.Count(count, kRotationKeySize)) {
            bone.rotations.resize(size_t(count));
            for (TESARotationKey& key : bone.rotations) {
                in.Get(key.time);
                in.Get(key.rotation);
            }
        }
        if (!in.Ok()) {
            // The name is copied first because clearing bones_ destroys the bone whose name goes
            // into the reason.
            std::string name = bone.name;
            bones_.clear();
            return RefuseF("bone %s is cut short", name.c_str());
        }
    }
    loaded_ = true;
    return {};
}

void TESAAnimClip::SampleBone(Matrix& out, float time, int bone) const
{
    // Identity is the answer for an unloaded clip, a bone index out of range, or a bone with no
    // keys at all.
    out = Matrix::Identity();
    if (!loaded_ || bone < 0 || bone >= int(bones_.size())) {
        return;
    }
    const TESABone& b = bones_[size_t(bone)];
    int positionCount = int(b.positions.size());
    int rotationCount = int(b.rotations.size());
    int k = 0;
    // The index counts pairs over the position keys when there are at least two, and over the
    // rotation keys otherwise.
    KeyPair(time, positionCount > 1 ? positionCount : rotationCount, k);
    float f = 0.0f;
    if (positionCount > 1) {
        // Clamped to the last pair. With 5 keys and k = 4, kp is 3, so the pair is keys 3 and 4
        // and a time past the end extrapolates from them.
        int kp = k < positionCount - 1 ? k : positionCount - 2;
        // This fraction, taken from the position times, is reused for the rotations, which relies
        // on both key lists sharing the same frame times.
        f = Fraction(time, b.positions[size_t(kp)].time, b.positions[size_t(kp) + 1].time);
    } else if (rotationCount > 1) {
        int kr = k < rotationCount - 1 ? k : rotationCount - 2;
        f = Fraction(time, b.rotations[size_t(kr)].time, b.rotations[size_t(kr) + 1].time);
    }
    if (rotationCount > 1) {
        int kr = k < rotationCount - 1 ? k : rotationCount - 2;
        out = MatrixRotationQuaternion(
            QuaternionSlerp(b.rotations[size_t(kr)].rotation, b.rotations[size_t(kr) + 1].rotation, f));
    } else if (rotationCount == 1) {
        out = MatrixRotationQuaternion(b.rotations[0].rotation);
    }
    Vec3 translation;
    if (positionCount > 1) {
        int kp = k < positionCount - 1 ? k : positionCount - 2;
        const Vec3& p0 = b.positions[size_t(kp)].position;
        const Vec3& p1 = b.positions[size_t(kp) + 1].position;
        translation = p0 + (p1 - p0) * f;
    } else if (positionCount == 1) {
        translation = b.positions[0].position;
    }
    // The translation goes into row 3, below the rotation, as in a row-vector matrix.
    out(3, 0) = translation.x;
    out(3, 1) = translation.y;
    out(3, 2) = translation.z;
}

// ESA clips have no objects or parts, so position sampling gives the origin.
void TESAAnimClip::SamplePosition(Vec3& out, float, int, int) const { out = Vec3{0.0f, 0.0f, 0.0f}; }

void TESAAnimClip::SampleVertex(Vec3& out, float, int, int, int) const { out = Vec3{0.0f, 1.0f, 0.0f}; }

// Always -1, so no object name ever matches in a skeletal clip.
int TESAAnimClip::FindObject(const std::string&) const { return -1; }

// Example: a technique named "Skin" becomes "Skin_Anim".
void TESAAnimClip::AdjustTechnique(std::string& technique) const { technique += "_Anim"; }
