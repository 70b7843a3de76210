// Lights, the sky box and the sun played by scenic-render --scene: a lit square's brightness
// against ambient plus the cosine term (which pins the direction convention), each sky side where
// the camera looks with its picture the right way round, the sun disc where its direction meets
// the screen and gone when something covers it, the point-light flare gone behind a model, and
// both with occlusion queries turned off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SceneImage.h"
#include "SceneImageXml.h"
#include "SquareMesh.h"
#include "math/Matrix.h"
#include "math/Scalar.h"
#include "nodes/logic/CameraProjection.h"
#include "scene/TScene.h"

namespace {

using namespace sceneimage;

constexpr int kWidth = sceneimage::kPictureWidth, kHeight = sceneimage::kPictureHeight;

// Where a world point lands in this suite's pictures.
Vec2 OnScreen(const Vec3& point, const Vec3& eye, float yaw, float pitch)
{
    return sceneimage::OnScreen(point, eye, yaw, pitch, kWidth, kHeight);
}

// The point of a sky side's picture at (u, v), by the box's picture coordinates.
Vec3 SidePoint(int side, float u, float v)
{
    switch (side) {
    case 0: return {1000 - 2000 * u, 750 - 1500 * v, 1000};
    case 1: return {2000 * u - 1000, 750 - 1500 * v, -1000};
    case 2: return {1000, 750 - 1500 * v, 2000 * u - 1000};
    case 3: return {-1000, 750 - 1500 * v, 1000 - 2000 * u};
    case 4: return {2000 * v - 1000, 750, 2000 * u - 1000};
    default: return {2000 * u - 1000, -750, 1000 - 2000 * v};
    }
}

class EnvironmentImageTest : public SceneImageTest {
protected:
};

TEST_F(EnvironmentImageTest, ALitSquareShowsAmbientPlusTheCosineOfItsLight)
{
    ASSERT_TRUE(folder.WriteSolidTexture("grey.png", 255, 255, 255));
    ASSERT_TRUE(folder.WriteMesh("square.emd", SquareMesh()));
    // The camera looks down at 60 degrees onto a square lying face up.
    const Vec3 eye{0.0f, 8.0f, 0.0f};
    folder.SetView(eye.x, eye.y, eye.z, 0.0f, -60.0f);
    const Vec3 at{8.0f / std::tan(60.0f * kDegreesToRadians), 0.0f, 0.0f};
    const Matrix faceUp = MatrixRotationX(90.0f * kDegreesToRadians);
    const std::string ambient =
        Node("AmbientLight", "Ambient", SceneValue("R", "0.1") + SceneValue("G", "0.1") + SceneValue("B", "0.1"));
    auto light = [](const Matrix& turn) {
        return Node("DirectionLight", "Light",
                    Rotation(turn) + SceneValue("R", "0.5") + SceneValue("G", "0.5") + SceneValue("B", "0.5"));
    };
    struct Case {
        const char* what;
        std::string lights;
        double expected;  // 0 … 1
    };
    const Case cases[] = {
        {"pointing down lights what faces up", ambient + light(Matrix::Identity()), 0.1 + 0.5},
        {"60 degrees from the vertical: half", ambient + light(MatrixRotationZ(60.0f * kDegreesToRadians)),
         0.1 + 0.5 * 0.5},
        {"turned like a sun overhead: the same as pointing down",
         ambient + light(MatrixRotationYTowards({0.0f, 1.0f, 0.0f})), 0.1 + 0.5},
        {"pointing up leaves the ambient light", ambient + light(MatrixRotationX(180.0f * kDegreesToRadians)), 0.1},
        {"no ambient light: the model's colour stands in", light(Matrix::Identity()), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PngPicture picture;
        if (!Play(c.lights + Square("Stone", at, 3.0f, faceUp, Gfx("DynamicLghting")), picture)) {
            continue;
        }
        const Vec2 centre = OnScreen(at, eye, 0.0f, -60.0f);
        EXPECT_NEAR(Around(picture, centre, 0), std::min(c.expected, 1.0) * 255.0, 3.0);
    }
}

TEST_F(EnvironmentImageTest, EachSkySideFacesTheCameraTheRightWayRound)
{
    struct Side {
        const char* file;
        unsigned char colour[3];
        float yaw, pitch;
    };
    // In the sky box's order: Front, Back, Right, Left, Up, Down.
    const Side sides[6] = {
        {"front.png", {200, 60, 60}, 90, 0},  {"back.png", {60, 200, 60}, 270, 0}, {"right.png", {60, 60, 200}, 0, 0},
        {"left.png", {200, 200, 60}, 180, 0}, {"up.png", {60, 200, 200}, 0, 90},   {"down.png", {200, 60, 200}, 0, -90},
    };
    // Each picture: its colour with a black block left of and above the middle.
    constexpr int kSize = 64;
    std::string properties;
    for (const Side& side : sides) {
        std::vector<unsigned char> pixels;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const bool marker = x >= 24 && x < 32 && y >= 24 && y < 32;
                for (int c = 0; c < 3; ++c) {
                    pixels.push_back(marker ? 0 : side.colour[c]);
                }
            }
        }
        ASSERT_TRUE(folder.WriteTexture(std::string("SkyBox/") + side.file, kSize, kSize, 3, pixels));
        properties += SceneValue("Side", side.file);
    }
    const float marker = 28.0f / kSize, mirrored = 36.0f / kSize;
    for (int i = 0; i < 6; ++i) {
        const Side& side = sides[i];
        SCOPED_TRACE(side.file);
        folder.SetView(0.0f, 0.0f, 0.0f, side.yaw, side.pitch);
        PngPicture picture;
        if (!Play(Node("SkyBox", "Sky", properties), picture)) {
            continue;
        }
        const Vec2 dark = OnScreen(SidePoint(i, marker, marker), {0, 0, 0}, side.yaw, side.pitch);
        const Vec2 lit = OnScreen(SidePoint(i, mirrored, marker), {0, 0, 0}, side.yaw, side.pitch);
        const Vec2 below = OnScreen(SidePoint(i, marker, mirrored), {0, 0, 0}, side.yaw, side.pitch);
        for (int c = 0; c < 3; ++c) {
            EXPECT_LT(Around(picture, dark, c), 40.0) << "the marker, channel " << c;
            EXPECT_NEAR(Around(picture, lit, c), side.colour[c], 25.0) << "across from the marker, channel " << c;
            EXPECT_NEAR(Around(picture, below, c), side.colour[c], 25.0) << "below the marker, channel " << c;
        }
    }
}

