/*
 * Turns EMD file bytes into materials, bones, attachment points and objects, then places, poses
 * and draws the result. Loading runs Parse and then CreateBuffers and LoadTextures, which need
 * Parse to have succeeded. Parse reads each object with ReadObject, which checks every corner's
 * indices, and then BuildObject, which merges equal corner choices into GPU vertices with 16-bit
 * indices. The setters for position, rotation and scale rebuild world_ as pivot_ times rotation_
 * plus position_. UpdateSkin fills palette_ and rewrites frame-animated vertices through
 * WriteGpuVertices, the same routine loading uses. Draw wraps two DrawGroups passes in device
 * state, and BindMaterial skips repeated bindings by remembering lastMaterial_.
 */
#include "media/mesh/TEMDMesh.h"

#include <cmath>
#include <cstring>

#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "media/TByteReader.h"
#include "media/archive/MediaFiles.h"
#include "media/mesh/IMeshAnimation.h"
#include "platform/Paths.h"

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr char kTextureFolder[] = "Data/Textures/";

// Puts the translation in row 3 under the rotation, the same row that UpdateWorld and
// AttachPointMatrix add position_ to.
Matrix BindMatrix(const Quaternion& rotation, const Vec3& translation)
{
    Matrix m = MatrixRotationQuaternion(rotation);
    m(3, 0) = translation.x;
    m(3, 1) = translation.y;
    m(3, 2) = translation.z;
    return m;
}

// Weight pairs of the oldest versions carry three floats that nothing uses.
bool ReadWeights(TByteReader& in, uint16_t version, int32_t count, std::vector<std::pair<int32_t, float>>* out)
{
    // Old pairs are 4 + 4 + 12 = 20 bytes, which matches pairSize in ReadObject. Newer pairs are 8
    // bytes.
    size_t extra = version < 0x0303 ? 12 : 0;
    // Stops at the first failed read and returns the reader's state. A null out reads past the
    // pairs without keeping them, as the per-normal copies need.
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        int32_t bone = 0;
        float weight = 0.0f;
        in.Get(bone);
        in.Get(weight);
        in.Skip(extra);
        if (out) {
            out->emplace_back(bone, weight);
        }
    }
    return in.Ok();
}

}  // namespace

// With the zero box and unit scale, the pivot is the identity, the half extents are zero and
// radiusFactor_ is 1.
TEMDMesh::TEMDMesh() { UpdatePivot(); }

TEMDMesh::~TEMDMesh() = default;

// Resets only the parsed data and the mesh box. Placement, scale, pivot_, world_, folder_ and
// graph_ keep their values.
void TEMDMesh::Clear()
{
    version_ = 0;
    materials_.clear();
    bones_.clear();
    attachPoints_.clear();
    objects_.clear();
    palette_.clear();
    boxMin_ = boxMax_ = Vec3{};
}

// A file that cannot be opened and one that fails while reading are logged differently. The file's
// folder becomes the first place textures are looked for.
bool TEMDMesh::LoadFromFile(const std::string& path)
{
    std::string bytes;
    const platform::ReadResult read = platform::ReadWholeFile(path, bytes);
    if (read == platform::ReadResult::CannotOpen) {
        g_Log.Write("EMD file %s not found", path.c_str());
        return false;
    }
    if (read != platform::ReadResult::Ok) {
        g_Log.Write("EMD file %s cannot be read", path.c_str());
        return false;
    }
    return LoadFromMemory(BytesOf(bytes), FolderOf(path));
}

// Device buffers and textures are made only after a successful parse. A refused parse has already
// cleared the mesh.
bool TEMDMesh::LoadFromMemory(ByteSpan bytes, const std::string& folder)
{
    if (Parsed<> parsed = Parse(bytes, folder); !parsed) {
        g_Log.Write("EMD: %s", parsed.Reason().c_str());
        return false;
    }
    CreateBuffers();
    LoadTextures();
    return true;
}

