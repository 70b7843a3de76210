// The mesh effects of the data tree compile and shade meshes as their formulas say.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "ResourceTestSupport.h"
#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "media/mesh/IMeshAnimation.h"
#include "media/mesh/TEMDMesh.h"
#include "media/mesh/TEMDWriter.h"

using namespace resourcetest;

namespace {

const char* const kMeshEffects[] = {"Single", "Addblend", "LightMap", "DualAlpha",  "EnvMap",       "EnvMapLM",
                                    "Phong",  "PhongLM",  "Phong_NM", "PhongLM_NM", "Phong_NM_A07", "PhongLM_S512"};

class MeshEffectTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        for (const char* name : kMeshEffects) {
            std::string file = std::string("EMD/") + name + ".fx";
            WriteFile("Data/Shaders/" + file, SourceFile("Data/Shaders/" + file));
        }
        WriteFile("Data/Shaders/DynamicLighting.fx", SourceFile("Data/Shaders/DynamicLighting.fx"));
        effects.SetDevice(nullptr);
        g_EffectManager.Release();
        g_EffectManager.SetDevice(nullptr);
    }
    void TearDown() override
    {
        effects.Release();
        g_EffectManager.Release();
        ResourceTest::TearDown();
    }

    // A square facing the camera, 2 units wide, of one object; vertex 0 (lower left) is skinned
    // by `weights`. With a picture, the square's material is that picture (one colour); without,
    // it has no material.
    TEMDMesh& Square(std::vector<std::pair<int32_t, float>> weights, uint32_t picture = 0xFFFFFFFF,
                     Vec3 normal = Vec3{0, 0, -1})
    {
        TEmdFile file;
        file.version = 0x0306;
        file.bones = {{"a", -1, {}, {}}, {"b", 0, {}, {}}, {"c", 0, {}, {}}};
        if (picture != 0) {
            // Named by colour: the texture manager keeps what it loaded under a name for good.
            char name[32];
            std::snprintf(name, sizeof name, "%08X.png", picture);
            WriteFile("Data/Meshes/Square/readme.txt", std::string("test pictures"));
            EXPECT_TRUE(
                WritePicture(Folder() + "/Data/Meshes/Square/" + name, 4, 4, std::vector<uint32_t>(16, picture)));
            file.materials.push_back({1, 1, {name}});
        }
        TEmdFileObject object;
        object.name = "Square";
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            TEmdVertex v;
            v.position = Vec3{corners[i][0], corners[i][1], 0.0f};
            v.normals = {normal};
            v.uvs = {{Vec2{corners[i][0] * 0.5f + 0.5f, corners[i][1] * 0.5f + 0.5f}}};
            v.weights = i == 0 ? weights : std::vector<std::pair<int32_t, float>>{{0, 1.0f}};
            object.vertices.push_back(v);
        }
        object.groups.push_back({picture != 0 ? 0 : -1, {0, 1, 2, 0, 2, 3}, {0, 0, 0, 0, 0, 0}, {{0, 0, 0, 0, 0, 0}}});
        file.objects.push_back(object);
        std::vector<uint8_t> bytes = WriteEmd(file);
        EXPECT_TRUE(mesh.LoadFromMemory(bytes, "Data/Meshes/Square/"));
        return mesh;
    }

    CEffectManager effects;
    TEMDMesh mesh;
};

// A skeleton held in a fixed pose.
class FixedPose : public IMeshAnimation {
public:
    explicit FixedPose(std::vector<Matrix> bones) : bones_(std::move(bones)) {}
    void AttachBones(const TEMDMesh&) override {}
    void AdjustTechnique(std::string& technique) override { technique += "_Anim"; }
    void ComputePose() override {}
    int BoneCount() const override { return int(bones_.size()); }
    const Matrix& BoneMatrix(int bone) const override { return bones_[size_t(bone)]; }
    int FindObject(const std::string&) override { return -1; }
    Vec3 SamplePosition(int, int) override { return {}; }

private:
    std::vector<Matrix> bones_;
};

