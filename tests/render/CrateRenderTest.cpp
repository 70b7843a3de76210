// The generated test crates draw as wooden crates with steel corners through the mesh effect
// each is made for: every texture layer and coordinate set the effect reads is present and loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ResourceTestSupport.h"
#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "media/mesh/TEMDMesh.h"

using namespace resourcetest;

namespace {

const std::string kGenerator = std::string(MORVEL_BINARY_DIR) + "/scenic-mkdata";

struct CrateCase {
    const char* file;
    const char* effect;
    bool reflects;  // the steel corners show the cube map's sky
};

const CrateCase kCrates[] = {
    {"crate_single.emd", "Single", false},   {"crate_lm.emd", "LightMap", false},
    {"crate_dual.emd", "DualAlpha", false},  {"crate_env.emd", "EnvMap", true},
    {"crate_envlm.emd", "EnvMapLM", true},   {"crate_nm.emd", "Phong_NM", false},
    {"crate_lmnm.emd", "PhongLM_NM", false},
};

struct Rgb {
    int r, g, b;
    int Luminance() const { return (3 * r + 6 * g + b) / 10; }
};

Rgb At(const gpu::Image& image, int x, int y)
{
    const uint32_t p = image.At(x, y);
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

class CrateRenderTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        if (!std::filesystem::exists(kGenerator)) {
            GTEST_SKIP() << "scenic-mkdata is not built in " << MORVEL_BINARY_DIR;
        }
        ASSERT_EQ(std::system((kGenerator + " Data > /dev/null").c_str()), 0);
        for (const CrateCase& crate : kCrates) {
            const std::string file = std::string("Data/Shaders/EMD/") + crate.effect + ".fx";
            WriteFile(file, SourceFile(file));
        }
        g_EffectManager.Release();
        g_EffectManager.SetDevice(nullptr);
    }
    void TearDown() override
    {
        g_EffectManager.Release();
        ResourceTest::TearDown();
    }

    // The crate (a unit cube standing on the origin) seen square-on from +Z through an
    // orthographic view 2.4 units wide: its front face fills x 233 ... 567, y 133 ... 467. That
    // face looks towards the effects' fixed light, so the lit effects show it bright.
    gpu::Image Draw(TEMDMesh& mesh, const char* effectName)
    {
        const TEffectHandle effect = g_EffectManager.Find(effectName);
        EXPECT_GE(effect.index, 0) << effectName << "\n" << LogText();
        const Vec3 eye{0.0f, 0.5f, 3.0f};
        const Matrix view = MatrixLookAtLH(eye, {0.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f});
        Matrix inverseView;
        MatrixInverse(view, inverseView);
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const float viewer[4] = {eye.x, eye.y, eye.z, 1.0f};
        g_EffectManager.SetMatrix(effect, "matWorldViewProj", view * MatrixOrthoLH(2.4f, 1.8f, 0.1f, 10.0f));
        g_EffectManager.SetMatrix(effect, "mWorld", Matrix::Identity());
        g_EffectManager.SetMatrix(effect, "mRot", Matrix::Identity());
        g_EffectManager.SetMatrix(effect, "mView", view);
        g_EffectManager.SetMatrix(effect, "mInvView", inverseView);
        g_EffectManager.SetFloatArray(effect, "Color", white, 4);
        g_EffectManager.SetFloatArray(effect, "view_position", viewer, 4);
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
        g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
        std::string technique = "RenderEMD";
        mesh.DrawEffect(effect, technique);
        return ReadBackBuffer();
    }
};

TEST_F(CrateRenderTest, EveryCrateShowsItsMaterialThroughItsEffect)
{
    for (const CrateCase& crate : kCrates) {
        SCOPED_TRACE(std::string(crate.file) + " with " + crate.effect);
        TEMDMesh mesh;
        ASSERT_TRUE(mesh.LoadFromFile(std::string("Data/Meshes/") + crate.file)) << LogText();
        for (const TEmdMaterial& material : mesh.Materials()) {
            for (int t = 0; t < material.textureCount; ++t) {
                if (material.textureNames[t].empty()) {
                    continue;  // the older versions always store two names
                }
                EXPECT_GE(material.textures[t].index, 0) << material.textureNames[t] << " did not load";
            }
        }
        const gpu::Image image = Draw(mesh, crate.effect);

        // The middle of a plank: wood, brown rather than black or a missing texture's colour.
        const Rgb wood = At(image, 400, 300);
        EXPECT_GT(wood.r, wood.g) << wood.r << " " << wood.g << " " << wood.b;
        EXPECT_GT(wood.g, wood.b) << wood.r << " " << wood.g << " " << wood.b;
        EXPECT_GE(wood.r, 50);

        // A steel corner bracket: grey, or the sky it mirrors.
        const Rgb steel = At(image, 272, 144);
        if (crate.reflects) {
            EXPECT_GT(steel.b, steel.r + 10) << steel.r << " " << steel.g << " " << steel.b;
        } else {
            EXPECT_LE(std::abs(steel.r - steel.b), 25) << steel.r << " " << steel.g << " " << steel.b;
            EXPECT_GE(steel.r, 30);
        }

        // Textured: dark seams between light planks down the middle of the face.
        int darkest = 255, lightest = 0;
        for (int y = 150; y < 450; ++y) {
            darkest = std::min(darkest, At(image, 400, y).Luminance());
            lightest = std::max(lightest, At(image, 400, y).Luminance());
        }
        EXPECT_GT(lightest - darkest, 30);

        // Only the crate was drawn.
        EXPECT_EQ(image.At(50, 50) & 0xFFFFFF, 0u);
    }
}

}  // namespace
