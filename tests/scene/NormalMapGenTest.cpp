// The water normal map on the offscreen device: the normals the effect writes are the Sobel
// normals of the height field the noise made (at texels inside and on the wrapping edges), and
// with time frozen the map stays as it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "SceneDevice.h"
#include "TempWorkingDirectory.h"
#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/water/TNormalMapGen.h"
#include "platform/MsvcRand.h"
#include "platform/UiServices.h"
#include "platform/Window.h"

namespace {

class NormalMapGenTest : public testing::Test {
protected:
    void SetUp() override
    {
        device.Open(folder.Path(), "normal map", 640, 480);
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_GE(g_EffectManager.Find(TNormalMapGen::kEffect).index, 0) << "normalmapgen.fx compiles";
    }

    gpu::Image ReadMap(const TNormalMapGen& generator)
    {
        gpu::Image image;
        EXPECT_TRUE(g_VideoDevice.Device()->ReadSurface(g_TextureManager.Surface(generator.NormalMap(), 0), image));
        return image;
    }

    TempWorkingDirectory folder;
    scenetest::SceneDevice device;
};

// The normal the map should hold over height texel (x, y), as 0 ... 255 channels.
Vec3 ExpectedNormal(const std::vector<int32_t>& heights, int x, int y)
{
    auto h = [&](int dx, int dy) {
        const int column = (x + dx + 128) % 128, row = (y + dy + 128) % 128;
        return double(heights[size_t(row * 128 + column)]) / 16384.0;
    };
    const double gx = (h(1, -1) + 2 * h(1, 0) + h(1, 1)) - (h(-1, -1) + 2 * h(-1, 0) + h(-1, 1));
    const double gy = (h(-1, 1) + 2 * h(0, 1) + h(1, 1)) - (h(-1, -1) + 2 * h(0, -1) + h(1, -1));
    // A texel is 1/16 of a height unit wide.
    const double nx = -gx / 8.0 * 16.0, ny = -gy / 8.0 * 16.0, length = std::sqrt(nx * nx + ny * ny + 1.0);
    return Vec3{float((nx / length * 0.5 + 0.5) * 255.0), float((ny / length * 0.5 + 0.5) * 255.0),
                float((1.0 / length * 0.5 + 0.5) * 255.0)};
}

TEST_F(NormalMapGenTest, TheMapHoldsTheSobelNormalsOfTheHeightField)
{
    platform::SRand(5);
    TNormalMapGen generator;
    generator.Advance(3.7f);
    generator.Regenerate();
    const gpu::Image map = ReadMap(generator);
    ASSERT_EQ(map.width, TNormalMapGen::kMapSize);
    const std::vector<int32_t>& heights = generator.Noise().Heights();
    // Inside, and on the edges where the filter wraps round.
    const int texels[][2] = {{10, 20}, {64, 64}, {0, 0}, {127, 5}, {33, 127}};
    double steepest = 0.0;
    for (const auto& t : texels) {
        const Vec3 expected = ExpectedNormal(heights, t[0], t[1]);
        steepest = std::max({steepest, std::fabs(expected.x - 127.5), std::fabs(expected.y - 127.5)});
        const uint32_t pixel = map.At(t[0] * 2, t[1] * 2);
        SCOPED_TRACE(testing::Message() << "texel " << t[0] << ", " << t[1]);
        EXPECT_NEAR(double((pixel >> 16) & 0xFF), expected.x, 2.5);
        EXPECT_NEAR(double((pixel >> 8) & 0xFF), expected.y, 2.5);
        EXPECT_NEAR(double(pixel & 0xFF), expected.z, 2.5);
    }
    EXPECT_GT(steepest, 20.0) << "the field is far from flat where it is looked at";
}

TEST_F(NormalMapGenTest, AConstantFieldGivesTheFlatNormalEverywhere)
{
    // Without octaves the field stays as it started: level.
    TNormalMapGen generator;
    generator.octaves = 0;
    generator.Regenerate();
    const gpu::Image map = ReadMap(generator);
    int others = 0;
    for (uint32_t pixel : map.pixels) {
        const int x = int((pixel >> 16) & 0xFF), y = int((pixel >> 8) & 0xFF), z = int(pixel & 0xFF);
        others += std::abs(x - 128) > 1 || std::abs(y - 128) > 1 || z < 254 ? 1 : 0;
    }
    EXPECT_EQ(others, 0) << "first texel " << std::hex << map.At(0, 0);
}

TEST_F(NormalMapGenTest, FrozenTimeKeepsTheMap)
{
    platform::SRand(9);
    TNormalMapGen generator;
    generator.timeSpeed = 0.0f;
    generator.Advance(1.0f);
    generator.Regenerate();
    const gpu::Image first = ReadMap(generator);
    generator.Advance(5.0f);
    generator.Regenerate();
    EXPECT_EQ(ReadMap(generator).pixels, first.pixels);
}

}  // namespace
