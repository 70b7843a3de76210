// scenic-emd: looks into EMD meshes and brings models from other tools in.
//
//   scenic-emd info FILE
//   scenic-emd convert MODEL -o OUT.emd
//
// Conversion reads glTF 2.0, OBJ, FBX and whatever else Assimp reads, and writes EMD 0x0306
// with materials, the skeleton with its bind pose, one ESA clip per animation beside the mesh,
// and a starter ".eap" project that loops the first clip. Every node of the model becomes a
// bone, so that meshes moved by node animation (not only skinned ones) play through the same
// skeletal clips. What the engine cannot draw is adapted and said: an object needing more
// than 65 536 GPU vertices is split into several, a vertex keeps its four largest weights, a
// model with more than 55 nodes (bones) is refused.

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "anim/TAnimClipWriter.h"
#include "media/mesh/TEMDMesh.h"
#include "media/mesh/TEMDWriter.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "tools/scenic-emd/ObjectSplitter.h"

namespace {

// Printed to standard error whenever the arguments match neither command.
const char* const kUsage =
    "usage: scenic-emd info FILE\n"
    "       scenic-emd convert MODEL -o OUT.emd\n";

// Convert refuses a model whose node count exceeds this, since every node becomes a bone.
constexpr int kMaxBones = 55;
// ConvertMesh keeps at most this many weights per vertex.
constexpr int kMaxWeights = 4;
// Passed to ObjectSplitter as the cap on GPU vertices per object.
constexpr size_t kMaxObjectVertices = 65536;
// Clips are sampled at 30 keys per second.
constexpr int kFrameTime = 33;

// Parses an EMD file and prints its version, materials, bones, attachment points, objects with
// their groups, and the bounding box. Returns 1 on a read or parse failure, otherwise 0.
int Info(const std::string& path)
{
    std::string bytes;
    if (platform::ReadWholeFile(path, bytes) != platform::ReadResult::Ok) {
        std::fprintf(stderr, "scenic-emd: cannot read %s\n", path.c_str());
        return 1;
    }
    TEMDMesh mesh;
    // The Parsed result is scoped to the if, so its Reason is reachable only in the failure
    // branch.
    if (Parsed<> parsed = mesh.Parse(BytesOf(bytes)); !parsed) {
        std::fprintf(stderr, "scenic-emd: %s is not an EMD mesh this engine reads: %s\n", path.c_str(),
                     parsed.Reason().c_str());
        return 1;
    }
    // The version prints as four hex digits, for example 0x0306.
    std::printf("version 0x%04X\n", unsigned(mesh.Version()));
    std::printf("materials %zu\n", mesh.Materials().size());
    for (size_t i = 0; i < mesh.Materials().size(); ++i) {
        const TEmdMaterial& m = mesh.Materials()[i];
        std::printf("  material %zu wrap %d %d textures", i, int(m.wrapU), int(m.wrapV));
        for (int t = 0; t < m.textureCount; ++t) {
            std::printf(" \"%s\"", m.textureNames[t].c_str());
        }
        std::printf("\n");
    }
    std::printf("bones %zu\n", mesh.Bones().size());
    for (size_t i = 0; i < mesh.Bones().size(); ++i) {
        std::printf("  bone %zu \"%s\" parent %d\n", i, mesh.Bones()[i].name.c_str(), int(mesh.Bones()[i].parent));
    }
    std::printf("attachment points %zu\n", mesh.AttachPoints().size());
    for (size_t i = 0; i < mesh.AttachPoints().size(); ++i) {
        const TEmdAttachPoint& p = mesh.AttachPoints()[i];
        std::printf("  point %zu \"%s\" bone %d\n", i, p.name.c_str(), int(p.parentBone));
    }
    std::printf("objects %zu\n", mesh.Objects().size());
    for (size_t i = 0; i < mesh.Objects().size(); ++i) {
        const TEmdObject& o = mesh.Objects()[i];
        // "vertices" counts the source vertices; "gpu vertices" counts what the engine built from
        // the corners' choices.
        std::printf("  object %zu \"%s\" vertices %zu gpu vertices %zu groups %zu\n", i, o.name.c_str(),
                    o.vertices.size(), o.gpuVertices.size(), o.groups.size());
        for (size_t g = 0; g < o.groups.size(); ++g) {
            std::printf("    group %zu material %d faces %d\n", g, int(o.groups[g].material),
                        int(o.groups[g].faceCount));
        }
    }
    std::printf("box %g %g %g .. %g %g %g\n", double(mesh.BoxMin().x), double(mesh.BoxMin().y), double(mesh.BoxMin().z),
                double(mesh.BoxMax().x), double(mesh.BoxMax().y), double(mesh.BoxMax().z));
    return 0;
}

// ---- conversion ------------------------------------------------------------------------------

// Assimp's matrices act on column vectors; the engine's on row vectors.
Matrix ToEngine(const aiMatrix4x4& a)
{
    // Each element is transposed, m[r][c] = a[c][r], turning column-vector matrices into
    // row-vector ones.
    Matrix m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m.m[r][c] = a[c][r];
        }
    }
    return m;
}