// Draws `mesh` with `effectName` seen through an orthographic view 4 units wide, on black.
gpu::Image DrawWith(TEMDMesh& mesh, const char* effectName, ResourceTest& test, const Vec4& colour)
{
    (void)test;
    TEffectHandle effect = g_EffectManager.Find(effectName);
    EXPECT_GE(effect.index, 0);
    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
    g_EffectManager.SetMatrix(effect, "matWorldViewProj", MatrixOrthoLH(4.0f, 3.0f, -5.0f, 5.0f));
    g_EffectManager.SetFloatArray(effect, "Color", &colour.x, 4);
    std::string technique = "RenderEMD";
    mesh.DrawEffect(effect, technique);
    gpu::Image image;
    EXPECT_TRUE(g_VideoDevice.Device()->ReadBackBuffer(image));
    return image;
}

}  // namespace

TEST_F(MeshEffectTest, EveryMeshEffectCompiles)
{
    for (const char* name : kMeshEffects) {
        EXPECT_GE(effects.Find(name).index, 0) << name << "\n" << LogText();
    }
    EXPECT_GE(effects.Find("DynamicLighting").index, 0) << LogText();
}

TEST_F(MeshEffectTest, SingleShadesWithColourAndSkinsByTheFirstBoneWhenTheSecondWeightIsZero)
{
    // Vertex 0 (lower left) names bone 2 with a full third weight, after a zero second weight.
    TEMDMesh& square = Square({{0, 1.0f}, {1, 0.0f}, {2, 1.0f}});
    FixedPose pose({Matrix::Identity(), MatrixTranslation(0, 10, 0), MatrixTranslation(0, 10, 0)});
    square.AttachAnimation(&pose);
    gpu::Image image = DrawWith(square, "Single", *this, Vec4{1.0f, 0.5f, 0.0f, 1.0f});
    // A white picture: the colour is Color.
    uint32_t inside = image.At(400, 300);
    EXPECT_EQ((inside >> 16) & 0xFF, 0xFFu);
    EXPECT_NEAR(double((inside >> 8) & 0xFF), 128.0, 1.5);
    EXPECT_EQ(inside & 0xFF, 0u);
    // Above the square stays clear: the corner did not follow bone 2.
    EXPECT_EQ(image.At(210, 50) & 0xFFFFFF, 0u);
    square.AttachAnimation(nullptr);
}

TEST_F(MeshEffectTest, SkinnedVertexBlendsWhileWeightsArePositive)
{
    TEMDMesh& square = Square({{0, 0.5f}, {2, 0.5f}});
    FixedPose pose({Matrix::Identity(), Matrix::Identity(), MatrixTranslation(0, 4, 0)});
    square.AttachAnimation(&pose);
    gpu::Image image = DrawWith(square, "Single", *this, Vec4{1.0f, 1.0f, 1.0f, 1.0f});
    // The lower-left corner moved half way to bone 2: from y -1 to 1, so the left edge's
    // lower half is empty.
    EXPECT_EQ(image.At(205, 450) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.At(590, 450) & 0xFFFFFF, 0xFFFFFFu);
    square.AttachAnimation(nullptr);
}

// A skeleton that does not move, and objects whose vertices sit where a table puts them.
class FramePose : public IMeshAnimation {
public:
    FramePose(std::string object, std::vector<Vec3> positions)
        : object_(std::move(object)), positions_(std::move(positions))
    {
    }
    void AttachBones(const TEMDMesh&) override {}
    void AdjustTechnique(std::string&) override {}
    void ComputePose() override {}
    int BoneCount() const override { return 0; }
    const Matrix& BoneMatrix(int) const override { return identity_; }
    int FindObject(const std::string& name) override { return name == object_ ? 0 : -1; }
    Vec3 SamplePosition(int, int part) override { return positions_[size_t(part)]; }

private:
    std::string object_;
    std::vector<Vec3> positions_;
    Matrix identity_ = Matrix::Identity();
};