// Starts with Clear, so a second or failed parse never mixes with earlier data. The header is a
// 4-byte magic, a 16-bit version, a 16-bit material count and 2 skipped bytes.
Parsed<> TEMDMesh::Parse(ByteSpan bytes, const std::string& folder)
{
    Clear();
    folder_ = folder;
    TByteReader in(bytes);
    char magic[4] = {};
    uint16_t version = 0, materialCount = 0;
    in.Bytes(magic, 4);
    in.Get(version);
    // The in.Ok() test also rejects input shorter than the magic and version.
    if (!in.Ok() || magic[0] != 'e' || magic[1] != 'm' || magic[2] != 'd' || magic[3] != 0) {
        return Refuse("not an EMD file");
    }
    if (version != 0x0300 && version != 0x0303 && version != 0x0305 && version != 0x0306) {
        return RefuseF("version %04X is not supported", unsigned(version));
    }
    version_ = version;
    in.Get(materialCount);
    in.Skip(2);

    // Every material must fit in what is left before any is made: a damaged count would
    // otherwise have tens of thousands of them made, read and thrown away. The smallest
    // record is the old one's ten floats, two wrap modes and two empty names, or the new
    // one's wrap modes and name count.
    const size_t smallestMaterial = version < 0x0305 ? 50 : 12;
    // Checked before resize. For example, 1000 materials in an old file need 50000 bytes left.
    if (!in.Ok() || size_t(materialCount) * smallestMaterial > in.Remaining()) {
        Clear();
        return Refuse("the file ends inside its header");
    }
    materials_.resize(materialCount);
    for (TEmdMaterial& material : materials_) {
        // Old records always have two names. Newer ones store a count, each name taken as at least
        // one byte.
        int32_t names = 2;
        if (version < 0x0305) {
            in.Skip(10 * sizeof(float));
            in.Get(material.wrapU);
            in.Get(material.wrapV);
        } else {
            in.Get(material.wrapU);
            in.Get(material.wrapV);
            in.Count(names, 1);
        }
        // Names past kMaxTextures are still read so the reader stays in step, but they are
        // dropped. With 8 names, 6 are kept and textureCount becomes 6.
        for (int32_t t = 0; t < names && in.Ok(); ++t) {
            std::string name;
            in.Text(name, 127);
            if (t < TEmdMaterial::kMaxTextures) {
                material.textureNames[t] = name;
                material.textureCount = t + 1;
            }
        }
    }

    int32_t boneCount = 0;
    // A 0x0303+ bone is at least a 1-byte name, a 4-byte parent, a 16-byte quaternion and a
    // 12-byte translation, which is 33 bytes. An older bone is name and parent only, 5 bytes, and
    // keeps identity matrices.
    in.Count(boneCount, version >= 0x0303 ? 33 : 5);
    // A failed count gives no bones rather than a size taken from a bad value.
    bones_.resize(size_t(in.Ok() ? boneCount : 0));
    for (TEmdBone& bone : bones_) {
        in.Text(bone.name, 127);
        in.Get(bone.parent);
        if (version >= 0x0303) {
            Quaternion q;
            Vec3 t;
            in.Get(q);
            in.Get(t);
            bone.bind = BindMatrix(q, t);
            // A bind matrix with no inverse gets an identity inverse, so relativeToBone still
            // multiplies by something defined.
            if (!MatrixInverse(bone.bind, bone.inverseBind)) {
                bone.inverseBind = Matrix::Identity();
            }
        }
    }

    // Only version 0x0306 has attachment points. Their records have the same 33-byte minimum as
    // bones, and the bones must already be read so that inverseBind exists.
    if (version == 0x0306) {
        int32_t attachCount = 0;
        in.Count(attachCount, 33);
        attachPoints_.resize(size_t(in.Ok() ? attachCount : 0));
        for (TEmdAttachPoint& point : attachPoints_) {
            Quaternion q;
            Vec3 t;
            in.Text(point.name, 127);
            in.Get(point.parentBone);
            in.Get(q);
            in.Get(t);
            point.matrix = BindMatrix(q, t);
            point.relativeToBone = point.matrix;
            // A parent outside the bone list leaves relativeToBone equal to the mesh-space matrix.
            if (point.parentBone >= 0 && point.parentBone < int(bones_.size())) {
                point.relativeToBone = MatrixMultiply(point.matrix, bones_[size_t(point.parentBone)].inverseBind);
            }
        }
    }

    int32_t objectCount = 0;
    // An object is at least a terminator and two counts.
    in.Count(objectCount, 9);
    if (!in.Ok()) {
        Clear();
        return Refuse("the file ends inside its header");
    }
    // Objects past kMaxObjects are left unread.
    if (objectCount > kMaxObjects) {
        objectCount = kMaxObjects;
    }
    objects_.resize(size_t(objectCount));
    // One bad object clears the whole mesh and passes on that object's reason.
    for (TEmdObject& object : objects_) {
        Parsed<> read = ReadObject(in, object);
        if (read) {
            read = BuildObject(object);
        }
        if (!read) {
            Clear();
            return read;
        }
    }
    // The boxes come first because UpdatePivot centres on boxMin_ and boxMax_, and UpdateWorld
    // uses the new pivot.
    ComputeBoxes();
    UpdatePivot();
    UpdateWorld();
    return {};
}