// A scene node taken as a bone: its parent's index in Converter::bones (-1 for the root) and its
// model-space rest transform.
struct BoneNode {
    const aiNode* node = nullptr;
    int parent = -1;
    aiMatrix4x4 restGlobal;
};

// State shared by the conversion steps. bones lists the nodes parents first, boneByName and
// inverseBindByBone key into it, and notes and scaleDropped collect warnings printed at the end.
struct Converter {
    const aiScene* scene = nullptr;
    std::vector<BoneNode> bones;
    std::map<std::string, int> boneByName;
    std::map<int, aiMatrix4x4> inverseBindByBone;  // from the skins
    std::vector<std::string> notes;
    int scaleDropped = 0;

    // Walks the tree depth first, adding each node before its children. Every bone's parent
    // therefore has a smaller index, which WriteClips relies on when it composes transforms in
    // index order.
    void CollectNodes(const aiNode* node, int parent, const aiMatrix4x4& parentGlobal)
    {
        BoneNode b;
        b.node = node;
        b.parent = parent;
        // The rest transform accumulates down the tree: root, then root times child, and so on.
        b.restGlobal = parentGlobal * node->mTransformation;
        int index = int(bones.size());
        bones.push_back(b);
        // emplace keeps the first node with a given name, so a later node sharing that name is
        // never looked up by name.
        boneByName.emplace(node->mName.C_Str(), index);
        for (unsigned i = 0; i < node->mNumChildren; ++i) {
            CollectNodes(node->mChildren[i], index, bones[size_t(index)].restGlobal);
        }
    }

    // Rotation and translation of a transform; a scale in it cannot be kept.
    void Split(const aiMatrix4x4& m, Quaternion& q, Vec3& t)
    {
        Vec3 scale;
        // The matrix is converted to row-vector form before decomposing, so q and t come out in
        // the engine's convention.
        MatrixDecompose(ToEngine(m), scale, q, t);
        // A scale within 0.001 of 1 on every axis, such as 1.0005, is taken as none; 1.01 on any
        // axis is counted.
        if (std::fabs(scale.x - 1.0f) > 1e-3f || std::fabs(scale.y - 1.0f) > 1e-3f ||
            std::fabs(scale.z - 1.0f) > 1e-3f) {
            ++scaleDropped;
        }
    }

    // The bone's bind transform: the inverse of the skin's inverse bind when a skin names the
    // node, its rest transform otherwise.
    aiMatrix4x4 Bind(int bone) const
    {
        // A skin's offset matrix maps model space to bone space, so its inverse is the bone's
        // model-space bind transform.
        auto found = inverseBindByBone.find(bone);
        if (found != inverseBindByBone.end()) {
            aiMatrix4x4 bind = found->second;
            return bind.Inverse();
        }
        return bones[size_t(bone)].restGlobal;
    }

    // The first bone, in collection order, whose node lists the mesh. A mesh no node lists hangs
    // on bone 0, the root.
    int MeshNode(unsigned meshIndex) const
    {
        for (size_t b = 0; b < bones.size(); ++b) {
            for (unsigned k = 0; k < bones[b].node->mNumMeshes; ++k) {
                if (bones[b].node->mMeshes[k] == meshIndex) {
                    return int(b);
                }
            }
        }
        return 0;
    }
};

