#pragma once
// Writing the scene objects of image tests as scene-file text, and reading the pictures back:
// where a world point lands for a camera, the mean colour round a pixel, the brightest channel;
// and the fixture the image tests share.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "PngPicture.h"
#include "SceneImage.h"
#include "math/Matrix.h"
#include "nodes/logic/CameraProjection.h"
#include "scene/TScene.h"

namespace sceneimage {

inline std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", double(value));
    return text;
}

inline std::string Rotation(const Matrix& m)
{
    std::string text;
    const char* names[3][3] = {{"m11", "m12", "m13"}, {"m21", "m22", "m23"}, {"m31", "m32", "m33"}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            text += SceneValue(names[r][c], Number(m.m[r][c]));
        }
    }
    return text;
}

inline std::string Place(const Vec3& p)
{
    return SceneValue("x", Number(p.x)) + SceneValue("y", Number(p.y)) + SceneValue("z", Number(p.z));
}

inline std::string Node(const char* type, const char* name, const std::string& properties, const std::string& gfx = "")
{
    return "<Node>" + SceneValue("Name", name) + SceneValue("Type", type) + "<Properties>" + properties +
           "</Properties>" + gfx + "</Node>";
}

inline std::string Gfx(const char* type, const std::string& properties = "")
{
    return "<GFX>" + SceneValue("Type", type) + "<Properties>" + properties + "</Properties></GFX>";
}

// The test square (4 x 4, facing -Z) at `at`, `size` tall, turned by `turn`.
inline std::string Square(const char* name, const Vec3& at, float size, const Matrix& turn, const std::string& gfx = "")
{
    return Node("Model", name,
                Place(at) + SceneValue("sx", Number(size)) + Rotation(turn) + SceneValue("FileName", "square.emd") +
                    SceneValue("Path", "Data/Meshes/") + SceneValue("Techique", "Single"),
                gfx);
}

// Where a world point lands in the picture for a camera at `eye` turned by yaw and pitch.
inline Vec2 OnScreen(const Vec3& point, const Vec3& eye, float yaw, float pitch, int width, int height)
{
    TSceneView camera;
    camera.x = eye.x;
    camera.y = eye.y;
    camera.z = eye.z;
    camera.alpha = yaw;
    camera.betta = pitch;
    const Vec4 clip = Vec3Transform(point, SceneCameraView(camera) * DefaultCameraProjection());
    return Vec2{(clip.x / clip.w + 1.0f) / 2.0f * float(width), (1.0f - clip.y / clip.w) / 2.0f * float(height)};
}

// Mean of one channel over the 3 x 3 pixels round a point.
inline double Around(const PngPicture& picture, const Vec2& at, int channel)
{
    double sum = 0.0;
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = std::clamp(int(at.x) + dx, 0, picture.width - 1);
            const int y = std::clamp(int(at.y) + dy, 0, picture.height - 1);
            sum += picture.At(x, y)[channel];
            ++count;
        }
    }
    return sum / count;
}

inline int Brightest(const PngPicture& picture)
{
    int brightest = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.At(x, y);
            brightest = std::max({brightest, int(p[0]), int(p[1]), int(p[2])});
        }
    }
    return brightest;
}

// The image tests' picture size.
constexpr int kPictureWidth = 160, kPictureHeight = 120;

// Skips without scenic-render; plays scene objects for a quarter of a second at the picture size.
class SceneImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!SceneImageFolder::ToolBuilt()) {
            GTEST_SKIP() << "scenic-render is not built in " << MORVEL_BINARY_DIR;
        }
    }
    bool Play(const std::string& objects, PngPicture& picture)
    {
        std::string output;
        const bool played = folder.Play(objects, 0.25, kPictureWidth, kPictureHeight, picture, output);
        EXPECT_TRUE(played) << output;
        return played;
    }

    SceneImageFolder folder;
};

}  // namespace sceneimage
