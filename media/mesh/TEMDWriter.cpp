/*
 * Serializes a TEmdFile into one byte vector, and WriteEmdFile passes that image to
 * platform::WriteFileAtomically. WriteEmd writes, in order, a header, the materials, the bones,
 * the attach points and the objects with their vertices and face groups. The version decides which
 * fields and paddings appear. Every byte goes through Out, which only appends raw object bytes,
 * zero-terminated strings and runs of zeros, so values land in host byte order at exactly the size
 * of their type.
 */
#include "media/mesh/TEMDWriter.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace {

// Keeps a reference to the caller's vector, which must outlive it.
class Out {
public:
    explicit Out(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    template <class T>
    void Put(const T& value)
    {
        // Copies the whole object representation, including padding bytes if the type has any.
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes_.insert(bytes_.end(), p, p + sizeof(T));
    }
    void Text(const std::string& text)
    {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.push_back(0);
    }
    void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }

private:
    std::vector<uint8_t>& bytes_;
};

// Before 0x0303 each (bone, weight) pair is followed by 12 zero bytes, so three weights at 0x0302
// add 36.
void PutWeights(Out& out, uint16_t version, const TEmdVertex& vertex)
{
    for (const auto& [bone, weight] : vertex.weights) {
        out.Put(bone);
        out.Put(weight);
        if (version < 0x0303) {
            out.Zeros(12);
        }
    }
}

}  // namespace

std::vector<uint8_t> WriteEmd(const TEmdFile& file)
{
    std::vector<uint8_t> bytes;
    Out out(bytes);
    const uint16_t version = file.version;
    // Header: four magic bytes, the version, the material count narrowed to 16 bits, then two zero
    // bytes.
    out.Put(std::array<char, 4>{'e', 'm', 'd', 0});
    out.Put(version);
    out.Put(uint16_t(file.materials.size()));
    out.Zeros(2);
    for (const TEmdFileMaterial& material : file.materials) {
        // Old materials open with 40 zero bytes and always carry exactly two names: a missing one
        // is written as a lone zero byte, and any name after the second is dropped.
        if (version < 0x0305) {
            out.Zeros(10 * sizeof(float));
            out.Put(material.wrapU);
            out.Put(material.wrapV);
            out.Text(material.textures.size() > 0 ? material.textures[0] : std::string());
            out.Text(material.textures.size() > 1 ? material.textures[1] : std::string());
        } else {
            out.Put(material.wrapU);
            out.Put(material.wrapV);
            out.Put(int32_t(material.textures.size()));
            for (const std::string& name : material.textures) {
                out.Text(name);
            }
        }
    }
    out.Put(int32_t(file.bones.size()));
    for (const TEmdFileBone& bone : file.bones) {
        out.Text(bone.name);
        out.Put(bone.parent);
        if (version >= 0x0303) {
            out.Put(bone.rotation);
            out.Put(bone.translation);
        }
    }
    // Only exactly 0x0306 writes this section; for any other version attachPoints is ignored.
    if (version == 0x0306) {
        out.Put(int32_t(file.attachPoints.size()));
        for (const TEmdFileAttachPoint& point : file.attachPoints) {
            out.Text(point.name);
            out.Put(point.parentBone);
            out.Put(point.rotation);
            out.Put(point.translation);
        }
    }
    out.Put(int32_t(file.objects.size()));
    for (const TEmdFileObject& object : file.objects) {
        out.Text(object.name);
        out.Put(int32_t(object.vertices.size()));
        for (const TEmdVertex& vertex : object.vertices) {
            out.Put(vertex.position);
            out.Put(int32_t(vertex.weights.size()));
            PutWeights(out, version, vertex);
            out.Put(int32_t(vertex.normals.size()));
            for (const Vec3& normal : vertex.normals) {
                out.Put(normal);
                PutWeights(out, version, vertex);
            }
            out.Put(int32_t(vertex.uvs.size()));
            for (const std::vector<Vec2>& channel : vertex.uvs) {
                out.Put(int32_t(channel.size()));
                for (const Vec2& uv : channel) {
                    out.Put(uv);
                }
            }
        }
        out.Put(int32_t(object.groups.size()));
        for (const TEmdFileGroup& group : object.groups) {
            out.Put(group.material);
            // The count written is faces (9 indices give 3), but every index is written after it.
            out.Put(int32_t(group.vertexIndices.size() / 3));
            for (int32_t index : group.vertexIndices) {
                out.Put(index);
            }
            // One normal index is written per vertex index: a shorter list is padded with 0 and a
            // longer one is cut. For example, 6 vertex indices and 4 normal indices give the 4,
            // then two zeros. UV channels below are fitted the same way.
            for (size_t k = 0; k < group.vertexIndices.size(); ++k) {
                out.Put(k < group.normalIndices.size() ? group.normalIndices[k] : int32_t(0));
            }
            out.Put(int32_t(group.uvIndices.size()));
            for (const std::vector<int32_t>& channel : group.uvIndices) {
                for (size_t k = 0; k < group.vertexIndices.size(); ++k) {
                    out.Put(k < channel.size() ? channel[k] : int32_t(0));
                }
            }
        }
    }
    return bytes;
}

bool WriteEmdFile(const TEmdFile& file, const std::string& path)
{
    std::vector<uint8_t> bytes = WriteEmd(file);
    return platform::WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()));
}