// Linear scan for the last key at or before time, starting from 0. For key times 0, 10 and 20 and
// time 15 it returns 1. It returns 0 when time precedes every key.
template <typename Key>
size_t KeyBefore(const Key* keys, unsigned count, double time)
{
    size_t k = 0;
    while (k + 1 < count && keys[k + 1].mTime <= time) {
        ++k;
    }
    return k;
}

aiVector3D SampleVector(const aiVectorKey* keys, unsigned count, double time, const aiVector3D& fallback)
{
    // A channel with no keys of this kind keeps the rest value passed in.
    if (count == 0) {
        return fallback;
    }
    size_t k = KeyBefore(keys, count, time);
    // Before the first key and after the last, the nearest key's value holds.
    if (k + 1 >= count || time <= keys[k].mTime) {
        return keys[k].mValue;
    }
    // For keys at 10 and 20 with time 15, f is 0.5, halfway between the two values.
    double f = (time - keys[k].mTime) / (keys[k + 1].mTime - keys[k].mTime);
    return keys[k].mValue + (keys[k + 1].mValue - keys[k].mValue) * float(f);
}

aiQuaternion SampleRotation(const aiQuatKey* keys, unsigned count, double time, const aiQuaternion& fallback)
{
    if (count == 0) {
        return fallback;
    }
    size_t k = KeyBefore(keys, count, time);
    if (k + 1 >= count || time <= keys[k].mTime) {
        return keys[k].mValue;
    }
    double f = (time - keys[k].mTime) / (keys[k + 1].mTime - keys[k].mTime);
    aiQuaternion out;
    // Assimp's quaternion interpolation blends spherically; the result is normalised before use.
    aiQuaternion::Interpolate(out, keys[k].mValue, keys[k + 1].mValue, float(f));
    return out.Normalize();
}

// Keeps letters, digits, '_' and '-', and turns every other character into '_', so an animation
// name can go into a file name.
std::string SafeName(std::string name)
{
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
            c = '_';
        }
    }
    return name;
}

// Where the converted files go: beside the output mesh, named after it.
struct OutputPlace {
    std::string stem;
    std::filesystem::path folder;
};

// Writes name into the output folder through an atomic replace with mode 0666. It prints the
// failure and returns false when it cannot.
bool WriteBeside(const OutputPlace& place, const std::string& name, const void* data, size_t size)
{
    std::string error;
    if (!platform::WriteFileAtomically((place.folder / name).string(), {{static_cast<const uint8_t*>(data), size}},
                                       0666, error)) {
        std::fprintf(stderr, "scenic-emd: cannot write %s\n", name.c_str());
        return false;
    }
    return true;
}

// The skins' inverse bind matrices, by the bone they name.
void ReadSkins(Converter& conv)
{
    // Only bones whose names match a scene node are kept. When several meshes name the same bone,
    // emplace keeps the first mesh's offset matrix.
    for (unsigned mi = 0; mi < conv.scene->mNumMeshes; ++mi) {
        const aiMesh* mesh = conv.scene->mMeshes[mi];
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            auto found = conv.boneByName.find(mesh->mBones[b]->mName.C_Str());
            if (found != conv.boneByName.end()) {
                conv.inverseBindByBone.emplace(found->second, mesh->mBones[b]->mOffsetMatrix);
            }
        }
    }
}

// Materials, with embedded pictures written out beside the mesh.
bool ConvertMaterials(Converter& conv, const OutputPlace& place, TEmdFile& file)
{
    // One EMD material per scene material, in the same order, so mesh material indices carry over
    // unchanged.
    const aiScene* scene = conv.scene;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        TEmdFileMaterial material;
        aiString texture;
        // Only the first diffuse texture is used; a material without one gets no texture names.
        if (scene->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) {
            std::string name = texture.C_Str();
            if (const aiTexture* embedded = scene->GetEmbeddedTexture(texture.C_Str())) {
                // An embedded texture with height 0 holds a compressed file of mWidth bytes, which
                // is written out as is.
                if (embedded->mHeight == 0) {
                    // The format hint becomes the extension, with "png" when it is empty. For
                    // example, material 2 of "car" becomes "car_2.jpg".
                    std::string hint = embedded->achFormatHint[0] ? embedded->achFormatHint : "png";
                    name = place.stem + "_" + std::to_string(i) + "." + hint;
                    if (!WriteBeside(place, name, embedded->pcData, embedded->mWidth)) {
                        return false;
                    }
                } else {
                    conv.notes.push_back("material " + std::to_string(i) +
                                         ": an uncompressed embedded picture was dropped");
                    name.clear();
                }
            } else {
                // An external texture keeps only its file name, so it must sit beside the mesh
                // when loaded.
                name = std::filesystem::path(name).filename().string();
            }
            if (!name.empty()) {
                material.textures.push_back(name);
            }
        }
        file.materials.push_back(material);
    }
    return true;
}