Parsed<> TEMDMesh::ReadObject(TByteReader& in, TEmdObject& object)
{
    size_t pairSize = version_ < 0x0303 ? 20 : 8;
    int32_t vertexCount = 0;
    in.Text(object.name, 127);
    // A vertex is at least a position and three counts.
    if (!in.Count(vertexCount, 24)) {
        return RefuseF("object %s is cut short", object.name.c_str());
    }
    object.vertices.resize(size_t(vertexCount));
    for (TEmdVertex& vertex : object.vertices) {
        int32_t weightCount = 0, normalCount = 0, channelCount = 0;
        in.Get(vertex.position);
        if (in.Count(weightCount, pairSize)) {
            vertex.weights.reserve(size_t(weightCount));
            ReadWeights(in, version_, weightCount, &vertex.weights);
        }
        // Each normal is a Vec3 followed by its own copy of the weight pairs. With 3 weights in a
        // new file, each normal is at least 12 + 3 * 8 = 36 bytes.
        if (in.Count(normalCount, 12 + size_t(weightCount) * pairSize)) {
            vertex.normals.resize(size_t(normalCount));
            for (Vec3& normal : vertex.normals) {
                in.Get(normal);
                // The per-normal weights are read past with a null output.
                ReadWeights(in, version_, weightCount, nullptr);
            }
        }
        if (in.Count(channelCount, 4)) {
            vertex.uvs.resize(size_t(channelCount));
            for (std::vector<Vec2>& channel : vertex.uvs) {
                int32_t uvCount = 0;
                // A failed channel count stops the channel loop. The in.Ok() check below then
                // decides whether the vertex is refused.
                if (!in.Count(uvCount, 8)) {
                    break;
                }
                channel.resize(size_t(uvCount));
                // A raw copy of uvCount pairs of floats, 8 bytes each.
                in.Bytes(channel.data(), channel.size() * sizeof(Vec2));
            }
        }
        if (!in.Ok()) {
            return RefuseF("object %s is cut short", object.name.c_str());
        }
    }

    int32_t groupCount = 0;
    // A group is at least its material, face count and channel count, 4 bytes each.
    if (!in.Count(groupCount, 12)) {
        return RefuseF("object %s is cut short", object.name.c_str());
    }
    object.groups.resize(size_t(groupCount));
    for (TEmdFaceGroup& group : object.groups) {
        int32_t faceCount = 0, channelCount = 0;
        in.Get(group.material);
        // A face is three vertex indices and three normal indices, 24 bytes. A break here, or
        // below, ends in the refusal after the loop when the reader has failed.
        if (!in.Count(faceCount, 24)) {
            break;
        }
        group.faceCount = faceCount;
        size_t corners = size_t(faceCount) * 3;
        std::vector<int32_t> vertexIndex(corners), normalIndex(corners);
        in.Bytes(vertexIndex.data(), corners * 4);
        in.Bytes(normalIndex.data(), corners * 4);
        if (!in.Count(channelCount, corners * 4)) {
            break;
        }
        // Two channels of indices are kept; the others are read past at once (a group without
        // faces may claim any number of them, each of no bytes).
        std::vector<int32_t> uvIndex[2];
        for (int32_t c = 0; c < channelCount && c < 2; ++c) {
            uvIndex[c].resize(corners);
            in.Bytes(uvIndex[c].data(), corners * 4);
        }
        if (channelCount > 2) {
            // For example, 4 channels over 10 faces is 30 corners. Two channels are read (240
            // bytes) and 2 * 30 * 4 = 240 bytes are skipped.
            in.Skip(size_t(channelCount - 2) * corners * 4);
        }
        if (!in.Ok()) {
            break;
        }
        group.cornerVertices.assign(vertexIndex.begin(), vertexIndex.end());
        group.cornerKeys.resize(corners);
        // Every index is checked here, so WriteGpuVertices can index normals and coordinates
        // without checks of its own.
        for (size_t k = 0; k < corners; ++k) {
            int32_t v = vertexIndex[k];
            if (v < 0 || v >= vertexCount) {
                return RefuseF("object %s names vertex %d of %d", object.name.c_str(), v, vertexCount);
            }
            const TEmdVertex& vertex = object.vertices[size_t(v)];
            TEmdCornerKey& key = group.cornerKeys[k];
            key.normal = normalIndex[k];
            if (key.normal < 0 || key.normal >= int(vertex.normals.size())) {
                return RefuseF("object %s names a normal its vertex does not have", object.name.c_str());
            }
            for (int c = 0; c < 2; ++c) {
                if (c >= int(vertex.uvs.size()) || vertex.uvs[size_t(c)].empty()) {
                    continue;  // stays -1
                }
                // A group without this channel's indices uses the vertex's first entry.
                int32_t index = uvIndex[c].empty() ? 0 : uvIndex[c][k];
                if (index < 0 || index >= int(vertex.uvs[size_t(c)].size())) {
                    return RefuseF("object %s names a texture coordinate its vertex does not have",
                                   object.name.c_str());
                }
                (c == 0 ? key.uv0 : key.uv1) = index;
            }
        }
    }
    if (!in.Ok()) {
        return RefuseF("object %s is cut short", object.name.c_str());
    }
    return {};
}