uint8_t Channel(uint32_t argb, int shift) { return uint8_t((argb >> shift) & 0xFF); }

TEST_F(MeshEffectTest, PhongAddsTheFixedLightAndItsHighlight)
{
    // n = (1, 1, 0) / sqrt 2 against the light (0.5, 0.5, 0.5): d = 0.7071; the reflected ray
    // normalize(2 d n - l) = (1, 1, -1) / sqrt 3 meets a viewer far along -z at cos 0.5774, whose
    // eighth power is 0.0123. White base: 0.2 + 0.7071 + 0.0123 = 0.9194 of Color.
    const float k = 0.70710678f;
    TEMDMesh& square = Square({{0, 1.0f}}, 0xFFFFFFFF, Vec3{k, k, 0.0f});
    TEffectHandle phong = g_EffectManager.Find("Phong");
    const float viewer[4] = {0.0f, 0.0f, -100000.0f, 1.0f};
    g_EffectManager.SetFloatArray(phong, "view_position", viewer, 4);
    g_EffectManager.SetMatrix(phong, "mWorld", Matrix::Identity());
    g_EffectManager.SetMatrix(phong, "mRot", Matrix::Identity());
    gpu::Image image = DrawWith(square, "Phong", *this, Vec4{1.0f, 0.5f, 0.25f, 1.0f});
    const double lit = 0.2 + 0.70710678 + std::pow(1.0 / std::sqrt(3.0), 8.0);
    for (auto [x, y] : {std::pair{400, 300}, std::pair{250, 150}, std::pair{550, 450}}) {
        uint32_t pixel = image.At(x, y);
        EXPECT_NEAR(double(Channel(pixel, 16)), 255.0 * lit * 1.0, 2.0) << x << "," << y;
        EXPECT_NEAR(double(Channel(pixel, 8)), 255.0 * lit * 0.5, 2.0) << x << "," << y;
        EXPECT_NEAR(double(Channel(pixel, 0)), 255.0 * lit * 0.25, 2.0) << x << "," << y;
    }
}

