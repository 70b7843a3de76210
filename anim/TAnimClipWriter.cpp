/*
 * Serializes skeletal and frame clips into byte vectors: a four-byte magic, the clip class's
 * version, length, frame time and a record count, then per record a name, counts and keys. For
 * frame clips this is the order TEFAAnimClip reads back, and a helper writes the bytes to a file.
 */
#include "anim/TAnimClipWriter.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace {

template <class T>
void Put(std::vector<uint8_t>& out, const T& value)
{
    // Copies the value's raw bytes, so the output has the host's byte order and the type's
    // in-memory size.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

void Text(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    // The zero terminator ends each name in the file.
    out.push_back(0);
}

}  // namespace

std::vector<uint8_t> WriteEsa(int32_t length, int32_t frameTime, const std::vector<TESABone>& bones)
{
    std::vector<uint8_t> out = {'e', 's', 'a', 0};
    Put(out, TESAAnimClip::kVersion);
    Put(out, length);
    Put(out, frameTime);
    Put(out, int32_t(bones.size()));
    for (const TESABone& bone : bones) {
        Text(out, bone.name);
        Put(out, bone.link);
        Put(out, int32_t(bone.positions.size()));
        for (const TESAPositionKey& key : bone.positions) {
            Put(out, key.time);
            Put(out, key.position);
        }
        Put(out, int32_t(bone.rotations.size()));
        for (const TESARotationKey& key : bone.rotations) {
            Put(out, key.time);
            Put(out, key.rotation);
        }
    }
    return out;
}

std::vector<uint8_t> WriteEfa(int32_t length, int32_t frameTime, const std::vector<TEFAObject>& objects)
{
    std::vector<uint8_t> out = {'e', 'f', 'a', 0};
    Put(out, TEFAAnimClip::kVersion);
    Put(out, length);
    Put(out, frameTime);
    Put(out, int32_t(objects.size()));
    for (const TEFAObject& object : objects) {
        Text(out, object.name);
        Put(out, int32_t(object.parts.size()));
        for (const TEFAPart& part : object.parts) {
            // The first frame fixes the part's vertex count, since the file stores one count per
            // part.
            int32_t vertexCount = part.frames.empty() ? 0 : int32_t(part.frames[0].vertices.size());
            Put(out, int32_t(part.frames.size()));
            Put(out, vertexCount);
            for (const TEFAFrame& frame : part.frames) {
                Put(out, frame.position);
                Put(out, frame.time);
                for (int32_t v = 0; v < vertexCount; ++v) {
                    // A frame with fewer vertices is padded with zero vectors and extra ones are
                    // dropped, so every frame has exactly vertexCount entries.
                    Put(out, v < int32_t(frame.vertices.size()) ? frame.vertices[size_t(v)] : Vec3{});
                }
            }
        }
    }
    return out;
}

bool WriteBytesFile(const std::vector<uint8_t>& bytes, const std::string& path)
{
    return platform::WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()));
}