// Merges equal corner keys of the same vertex. If vertex 5's corners use keys A, B, A, its list
// becomes [A, B] and the corners get local numbers 0, 1, 0.
Parsed<> TEMDMesh::BuildObject(TEmdObject& object)
{
    size_t vertexCount = object.vertices.size();
    object.keys.assign(vertexCount, {});
    // Local number of each corner within its vertex's key list.
    for (TEmdFaceGroup& group : object.groups) {
        group.indices.resize(group.cornerKeys.size());
        for (size_t k = 0; k < group.cornerKeys.size(); ++k) {
            std::vector<TEmdCornerKey>& list = object.keys[size_t(group.cornerVertices[k])];
            size_t local = 0;
            while (local < list.size() && !(list[local] == group.cornerKeys[k])) {
                ++local;
            }
            if (local == list.size()) {
                list.push_back(group.cornerKeys[k]);
            }
            group.indices[k] = uint16_t(local);  // the base is added below
        }
    }
    // This is a running sum with one extra entry. Key counts 2, 1, 3 give 0, 2, 3, 6, so vertex j
    // owns GPU vertices from firstGpuVertex[j] up to firstGpuVertex[j + 1].
    object.firstGpuVertex.assign(vertexCount + 1, 0);
    size_t total = 0;
    for (size_t j = 0; j < vertexCount; ++j) {
        object.firstGpuVertex[j] = int(total);
        total += object.keys[j].size();
    }
    object.firstGpuVertex[vertexCount] = int(total);
    // 16-bit indices cannot reach further.
    if (total > size_t(kMaxGpuVertices)) {
        return RefuseF("object %s needs %zu vertices, more than %d", object.name.c_str(), total, kMaxGpuVertices);
    }
    for (TEmdFaceGroup& group : object.groups) {
        for (size_t k = 0; k < group.indices.size(); ++k) {
            // Continuing the example, a corner of vertex 2 with local number 1 becomes index 3 + 1
            // = 4.
            group.indices[k] = uint16_t(object.firstGpuVertex[size_t(group.cornerVertices[k])] + group.indices[k]);
        }
    }
    object.gpuVertices.resize(total);
    // A null positions argument writes the file's own positions.
    WriteGpuVertices(object, nullptr);
    return {};
}

