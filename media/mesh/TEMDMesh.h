#pragma once
// A mesh in the engine's EMD format: materials, an optional skeleton with its bind pose,
// attachment points, and objects whose vertices carry several normals and texture coordinates
// that face corners choose from. Loading builds one skinned vertex buffer per object and one
// 16-bit index buffer per face group. A loaded mesh is shared by every node that names its
// file (see CMeshCache), and also places and draws itself: users set its placement and flags
// right before they draw it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "math/Matrix.h"
#include "media/effect/CEffectManager.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "platform/Parsed.h"

class IMeshAnimation;

struct TEmdMaterial {
    static constexpr int kMaxTextures = 6;
    int32_t wrapU = 1;
    int32_t wrapV = 1;
    int textureCount = 0;
    std::string textureNames[kMaxTextures];  // as stored in the file
    TTextureHandle textures[kMaxTextures];
};

struct TEmdBone {
    std::string name;  // at most 127 characters
    int32_t parent = -1;
    Matrix bind = Matrix::Identity();
    Matrix inverseBind = Matrix::Identity();
};

struct TEmdAttachPoint {
    std::string name;
    int32_t parentBone = -1;
    Matrix matrix = Matrix::Identity();          // in the mesh's space
    Matrix relativeToBone = Matrix::Identity();  // matrix times the parent's inverse bind
};

struct TEmdVertex {
    Vec3 position;
    std::vector<std::pair<int32_t, float>> weights;  // (bone, weight) as stored
    std::vector<Vec3> normals;
    std::vector<std::vector<Vec2>> uvs;  // per channel
};

// What a face corner picks from its vertex: a normal and a texture coordinate of channels 0 and
// 1 (-1 when the vertex has no such channel).
struct TEmdCornerKey {
    int32_t normal = 0;
    int32_t uv0 = -1;
    int32_t uv1 = -1;
    bool operator==(const TEmdCornerKey&) const = default;
};

struct TEmdFaceGroup {
    int32_t material = -1;
    int32_t faceCount = 0;
    bool secondPass = true;                 // the loader marks every group
    std::vector<int32_t> cornerVertices;    // faceCount * 3 source vertex indices
    std::vector<TEmdCornerKey> cornerKeys;  // faceCount * 3
    std::vector<uint16_t> indices;          // faceCount * 3 GPU vertex indices
    int indexBuffer = -1;
};

struct TEmdObject {
    std::string name;
    std::vector<TEmdVertex> vertices;
    std::vector<TEmdFaceGroup> groups;
    // Per source vertex its distinct corner keys; the GPU vertices are these lists in order,
    // and firstGpuVertex[j] is where vertex j's own start (vertices.size() + 1 entries).
    std::vector<std::vector<TEmdCornerKey>> keys;
    std::vector<int> firstGpuVertex;
    std::vector<SkinnedVertex> gpuVertices;
    int vertexBuffer = -1;
    Vec3 boxMin, boxMax, centre;
    float radius = 0.0f;
};

class TEMDMesh {
public:
    static constexpr int kMaxObjects = 9950;
    static constexpr int kMaxGpuVertices = 65536;

    TEMDMesh();
    ~TEMDMesh();
    TEMDMesh(const TEMDMesh&) = delete;
    TEMDMesh& operator=(const TEMDMesh&) = delete;

    // Parse, build the buffers and load the textures. `folder` is where texture names are looked
    // up first (the mesh file's folder). False, with the reason in the log, leaves the mesh empty.
    bool LoadFromFile(const std::string& path);
    bool LoadFromMemory(ByteSpan bytes, const std::string& folder = std::string());
    // The file data only: no device buffers, no textures (tools, tests, fuzzing). A refusal
    // leaves the mesh empty.
    Parsed<> Parse(ByteSpan bytes, const std::string& folder = std::string());
    // Device buffers of every object and group from the parsed data.
    void CreateBuffers();
    void LoadTextures();