class SunImageTest : public EnvironmentImageTest {
protected:
    void SetUp() override
    {
        EnvironmentImageTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (!folder.CopyEditorMeshes()) {
            GTEST_SKIP() << "the data tree (the occlusion proxies) is not built in " << MORVEL_BINARY_DIR;
        }
        // A white disc with a soft edge, and a black square to cover things with.
        constexpr int kSize = 32;
        std::vector<unsigned char> disc;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float r = std::hypot(x + 0.5f - kSize / 2.0f, y + 0.5f - kSize / 2.0f);
                disc.insert(disc.end(), {255, 255, 255, r < 10.0f ? (unsigned char)255 : (unsigned char)0});
            }
        }
        ASSERT_TRUE(folder.WriteTexture("Sun/corona.tga", kSize, kSize, 4, disc));
        ASSERT_TRUE(folder.WriteSolidTexture("white.png", 255, 255, 255));
        ASSERT_TRUE(folder.WriteSolidTexture("grey.png", 0, 0, 0));
        ASSERT_TRUE(folder.WriteMesh("square.emd", SquareMesh()));
        folder.SetView(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }

    static std::string Sun(const Vec3& towards)
    {
        return Node("Sun", "Sun", Place({0, 0, 0}) + Rotation(MatrixRotationYTowards(towards)));
    }
    // A black square `distance` ahead along `towards`, facing the camera (which looks along +X).
    static std::string Cover(const Vec3& towards, float distance, float size)
    {
        return Square("Cover", Vec3Normalize(towards) * distance, size, MatrixRotationY(90.0f * kDegreesToRadians));
    }
};

