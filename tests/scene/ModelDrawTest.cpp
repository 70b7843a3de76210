// A model node on screen: drawn through the effect its Techique names (or "Single" when that
// one is not loaded), tinted by its colour, and left out once it has faded below 0.05.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SceneDevice.h"
#include "SceneTestSupport.h"
#include "TempWorkingDirectory.h"
#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "media/mesh/CMeshCache.h"
#include "media/mesh/TEMDWriter.h"
#include "nodes/objects/TNode_Model.h"
#include "platform/UiServices.h"
#include "platform/Window.h"

namespace {

// A 2 x 2 picture of one colour as a 24-bit BMP.
std::string WhiteBmp()
{
    // 54 header bytes (a 14-byte file header and a 40-byte info header), then 16 pixel bytes: two
    // rows of 2 × 3 colour bytes, each padded to 8.
    std::vector<uint8_t> b(54 + 16, 0);
    // BMP fields are little-endian, so the lowest byte is written first.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
        }
    };
    b[0] = 'B';
    b[1] = 'M';
    // Fields: total file size, the pixels' offset of 54, info header size 40, width and height 2,
    // one plane, 24 bits a pixel, and 16 bytes of pixel data.
    put32(2, uint32_t(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    b[26] = 1;
    b[28] = 24;
    put32(34, 16);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 6; ++i) {
            // row * 8 skips each row's two padding bytes, which stay zero; all six colour bytes of
            // a row are white.
            b[54 + size_t(row * 8 + i)] = 0xFF;
        }
    }
    return std::string(b.begin(), b.end());
}

class ModelDrawTest : public testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override
    {
        device.Open(folder.Path(), "model", kWidth, kHeight);
        // If the device could not open, the fatal failure already recorded ends the test before
        // any file is written.
        if (HasFatalFailure()) {
            return;
        }
        g_MeshCache.SetQuiet(true);

        // A square two units tall around the origin, white.
        std::filesystem::create_directories(folder.Path() + "/Data/Meshes/ModelDraw");
        folder.Write("Data/Meshes/ModelDraw/white.bmp", WhiteBmp());
        TEmdFile file;
        file.materials.push_back({1, 1, {"white.bmp"}});
        TEmdFileObject object;
        object.name = "Square";
        // Corners of a square from -1 to 1 whose normals face -Z. Every UV is the texture's
        // centre, so the one white texel colours the whole square.
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& c : corners) {
            TEmdVertex v;
            v.position = Vec3{c[0], c[1], 0.0f};
            v.normals = {Vec3{0, 0, -1}};
            v.uvs = {{Vec2{0.5f, 0.5f}}};
            object.vertices.push_back(v);
        }
        // Two triangles, 0-1-2 and 0-2-3, cover the square.
        object.groups.push_back({0, {0, 1, 2, 0, 2, 3}, {0, 0, 0, 0, 0, 0}, {{0, 0, 0, 0, 0, 0}}});
        file.objects.push_back(object);
        ASSERT_TRUE(WriteEmdFile(file, folder.Path() + "/Data/Meshes/ModelDraw/square.emd"));
    }
    TempWorkingDirectory folder;
    scenetest::SceneDevice device;
};

struct DrawCase {
    const char* technique;
    float alpha;
    bool drawn;
};

TEST_F(ModelDrawTest, DrawsWithItsColourThroughItsEffectOrSingle)
{
    // An unknown technique must fall back to "Single", and an alpha of 0.04, under 0.05, leaves
    // the square undrawn.
    const DrawCase cases[] = {
        {"Single", 1.0f, true},
        {"NoSuchEffect", 1.0f, true},
        {"Single", 0.04f, false},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.technique);
        TNode_Model model;
        std::snprintf(model.FileName, sizeof model.FileName, "square.emd");
        std::snprintf(model.Path, sizeof model.Path, "Data/Meshes/ModelDraw/");
        ASSERT_TRUE(model.LoadMesh());
        std::snprintf(model.Techique, sizeof model.Techique, "%s", c.technique);
        ASSERT_GE(model.Effect().index, 0);
        EXPECT_EQ(model.Effect().index, g_EffectManager.Find("Single").index);
        model.R = 0.0f;
        model.G = 1.0f;
        model.B = 0.5f;
        model.Alpha = c.alpha;
        model.scale = Vec3{2.0f, 2.0f, 2.0f};  // two units tall, as the file is
        g_VideoDevice.SetView(Matrix::Identity());
        // A 4 × 3 unit view on 640 × 480 pixels is 160 pixels a unit, so pixel (320, 240) is the
        // origin and (120, 240) lies 200 / 160 = 1.25 units left, off the square.
        g_VideoDevice.SetProjection(MatrixOrthoLH(4.0f, 3.0f, -5.0f, 5.0f));
        // Clearing to black makes any pixel the model does not draw read as 0.
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
        model.Render();
        gpu::Image image;
        ASSERT_TRUE(g_VideoDevice.Device()->ReadBackBuffer(image));
        const uint32_t pixel = image.At(320, 240);
        if (c.drawn) {
            // Red is expected in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so the colour
            // (0, 1, 0.5) reads 0, 255 and about 127.5.
            EXPECT_EQ((pixel >> 16) & 0xFF, 0u);
            EXPECT_EQ((pixel >> 8) & 0xFF, 0xFFu);
            EXPECT_NEAR(double(pixel & 0xFF), 127.5, 1.5);
            EXPECT_EQ(image.At(120, 240) & 0xFFFFFF, 0u) << "two units wide";
        } else {
            EXPECT_EQ(pixel & 0xFFFFFF, 0u);
        }
    }
}

}  // namespace