void ConvertBones(Converter& conv, TEmdFile& file)
{
    for (size_t b = 0; b < conv.bones.size(); ++b) {
        TEmdFileBone bone;
        bone.name = conv.bones[b].node->mName.C_Str();
        // Bone names are cut to 127 characters.
        if (bone.name.size() > 127) {
            bone.name.resize(127);
        }
        bone.parent = conv.bones[b].parent;
        // The bind pose is stored as rotation and translation only; any scale in it is counted in
        // scaleDropped.
        conv.Split(conv.Bind(int(b)), bone.rotation, bone.translation);
        file.bones.push_back(bone);
    }
}

// One mesh of the scene as one object (split when it has too many vertices); a vertex with
// more than four weights keeps the four largest and counts in `trimmedWeights`.
void ConvertMesh(Converter& conv, unsigned mi, const ObjectSplitter& splitter, TEmdFile& file, int& trimmedWeights)
{
    const aiMesh* mesh = conv.scene->mMeshes[mi];
    // With the import sorting meshes by primitive type, a mesh without triangles holds only points
    // or lines and is skipped whole.
    if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) {
        conv.notes.push_back(std::string("mesh \"") + mesh->mName.C_Str() + "\": no triangles, left out");
        return;
    }
    TEmdFileObject object;
    // An unnamed mesh becomes "Object" plus its index, for example "Object3".
    object.name = mesh->mName.length ? mesh->mName.C_Str() : "Object" + std::to_string(mi);
    // A rigid mesh hangs on the bone of its node, its vertices taken to the model's space.
    const int node = conv.MeshNode(mi);
    // A skinned mesh keeps its coordinates; a rigid one is moved by its node's rest transform and
    // then weighted fully to that node's bone.
    const aiMatrix4x4 place = mesh->mNumBones ? aiMatrix4x4() : conv.bones[size_t(node)].restGlobal;
    // Only the upper 3x3 is kept, so normals are turned without the translation; they are
    // renormalised below.
    aiMatrix3x3 turn(place);
    std::vector<std::vector<std::pair<int32_t, float>>> weights(mesh->mNumVertices);
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        // A skin bone with no matching node is weighted to bone 0.
        int index = conv.boneByName.count(bone->mName.C_Str()) ? conv.boneByName[bone->mName.C_Str()] : 0;
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
            // Weights that are zero or point at a missing vertex are dropped, so every kept weight
            // is positive and the sum below is never zero.
            if (bone->mWeights[w].mVertexId < mesh->mNumVertices && bone->mWeights[w].mWeight > 0.0f) {
                weights[bone->mWeights[w].mVertexId].push_back({index, bone->mWeights[w].mWeight});
            }
        }
    }
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        TEmdVertex vertex;
        aiVector3D p = place * mesh->mVertices[v];
        vertex.position = Vec3{p.x, p.y, p.z};
        aiVector3D n = mesh->mNormals ? turn * mesh->mNormals[v] : aiVector3D(0, 1, 0);
        n.Normalize();
        vertex.normals = {Vec3{n.x, n.y, n.z}};
        // At most two coordinate channels, and only the leading ones: a missing channel 0 means
        // none is read.
        for (int channel = 0; channel < 2 && mesh->mTextureCoords[channel]; ++channel) {
            const aiVector3D& uv = mesh->mTextureCoords[channel][v];
            vertex.uvs.push_back({Vec2{uv.x, uv.y}});
        }
        auto& w = weights[v];
        // An unweighted vertex, which includes every vertex of a rigid mesh, follows its node's
        // bone alone.
        if (w.empty()) {
            w.push_back({node, 1.0f});
        }
        // The largest first; beyond four they cannot be drawn, the rest is renormalised.
        std::sort(w.begin(), w.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        if (w.size() > size_t(kMaxWeights)) {
            ++trimmedWeights;
            w.resize(kMaxWeights);
        }
        // Renormalising after the cut, for example 0.3, 0.3, 0.2, 0.1 and 0.1 keep the first four,
        // which sum to 0.9 and become about 0.333, 0.333, 0.222 and 0.111.
        float sum = 0.0f;
        for (const auto& pair : w) {
            sum += pair.second;
        }
        for (auto& pair : w) {
            pair.second /= sum;
        }
        vertex.weights = w;
        object.vertices.push_back(vertex);
    }
    TEmdFileGroup group;
    // Any index outside the converted materials becomes -1.
    group.material =
        int32_t(mesh->mMaterialIndex) < int32_t(file.materials.size()) ? int32_t(mesh->mMaterialIndex) : -1;
    // The channel count depends only on the mesh, so the first vertex speaks for all.
    const int channels = int(object.vertices.empty() ? 0 : object.vertices[0].uvs.size());
    group.uvIndices.resize(size_t(channels));
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        // Non-triangle faces are skipped, so vertexIndices always holds whole triples, as
        // ObjectSplitter expects.
        if (face.mNumIndices != 3) {
            continue;
        }
        for (unsigned k = 0; k < 3; ++k) {
            group.vertexIndices.push_back(int32_t(face.mIndices[k]));
            // Each vertex holds exactly one normal and one coordinate per channel, so every index
            // is 0. The GPU vertex count then equals the number of distinct vertices used.
            group.normalIndices.push_back(0);
            for (int c = 0; c < channels; ++c) {
                group.uvIndices[size_t(c)].push_back(0);
            }
        }
    }
    object.groups.push_back(group);
    // One mesh yields a single group, so every piece holds that one group with its material.
    std::vector<TEmdFileObject> pieces = splitter.Split(object);
    if (pieces.size() > 1) {
        conv.notes.push_back("mesh \"" + object.name + "\" needs " +
                             std::to_string(ObjectSplitter::GpuVertexCount(object)) + " GPU vertices, more than " +
                             std::to_string(kMaxObjectVertices) + " per object: split into " +
                             std::to_string(pieces.size()) + " objects");
    }
    file.objects.insert(file.objects.end(), pieces.begin(), pieces.end());
}