TEST_F(SunImageTest, TheDiscIsCentredOnTheSunsDirectionAndGoesWhenCovered)
{
    const Vec3 towards{1.0f, 0.08f, -0.1f};
    PngPicture open;
    ASSERT_TRUE(Play(Sun(towards), open));
    // The bright pixels' centre is where the direction meets the screen.
    double sx = 0.0, sy = 0.0, weight = 0.0;
    for (int y = 0; y < open.height; ++y) {
        for (int x = 0; x < open.width; ++x) {
            const double red = open.At(x, y)[0];
            if (red > 60.0) {
                sx += (x + 0.5) * red;
                sy += (y + 0.5) * red;
                weight += red;
            }
        }
    }
    ASSERT_GT(weight, 0.0) << "no sun drawn";
    const Vec2 expected = OnScreen(Vec3Normalize(towards) * 350.0f, {0, 0, 0}, 0.0f, 0.0f);
    EXPECT_NEAR(sx / weight, expected.x, 1.5);
    EXPECT_NEAR(sy / weight, expected.y, 1.5);
    // Added to black: the sun's colour, (230, 180, 55).
    EXPECT_NEAR(Around(open, expected, 0), 230.0, 6.0);
    EXPECT_NEAR(Around(open, expected, 2), 55.0, 6.0);

    PngPicture covered;
    ASSERT_TRUE(Play(Sun(towards) + Cover(towards, 5.0f, 2.0f), covered));
    EXPECT_LT(Brightest(covered), 8) << "a covered sun shows nothing";

    PngPicture aside;
    ASSERT_TRUE(Play(Sun({1.0f, 0.0f, -std::tan(40.0f * kDegreesToRadians)}), aside));
    EXPECT_EQ(Brightest(aside), 0) << "40 degrees off the view axis the sun is not drawn";
}

TEST_F(SunImageTest, TheFlareGoesBehindAModel)
{
    // A large flare 10 units ahead, and a small square in front of the light that covers the
    // light's proxy sphere but not the flare.
    const std::string light = Node("PointLight", "Lamp", Place({10, 0, 0}),
                                   Gfx("PtL Flare", SceneValue("TexName", "white.png") + SceneValue("Size", "6")));
    const Vec2 flare = OnScreen({10.0f, 2.0f, 0.0f}, {0, 0, 0}, 0.0f, 0.0f);
    PngPicture open;
    ASSERT_TRUE(Play(light, open));
    EXPECT_GT(Around(open, flare, 0), 250.0) << "in the open the flare is at full brightness";

    PngPicture covered;
    ASSERT_TRUE(Play(light + Cover({1, 0, 0}, 5.0f, 0.8f), covered));
    EXPECT_LT(Around(covered, flare, 0), 5.0) << "the light is hidden: so is its flare";
}

TEST_F(SunImageTest, WithoutOcclusionQueriesNothingIsDimmed)
{
    folder.SetEnvironment("MORVEL_NO_OCCLUSION_QUERIES=1");
    const Vec3 towards{1.0f, 0.08f, -0.1f};
    PngPicture sun;
    ASSERT_TRUE(Play(Sun(towards) + Cover(towards, 5.0f, 2.0f), sun));
    EXPECT_NEAR(Around(sun, OnScreen(Vec3Normalize(towards) * 350.0f, {0, 0, 0}, 0.0f, 0.0f), 0), 230.0, 6.0);

    const std::string light = Node("PointLight", "Lamp", Place({10, 0, 0}),
                                   Gfx("PtL Flare", SceneValue("TexName", "white.png") + SceneValue("Size", "6")));
    PngPicture flare;
    ASSERT_TRUE(Play(light + Cover({1, 0, 0}, 5.0f, 0.8f), flare));
    EXPECT_GT(Around(flare, OnScreen({10.0f, 2.0f, 0.0f}, {0, 0, 0}, 0.0f, 0.0f), 0), 250.0);
}

}  // namespace