TEST_F(MeshEffectTest, PhongFacingAwayFromTheLightKeepsOnlyTheAmbientFifth)
{
    TEMDMesh& square = Square({{0, 1.0f}}, 0xFFFFFFFF, Vec3{0.0f, 0.0f, -1.0f});
    TEffectHandle phong = g_EffectManager.Find("Phong");
    const float viewer[4] = {0.0f, 0.0f, -100000.0f, 1.0f};
    g_EffectManager.SetFloatArray(phong, "view_position", viewer, 4);
    g_EffectManager.SetMatrix(phong, "mWorld", Matrix::Identity());
    g_EffectManager.SetMatrix(phong, "mRot", Matrix::Identity());
    gpu::Image image = DrawWith(square, "Phong", *this, Vec4{1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_NEAR(double(Channel(image.At(400, 300), 16)), 255.0 * 0.2, 1.5);
}

TEST_F(MeshEffectTest, AddblendAddsWithoutWritingDepth)
{
    TEMDMesh& square = Square({{0, 1.0f}}, 0xFFFFFFFF);
    TEffectHandle add = g_EffectManager.Find("Addblend");
    TEffectHandle single = g_EffectManager.Find("Single");
    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    const Matrix projection = MatrixOrthoLH(4.0f, 3.0f, -5.0f, 5.0f);
    // The additive square in front, at half strength.
    const float half[4] = {0.5f, 0.0f, 0.0f, 1.0f};
    g_EffectManager.SetMatrix(add, "matWorldViewProj", projection);
    g_EffectManager.SetFloatArray(add, "Color", half, 4);
    std::string technique = "RenderEMD";
    square.DrawEffect(add, technique);
    // A square behind it, drawn afterwards, moved right by half its width: it is hidden only if
    // the additive one wrote depth.
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    g_EffectManager.SetMatrix(single, "matWorldViewProj", MatrixTranslation(1.0f, 0.0f, 1.0f) * projection);
    g_EffectManager.SetFloatArray(single, "Color", green, 4);
    technique = "RenderEMD";
    square.DrawEffect(single, technique);
    gpu::Image image = ReadBackBuffer();
    uint32_t onlyAdded = image.At(300, 300);
    EXPECT_NEAR(double(Channel(onlyAdded, 16)), 127.5, 1.5);
    EXPECT_EQ(Channel(onlyAdded, 8), 0u);
    // Where both cover, the later square replaced the additive one despite lying behind it.
    uint32_t both = image.At(500, 300);
    EXPECT_EQ(Channel(both, 8), 0xFFu);
    EXPECT_EQ(Channel(both, 16), 0u);
}

TEST_F(MeshEffectTest, FixedFunctionDrawShowsTheMaterialTexture)
{
    TEMDMesh& square = Square({{0, 1.0f}}, 0xFF2080C0);
    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
    g_VideoDevice.SetView(Matrix::Identity());
    g_VideoDevice.SetProjection(MatrixOrthoLH(4.0f, 3.0f, -5.0f, 5.0f));
    g_VideoDevice.SetRenderState(D3DRS_LIGHTING, 0);
    square.alphaRef = 100;
    square.SetPosition(0.5f, 0.0f, 0.0f);
    square.Draw();
    gpu::Image image = ReadBackBuffer();
    // Moved right by a quarter of the view's width: x 300 ... 700.
    uint32_t inside = image.At(650, 300);
    EXPECT_NEAR(double(Channel(inside, 16)), 0x20, 1.0);
    EXPECT_NEAR(double(Channel(inside, 8)), 0x80, 1.0);
    EXPECT_NEAR(double(Channel(inside, 0)), 0xC0, 1.0);
    EXPECT_EQ(image.At(250, 300) & 0xFFFFFF, 0u);
    EXPECT_EQ(square.LastBindCount(), 1);
    square.SetPosition(0.0f, 0.0f, 0.0f);
}

TEST_F(MeshEffectTest, FrameAnimatedObjectIsRebuiltFromTheSampledPositions)
{
    TEMDMesh& square = Square({{0, 1.0f}}, 0xFFFFFFFF);
    // Every vertex sampled one unit to the right of where the file has it.
    FramePose pose("Square", {Vec3{0, -1, 0}, Vec3{0, 1, 0}, Vec3{2, 1, 0}, Vec3{2, -1, 0}});
    square.AttachAnimation(&pose);
    std::string technique = "RenderEMD";
    square.UpdateSkin(TEffectHandle{}, technique);
    EXPECT_EQ(technique, "RenderEMD");
    for (const SkinnedVertex& v : square.Objects()[0].gpuVertices) {
        EXPECT_TRUE(v.x == 0.0f || v.x == 2.0f) << v.x;
    }
    gpu::Image image = DrawWith(square, "Single", *this, Vec4{1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(image.At(250, 300) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.At(650, 300) & 0xFFFFFF, 0xFFFFFFu);
    square.AttachAnimation(nullptr);
}

// A group without a material clears stage 0, and the device's own fixed-function stages read an
// empty stage as opaque white. The effect's fixed-stage cascade (CEffect, passes without a pixel
// shader) samples the empty unit instead and gets black, so this stays off until it reads white
// as well.
TEST_F(MeshEffectTest, UntexturedGroupShowsColorThroughTheEffectStages)
{
    TEMDMesh& square = Square({{0, 1.0f}}, 0);
    gpu::Image image = DrawWith(square, "Single", *this, Vec4{1.0f, 0.5f, 0.0f, 1.0f});
    EXPECT_EQ(Channel(image.At(400, 300), 16), 0xFFu);
}