// One skeletal clip per animation: every bone's model-space transform at each key time. The
// clips' file names go to `clips`; false when one cannot be written.
bool WriteClips(Converter& conv, const TEmdFile& file, const OutputPlace& place, std::vector<std::string>& clips)
{
    const aiScene* scene = conv.scene;
    for (unsigned ai = 0; ai < scene->mNumAnimations; ++ai) {
        const aiAnimation* animation = scene->mAnimations[ai];
        // Ticks per second default to 25 when the file gives none.
        const double ticksPerSecond = animation->mTicksPerSecond > 0.0 ? animation->mTicksPerSecond : 25.0;
        // For example, 50 ticks at 25 per second gives 2000 ms. The length is at least 1 ms, so a
        // zero-length animation still gets two keys.
        const int lengthMs = std::max(1, int(std::lround(animation->mDuration / ticksPerSecond * 1000.0)));
        // Keys cover the length rounded up to whole frames, plus the key at 0. For 2000 ms this is
        // 2032 / 33 = 61, plus 1, giving 62 keys, the last at 2013 ms.
        const int keys = (lengthMs + kFrameTime - 1) / kFrameTime + 1;
        // Channels are matched to bones by node name; a bone with no channel keeps its rest
        // transform on every key.
        std::vector<const aiNodeAnim*> channels(conv.bones.size(), nullptr);
        for (unsigned c = 0; c < animation->mNumChannels; ++c) {
            auto found = conv.boneByName.find(animation->mChannels[c]->mNodeName.C_Str());
            if (found != conv.boneByName.end()) {
                channels[size_t(found->second)] = animation->mChannels[c];
            }
        }
        std::vector<TESABone> esa(conv.bones.size());
        std::vector<aiMatrix4x4> global(conv.bones.size());
        for (int k = 0; k < keys; ++k) {
            const int ms = k * kFrameTime;
            // Key times past the end, such as 2013 ms in the 2000 ms example, sample the final
            // pose.
            const double ticks = std::min(double(ms) / 1000.0 * ticksPerSecond, animation->mDuration);
            for (size_t b = 0; b < conv.bones.size(); ++b) {
                aiMatrix4x4 local = conv.bones[b].node->mTransformation;
                if (const aiNodeAnim* channel = channels[b]) {
                    aiVector3D restScale, restPosition;
                    aiQuaternion restRotation;
                    // The rest pose supplies the fallback for any key kind the channel lacks.
                    local.Decompose(restScale, restRotation, restPosition);
                    aiVector3D s = SampleVector(channel->mScalingKeys, channel->mNumScalingKeys, ticks, restScale);
                    aiQuaternion r =
                        SampleRotation(channel->mRotationKeys, channel->mNumRotationKeys, ticks, restRotation);
                    aiVector3D t = SampleVector(channel->mPositionKeys, channel->mNumPositionKeys, ticks, restPosition);
                    local = aiMatrix4x4(s, r, t);
                }
                // Parents precede children in bones, so the parent's global transform for this key
                // is already computed.
                global[b] = conv.bones[b].parent >= 0 ? global[size_t(conv.bones[b].parent)] * local : local;
                Quaternion q;
                Vec3 t;
                conv.Split(global[b], q, t);
                // Keys store model-space transforms, not parent-relative ones; any scale is
                // dropped and counted.
                esa[b].positions.push_back({ms, t});
                esa[b].rotations.push_back({ms, q});
            }
        }
        for (size_t b = 0; b < conv.bones.size(); ++b) {
            // Names and links are taken from the EMD bones, which share the same order, so the
            // clip's bones line up with the mesh's.
            esa[b].name = file.bones[b].name;
            esa[b].link = file.bones[b].parent;
        }
        std::string name = animation->mName.length ? SafeName(animation->mName.C_Str()) : std::to_string(ai);
        std::string clip = place.stem + "_" + name + ".esa";
        // The clip's length is the last key's time, (keys - 1) frames. It is written directly to
        // place.folder rather than through WriteBeside.
        if (!WriteBytesFile(WriteEsa((keys - 1) * kFrameTime, kFrameTime, esa), (place.folder / clip).string())) {
            std::fprintf(stderr, "scenic-emd: cannot write %s\n", clip.c_str());
            return false;
        }
        clips.push_back(clip);
        std::printf("wrote %s: %d ms, %d keys per bone\n", clip.c_str(), (keys - 1) * kFrameTime, keys);
    }
    return true;
}