// Writes the keys lists in order, so the vertex for key `local` of source vertex j lands at
// firstGpuVertex[j] + local. gpuVertices must already hold the total that BuildObject computed.
void TEMDMesh::WriteGpuVertices(TEmdObject& object, const std::vector<Vec3>* positions)
{
    SkinnedVertex* out = object.gpuVertices.data();
    for (size_t j = 0; j < object.vertices.size(); ++j) {
        const TEmdVertex& vertex = object.vertices[j];
        SkinnedVertex base{};
        const Vec3& p = positions ? (*positions)[j] : vertex.position;
        base.x = p.x;
        base.y = p.y;
        base.z = p.z;
        // base{} leaves every bone index at zero, so a vertex with no weights is bound fully to
        // bone 0.
        if (vertex.weights.empty()) {
            base.weights[0] = 1.0f;
        }
        // Only the first four pairs are used, and each bone index is narrowed to 8 bits.
        for (size_t w = 0; w < vertex.weights.size() && w < 4; ++w) {
            base.bones[w] = uint8_t(vertex.weights[w].first);
            base.weights[w] = vertex.weights[w].second;
        }
        base.colour = 0xFFFFFFFFu;
        // Each key repeats the shared position and weights with its own normal. Channels marked -1
        // keep texture coordinates of zero.
        for (const TEmdCornerKey& key : object.keys[j]) {
            SkinnedVertex v = base;
            const Vec3& n = vertex.normals[size_t(key.normal)];
            v.nx = n.x;
            v.ny = n.y;
            v.nz = n.z;
            if (key.uv0 >= 0) {
                v.u = vertex.uvs[0][size_t(key.uv0)].x;
                v.v = vertex.uvs[0][size_t(key.uv0)].y;
            }
            if (key.uv1 >= 0) {
                v.u2 = vertex.uvs[1][size_t(key.uv1)].x;
                v.v2 = vertex.uvs[1][size_t(key.uv1)].y;
            }
            *out++ = v;
        }
    }
}

// Objects without vertices get no box and do not widen the mesh box. If every object is empty, the
// mesh box stays at the zero that Clear left.
void TEMDMesh::ComputeBoxes()
{
    bool any = false;
    for (TEmdObject& object : objects_) {
        if (object.vertices.empty()) {
            continue;
        }
        object.boxMin = object.boxMax = object.vertices[0].position;
        for (const TEmdVertex& vertex : object.vertices) {
            object.boxMin = Vec3Minimize(object.boxMin, vertex.position);
            object.boxMax = Vec3Maximize(object.boxMax, vertex.position);
        }
        object.centre = (object.boxMin + object.boxMax) * 0.5f;
        // A box from (0,0,0) to (2,2,2) gives centre (1,1,1) and radius √3 ≈ 1.732.
        object.radius = Vec3Length(object.boxMax - object.centre);
        boxMin_ = any ? Vec3Minimize(boxMin_, object.boxMin) : object.boxMin;
        boxMax_ = any ? Vec3Maximize(boxMax_, object.boxMax) : object.boxMax;
        any = true;
    }
}

void TEMDMesh::CreateBuffers()
{
    for (TEmdObject& object : objects_) {
        // An object with no GPU vertices gets no buffer and keeps vertexBuffer at -1.
        if (object.gpuVertices.empty()) {
            continue;
        }
        g_BufferManager.CreateVertices(object.vertexBuffer, kSkinnedVertex, int(object.gpuVertices.size()));
        // If the lock fails, the buffer exists but nothing is copied into it.
        if (void* memory = g_BufferManager.LockVertices(object.vertexBuffer)) {
            std::memcpy(memory, object.gpuVertices.data(), object.gpuVertices.size() * sizeof(SkinnedVertex));
            g_BufferManager.UnlockVertices(object.vertexBuffer);
        }
        for (TEmdFaceGroup& group : object.groups) {
            if (group.indices.empty()) {
                continue;
            }
            g_BufferManager.CreateIndices(group.indexBuffer, int(group.indices.size()));
            if (uint16_t* indices = g_BufferManager.LockIndices(group.indexBuffer)) {
                std::memcpy(indices, group.indices.data(), group.indices.size() * sizeof(uint16_t));
                g_BufferManager.UnlockIndices(group.indexBuffer);
            }
        }
    }
}