    uint16_t Version() const { return version_; }
    const std::vector<TEmdMaterial>& Materials() const { return materials_; }
    const std::vector<TEmdBone>& Bones() const { return bones_; }
    const std::vector<TEmdAttachPoint>& AttachPoints() const { return attachPoints_; }
    const std::vector<TEmdObject>& Objects() const { return objects_; }
    std::vector<TEmdObject>& Objects() { return objects_; }
    const Vec3& BoxMin() const { return boxMin_; }
    const Vec3& BoxMax() const { return boxMax_; }

    // ---- placement -----------------------------------------------------------------------
    void SetPosition(float x, float y, float z);
    void SetRotationMatrix(const Matrix& m);
    void SetRotation(float ax, float ay, float az);  // degrees
    void SetScale(float sx, float sy, float sz);
    void SetSize(float height);
    void UpdateWorld();
    // 24 floats per object: the world box of each object as eight corners.
    void ObjectWorldBoxes(std::vector<float>& out) const;

    const Vec3& Position() const { return position_; }
    const Vec3& Angles() const { return angles_; }
    const Matrix& Rotation() const { return rotation_; }
    const Matrix& Pivot() const { return pivot_; }
    const Vec3& Scale() const { return scale_; }
    Matrix& World() { return world_; }
    const Matrix& World() const { return world_; }
    const float* HalfExtents() const { return halfExtents_; }
    float RadiusFactor() const { return radiusFactor_; }

    int alphaRef = 0;
    bool blend = false;
    bool translucent = false;

    // ---- animation -----------------------------------------------------------------------
    void AttachAnimation(IMeshAnimation* graph);
    IMeshAnimation* Animation() const { return graph_; }
    // Poses the skeleton and the frame-animated objects; a valid effect receives the palette
    // as "Bones". An animated skeleton may append to the technique's name.
    void UpdateSkin(const TEffectHandle& effect, std::string& technique);
    const std::vector<Matrix>& Palette() const { return palette_; }
    // The world matrix of an attachment point following the animated skeleton; false for -1
    // or an index the file does not have.
    bool AttachPointMatrix(int index, Matrix& out);

    // ---- drawing -------------------------------------------------------------------------
    void Draw();
    void DrawEffect(const TEffectHandle& effect, std::string& technique);

    // Number of texture binds of the last draw (material changes cost one per texture).
    int LastBindCount() const { return bindCount_; }

private:
    void Clear();
    Parsed<> ReadObject(class TByteReader& in, TEmdObject& object);
    Parsed<> BuildObject(TEmdObject& object);
    void ComputeBoxes();
    void UpdatePivot();
    void BindMaterial(int material);
    // Draws the face groups of every object that belong to `pass`, each with its material.
    enum class GroupPass { First, Second, All };
    void DrawGroups(GroupPass pass);
    // Source-alpha blending over the target, alpha tested against the mesh's reference.
    void SetTranslucentBlend();
    void WriteGpuVertices(TEmdObject& object, const std::vector<Vec3>* positions);
    // "Bones" of the effect from the palette (the effect path).
    void SetEffectBones(const TEffectHandle& effect);

    uint16_t version_ = 0;
    std::string folder_;
    std::vector<TEmdMaterial> materials_;
    std::vector<TEmdBone> bones_;
    std::vector<TEmdAttachPoint> attachPoints_;
    std::vector<TEmdObject> objects_;
    Vec3 boxMin_, boxMax_;

    Vec3 position_;
    Vec3 angles_;
    Matrix rotation_ = Matrix::Identity();
    Matrix pivot_ = Matrix::Identity();
    Matrix world_ = Matrix::Identity();
    float halfExtents_[6] = {};
    float radiusFactor_ = 1.0f;
    Vec3 scale_{1.0f, 1.0f, 1.0f};
    IMeshAnimation* graph_ = nullptr;
    std::vector<Matrix> palette_;

    static constexpr int kNothingBound = -2;
    int lastMaterial_ = kNothingBound;
    int bindCount_ = 0;
};