// The starter animation project: one node that loops the first clip.
bool WriteStarterProject(const OutputPlace& place, const std::vector<std::string>& clips)
{
    // Each value becomes a self-closing element carrying it in a val attribute.
    auto val = [](const std::string& element, const std::string& value) {
        return "<" + element + " val=\"" + value + "\" />\n";
    };
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AnimGraph>\n" + val("StartNode", "Loop") +
                       val("counter", "1") + "<AnimNode>\n" + val("Name", "Loop") + val("DefLink", "-1") +
                       val("StartFrame", "0") + val("EndFrame", "0") + val("AnimSequence", "0") + val("Looped", "1") +
                       val("LogicNode", "0") + val("RNDLinkMove", "0") + val("x", "0.500") + val("y", "0.500") +
                       "</AnimNode>\n";
    for (const std::string& clip : clips) {
        // Every clip becomes one sequence with the same fixed path; the node plays sequence 0, the
        // first clip.
        text += "<AnimSequence>\n" + val("Name", clip) + val("Path", "\\Data\\Meshes\\") + "</AnimSequence>\n";
    }
    text += "</AnimGraph>\n";
    const std::string project = place.stem + ".eap";
    if (!WriteBeside(place, project, text.data(), text.size())) {
        return false;
    }
    std::printf("wrote %s\n", project.c_str());
    return true;
}