void TEMDMesh::LoadTextures()
{
    for (TEmdMaterial& material : materials_) {
        for (int t = 0; t < material.textureCount; ++t) {
            const std::string& name = material.textureNames[t];
            // An empty name keeps a default handle.
            if (name.empty()) {
                material.textures[t] = TTextureHandle{};
                continue;
            }
            TTextureHandle handle = g_TextureManager.Load(name, folder_, true);
            const TTextureRecord* record = g_TextureManager.Record(handle.index);
            // If the mesh's own folder gives no loaded record, the shared texture folder is tried
            // next.
            if (!record || !record->loaded) {
                handle = g_TextureManager.Load(name, kTextureFolder, true);
            }
            material.textures[t] = handle;
        }
    }
}

// ---- placement ---------------------------------------------------------------------------

void TEMDMesh::UpdateWorld()
{
    // The pivot scales the mesh and moves its box centre to the origin. The rotation then turns it
    // about that centre, and position_ moves it last.
    world_ = MatrixMultiply(pivot_, rotation_);
    world_(3, 0) += position_.x;
    world_(3, 1) += position_.y;
    world_(3, 2) += position_.z;
}

void TEMDMesh::SetPosition(float x, float y, float z)
{
    position_ = Vec3{x, y, z};
    UpdateWorld();
}

void TEMDMesh::SetRotationMatrix(const Matrix& m)
{
    rotation_ = m;
    // The translation row is cleared so that only position_ moves the mesh.
    rotation_(3, 0) = rotation_(3, 1) = rotation_(3, 2) = 0.0f;
    UpdateWorld();
}

void TEMDMesh::SetRotation(float ax, float ay, float az)
{
    angles_ = Vec3{ax, ay, az};
    // The angles are negated, and the rotations are applied about X, then Y, then Z.
    rotation_ = MatrixMultiply(MatrixMultiply(MatrixRotationX(-ax * kDegrees), MatrixRotationY(-ay * kDegrees)),
                               MatrixRotationZ(-az * kDegrees));
    UpdateWorld();
}

void TEMDMesh::UpdatePivot()
{
    // For example, a y box from 0 to 10 at scale 2 gives a pivot y translation of -10 and half
    // extents of 10 and -10 at indices 1 and 4.
    Vec3 centre = (boxMin_ + boxMax_) * 0.5f;
    pivot_ = MatrixScaling(scale_.x, scale_.y, scale_.z);
    pivot_(3, 0) = -scale_.x * centre.x;
    pivot_(3, 1) = -scale_.y * centre.y;
    pivot_(3, 2) = -scale_.z * centre.z;
    Vec3 half = (boxMax_ - boxMin_) * 0.5f;
    Vec3 scaled{half.x * scale_.x, half.y * scale_.y, half.z * scale_.z};
    halfExtents_[0] = scaled.x;
    halfExtents_[1] = scaled.y;
    halfExtents_[2] = scaled.z;
    halfExtents_[3] = -scaled.x;
    halfExtents_[4] = -scaled.y;
    halfExtents_[5] = -scaled.z;
    float unscaled = Vec3Length(half);
    // This is the scaled half diagonal over the unscaled one, so a uniform scale s gives s. An
    // empty box gives 1.
    radiusFactor_ = unscaled > 0.0f ? Vec3Length(scaled) / unscaled : 1.0f;
}

void TEMDMesh::SetScale(float sx, float sy, float sz)
{
    // A zero scale on any axis is taken as 1.
    scale_ = Vec3{sx != 0.0f ? sx : 1.0f, sy != 0.0f ? sy : 1.0f, sz != 0.0f ? sz : 1.0f};
    UpdatePivot();
    UpdateWorld();
}

void TEMDMesh::SetSize(float height)
{
    float extent = boxMax_.y - boxMin_.y;
    // With a box 4 high, asking for height 2 gives scale 0.5.
    float s = extent != 0.0f ? height / extent : height * 0.019996002f;
    SetScale(s, s, s);
}