// Imports the model, builds bones, materials and objects, and writes the mesh, then its clips,
// then the starter project. Any write failure returns 1, and files already written stay on disk.
int Convert(const std::string& input, const std::string& output)
{
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_PP_LBW_MAX_WEIGHTS, kMaxWeights);
    // Triangulation ensures three-index faces. Identical vertices are joined, the scene is
    // converted to left-handed coordinates, missing normals are generated, and meshes are split by
    // primitive type.
    const aiScene* scene = importer.ReadFile(input, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                                        aiProcess_ConvertToLeftHanded | aiProcess_GenSmoothNormals |
                                                        aiProcess_SortByPType);
    if (!scene || !scene->mRootNode) {
        std::fprintf(stderr, "scenic-emd: cannot read %s: %s\n", input.c_str(), importer.GetErrorString());
        return 1;
    }
    Converter conv;
    conv.scene = scene;
    // The root starts with an identity parent transform, so its rest transform is its own node
    // transform.
    conv.CollectNodes(scene->mRootNode, -1, aiMatrix4x4());
    // The effects skin with one palette of at most 55 bones that is set once for the whole mesh,
    // so cutting the objects apart by the bones they use cannot help: such a model is refused.
    if (int(conv.bones.size()) > kMaxBones) {
        std::fprintf(stderr,
                     "scenic-emd: %s has %zu nodes and every node becomes a bone, but a mesh may have at most %d "
                     "bones (the effects' \"Bones\" palette, set once for the whole mesh, so splitting the "
                     "objects cannot help). Refused: reduce the model to %d nodes or fewer.\n",
                     input.c_str(), conv.bones.size(), kMaxBones, kMaxBones);
        return 1;
    }
    // Skins are read only after the bone count check passes; Bind needs them before ConvertBones
    // runs.
    ReadSkins(conv);

    const std::filesystem::path outPath(output);
    // For example, "out/car.emd" gives stem "car" in folder "out", and "car.emd" gives folder ".".
    const OutputPlace place{outPath.stem().string(), outPath.has_parent_path() ? outPath.parent_path() : "."};
    TEmdFile file;
    file.version = 0x0306;
    // Materials must come first, because ConvertMesh checks each material index against
    // file.materials.
    if (!ConvertMaterials(conv, place, file)) {
        return 1;
    }
    ConvertBones(conv, file);
    int trimmedWeights = 0;
    const ObjectSplitter splitter(kMaxObjectVertices);
    for (unsigned mi = 0; mi < scene->mNumMeshes; ++mi) {
        // Meshes append objects in scene order, each split into pieces as needed.
        ConvertMesh(conv, mi, splitter, file, trimmedWeights);
    }
    if (trimmedWeights > 0) {
        conv.notes.push_back(std::to_string(trimmedWeights) +
                             " vertices had more than four weights: the four largest were kept");
    }
    if (!WriteEmdFile(file, output)) {
        std::fprintf(stderr, "scenic-emd: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("wrote %s: %zu materials, %zu bones, %zu objects\n", output.c_str(), file.materials.size(),
                file.bones.size(), file.objects.size());

    std::vector<std::string> clips;
    // Clips read the bone names and parents from file, so they follow ConvertBones.
    if (!WriteClips(conv, file, place, clips)) {
        return 1;
    }
    // scaleDropped counts both the bind poses and every sampled key of every clip, so the note is
    // added only after the clips are written.
    if (conv.scaleDropped > 0) {
        conv.notes.push_back(std::to_string(conv.scaleDropped) +
                             " bone transforms carried a scale, which bind poses and clips do not keep");
    }
    // The project is written only when at least one clip exists, since its node plays the first
    // clip.
    if (!clips.empty() && !WriteStarterProject(place, clips)) {
        return 1;
    }
    for (const std::string& note : conv.notes) {
        std::printf("note: %s\n", note.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit codes: 0 on success, 1 when a command fails, 2 when the arguments are wrong.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "info") {
        return Info(args[1]);
    }
    if (args.size() == 4 && args[0] == "convert" && args[2] == "-o") {
        return Convert(args[1], args[3]);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