// Every object adds exactly 24 floats, including objects without vertices, so floats 24 * i onward
// belong to object i.
void TEMDMesh::ObjectWorldBoxes(std::vector<float>& out) const
{
    out.clear();
    out.reserve(objects_.size() * 24);
    for (const TEmdObject& object : objects_) {
        Vec3 lo, hi;
        for (int c = 0; c < 8; ++c) {
            // Bit 0 picks x, bit 1 picks y and bit 2 picks z. For example, c = 5 gives (max.x,
            // min.y, max.z).
            Vec3 corner{(c & 1) ? object.boxMax.x : object.boxMin.x, (c & 2) ? object.boxMax.y : object.boxMin.y,
                        (c & 4) ? object.boxMax.z : object.boxMin.z};
            Vec3 p = Vec3TransformCoord(corner, world_);
            // Corner 0 seeds lo and hi, and the others widen them.
            lo = c ? Vec3Minimize(lo, p) : p;
            hi = c ? Vec3Maximize(hi, p) : p;
        }
        // The written order is fixed: the highest corner, the lowest corner, then six mixed
        // corners. It differs from the bit order used above.
        const Vec3 corners[8] = {{hi.x, hi.y, hi.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, lo.y, hi.z},
                                 {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}};
        for (const Vec3& c : corners) {
            out.push_back(c.x);
            out.push_back(c.y);
            out.push_back(c.z);
        }
    }
}

// ---- animation ---------------------------------------------------------------------------

void TEMDMesh::AttachAnimation(IMeshAnimation* graph)
{
    // The graph reads the bind pose at once. A null graph detaches the animation but keeps the old
    // palette.
    graph_ = graph;
    if (graph_) {
        graph_->AttachBones(*this);
    }
}

void TEMDMesh::UpdateSkin(const TEffectHandle& effect, std::string& technique)
{
    if (!graph_) {
        return;
    }
    // The technique may be changed before the pose is computed, and the pose must exist before any
    // bone matrix is read.
    graph_->AdjustTechnique(technique);
    graph_->ComputePose();
    palette_.assign(bones_.size(), Matrix::Identity());
    // Bones the graph lacks stay identity. For example, 30 mesh bones and 20 graph bones leave the
    // last 10 as identity.
    int posed = graph_->BoneCount() < int(bones_.size()) ? graph_->BoneCount() : int(bones_.size());
    for (int i = 0; i < posed; ++i) {
        palette_[size_t(i)] = graph_->BoneMatrix(i);
    }
    if (effect.index >= 0) {
        SetEffectBones(effect);
    }
    for (size_t i = 0; i < objects_.size(); ++i) {
        TEmdObject& object = objects_[i];
        // Only objects the graph names are rewritten. SamplePosition receives the mesh's own
        // object index i and source vertex j.
        if (graph_->FindObject(object.name) == -1) {
            continue;
        }
        std::vector<Vec3> positions(object.vertices.size());
        for (size_t j = 0; j < positions.size(); ++j) {
            positions[j] = graph_->SamplePosition(int(i), int(j));
        }
        WriteGpuVertices(object, &positions);
        // The CPU copy is updated even when the lock fails, but the device buffer then keeps its
        // old vertices.
        if (void* memory = g_BufferManager.LockVertices(object.vertexBuffer)) {
            std::memcpy(memory, object.gpuVertices.data(), object.gpuVertices.size() * sizeof(SkinnedVertex));
            g_BufferManager.UnlockVertices(object.vertexBuffer);
        }
    }
}

bool TEMDMesh::AttachPointMatrix(int index, Matrix& out)
{
    if (index < 0 || index >= int(attachPoints_.size())) {
        return false;
    }
    const TEmdAttachPoint& point = attachPoints_[size_t(index)];
    Matrix m = point.matrix;
    // This runs the whole of UpdateSkin, so frame-animated vertex buffers are refreshed too. A
    // local technique string keeps any caller's technique untouched.
    if (graph_) {
        std::string technique = "RenderEMD";
        UpdateSkin(TEffectHandle{}, technique);
        if (point.parentBone >= 0 && point.parentBone < int(palette_.size())) {
            // Starts from the mesh-space matrix, not relativeToBone, and multiplies by the parent
            // bone's palette matrix.
            m = MatrixMultiply(m, palette_[size_t(point.parentBone)]);
        }
    }
    // Only the translation gets the pivot's scale and recentring. For example, y 4 at scale 2 with
    // pivot y -10 gives -2. The rotation and position_ are then applied as in UpdateWorld.
    m(3, 0) = m(3, 0) * scale_.x + pivot_(3, 0);
    m(3, 1) = m(3, 1) * scale_.y + pivot_(3, 1);
    m(3, 2) = m(3, 2) * scale_.z + pivot_(3, 2);
    m = MatrixMultiply(m, rotation_);
    m(3, 0) += position_.x;
    m(3, 1) += position_.y;
    m(3, 2) += position_.z;
    out = m;
    return true;
}

// ---- drawing -----------------------------------------------------------------------------

void TEMDMesh::BindMaterial(int material)
{
    // Draw resets lastMaterial_ to -2, so the first group always binds, even a group whose
    // material is -1.
    if (material == lastMaterial_) {
        return;
    }
    if (material < 0 || material >= int(materials_.size())) {
        // Also a group naming a material the file does not have: drawn untextured.
        g_VideoDevice.SetTexture(0, nullptr);
    } else {
        const TEmdMaterial& m = materials_[size_t(material)];
        // A nonzero wrap flag means wrap, and zero means mirror.
        g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSU, m.wrapU ? D3DTADDRESS_WRAP : D3DTADDRESS_MIRROR);
        g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSV, m.wrapV ? D3DTADDRESS_WRAP : D3DTADDRESS_MIRROR);
        for (int k = 0; k < m.textureCount; ++k) {
            g_TextureManager.Bind(k, m.textures[k].index);
            // Each texture bound counts once, so bindCount_ grows per material change, not per
            // group.
            ++bindCount_;
        }
    }
    lastMaterial_ = material;
}

void TEMDMesh::SetTranslucentBlend()
{
    // The alpha reference comes from the public alphaRef field and replaces the 20 that Draw sets.
    g_VideoDevice.SetRenderState(D3DRS_ALPHAREF, DWORD(alphaRef));
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void TEMDMesh::DrawGroups(GroupPass pass)
{
    for (const TEmdObject& object : objects_) {
        if (object.vertices.empty() || object.gpuVertices.empty()) {
            continue;
        }
        g_BufferManager.BindVertices(0, object.vertexBuffer);
        for (const TEmdFaceGroup& group : object.groups) {
            // All draws every group. First and Second pick groups by their secondPass flag.
            const bool wanted = pass == GroupPass::All || group.secondPass == (pass == GroupPass::Second);
            if (group.faceCount < 1 || !wanted) {
                continue;
            }
            BindMaterial(group.material);
            g_BufferManager.BindIndices(group.indexBuffer);
            // Every group uses the object's whole vertex range, and faceCount triangles are read
            // from the group's index buffer.
            g_VideoDevice.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, uint32_t(object.gpuVertices.size()), 0,
                                               uint32_t(group.faceCount));
        }
    }
}

void TEMDMesh::Draw()
{
    bindCount_ = 0;
    // The caller's world matrix is saved here and restored at the end.
    Matrix saved = g_VideoDevice.GetWorld();
    g_VideoDevice.SetWorld(world_);
    g_VideoDevice.SetRenderState(D3DRS_ALPHAREF, 20);
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    lastMaterial_ = kNothingBound;

    // First pass: the groups drawn before the translucent ones.
    if (blend) {
        g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    }
    if (translucent) {
        SetTranslucentBlend();
    }
    DrawGroups(GroupPass::First);
    if (blend) {
        g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    }
    // The destination blend is set to one between the passes.
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);

    // Second pass: blended over what the first one drew.
    if (blend) {
        g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        if (translucent) {
            SetTranslucentBlend();
        }
    } else {
        // Without blend, the second pass takes alpha as texture times diffuse and always blends
        // translucently.
        g_VideoDevice.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        g_VideoDevice.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        g_VideoDevice.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        SetTranslucentBlend();
    }
    DrawGroups(GroupPass::Second);
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);

    // Both sampler axes are reset to wrap, since BindMaterial may have left mirror.
    g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    g_VideoDevice.SetWorld(saved);
    g_VideoDevice.SetTexture(1, nullptr);
}
