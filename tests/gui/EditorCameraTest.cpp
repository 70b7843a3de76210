// The scene editor's free camera: where it starts, how the wheel sets its speed within its
// limits, how the mouse turns it (yaw kept within 0 ... 360, pitch within -88 ... 88), and how
// far the keys fly it in a given time, Shift five times as far.

#include <gtest/gtest.h>

#include <cmath>

#include "editor/CEditorCamera.h"
#include "scene/TScene.h"

namespace {

// Degrees to radians, pi / 180.
constexpr float kDegrees = 0.017453292f;

class EditorCamera : public testing::Test {
protected:
    // Each test starts from the camera's start position, heading and speed.
    void SetUp() override { camera.Reset(); }

    TSceneView view;
    // The camera works on view, so its moves show up in view's fields, and the tests set view's
    // angles directly.
    CEditorCamera camera{view};
};

TEST_F(EditorCamera, StartsTwentyFiveUnitsBehindTheSceneCentreLookingAlongXAndDown)
{
    // 25 units along the start direction reach (0, 1.5, 0): x is -25 cos 24 degrees = -22.8386 and
    // y is 1.5 + 25 sin 24 degrees = 11.6684.
    EXPECT_FLOAT_EQ(view.x, -22.838636f);
    EXPECT_FLOAT_EQ(view.y, 11.668416f);
    EXPECT_FLOAT_EQ(view.z, 0.0f);
    EXPECT_FLOAT_EQ(view.alpha, 0.0f);
    // A negative pitch looks down.
    EXPECT_FLOAT_EQ(view.betta, -24.0f);
    EXPECT_FLOAT_EQ(camera.Speed(), 1.5f);
    const Vec3 d = camera.Direction();
    EXPECT_NEAR(d.x, std::cos(24.0f * kDegrees), 1e-6f);
    EXPECT_NEAR(d.y, -std::sin(24.0f * kDegrees), 1e-6f);
    EXPECT_NEAR(d.z, 0.0f, 1e-6f);
    // 25 units on lies the point (0, 1.5, 0).
    EXPECT_NEAR(view.x + 25.0f * d.x, 0.0f, 1e-4f);
    EXPECT_NEAR(view.y + 25.0f * d.y, 1.5f, 1e-4f);
}

TEST_F(EditorCamera, TheWheelSetsTheSpeedWithinItsLimits)
{
    // The speed changes by the wheel amount times kWheelStep, so a 120 notch adds 0.06, and is
    // held within 0.25 ... 25.
    const struct {
        float speed;  // before
        float wheel;
        float expected;
    } cases[] = {
        {1.5f, 120.0f, 1.56f},                                // a notch away
        {1.5f, -120.0f, 1.44f},   {1.5f, -100000.0f, 0.25f},  // never slower than 0.25
        {1.5f, 100000.0f, 25.0f},                             // nor faster than 25
        {25.0f, 120.0f, 25.0f},   {0.25f, -1.0f, 0.25f},
    };
    for (const auto& c : cases) {
        camera.Reset();
        // The wheel amount (speed - 1.5) / kWheelStep drives the speed from 1.5 to the case's
        // start value; the ASSERT stops a case whose start could not be reached.
        camera.Turn(0.0f, 0.0f, (c.speed - 1.5f) / CEditorCamera::kWheelStep);
        ASSERT_NEAR(camera.Speed(), c.speed, 1e-4f);
        camera.Turn(0.0f, 0.0f, c.wheel);
        EXPECT_NEAR(camera.Speed(), c.expected, 1e-5f) << "from " << c.speed << " by " << c.wheel;
    }
}

TEST_F(EditorCamera, TheMouseTurnsYawRoundWithinAFullTurnAndPitchUpToItsLimits)
{
    // Yaw becomes alpha minus deltaX wrapped into 0 ... 360, so 0 - 1 gives 359, 358 + 5 gives 3
    // and a full turn back gives 0, never 360; pitch becomes betta minus deltaY held within -88
    // ... 88, so -24 + 100 gives 76 and 10 - 15.5 gives -5.5.
    const struct {
        float alpha, betta;    // before
        float deltaX, deltaY;  // the mouse's movement
        float alphaAfter, bettaAfter;
    } cases[] = {
        {0.0f, -24.0f, 0.0f, 0.0f, 0.0f, -24.0f},   {100.0f, 0.0f, 30.0f, 0.0f, 70.0f, 0.0f},
        {0.0f, 0.0f, 1.0f, 0.0f, 359.0f, 0.0f},     {358.0f, 0.0f, -5.0f, 0.0f, 3.0f, 0.0f},
        {10.0f, 0.0f, 20.0f, 0.0f, 350.0f, 0.0f},   {0.0f, 0.0f, -360.0f, 0.0f, 0.0f, 0.0f},
        {359.5f, 0.0f, 0.0f, 0.0f, 359.5f, 0.0f},   {0.0f, -24.0f, 0.0f, -100.0f, 0.0f, 76.0f},
        {0.0f, -24.0f, 0.0f, 100.0f, 0.0f, -88.0f}, {0.0f, 80.0f, 0.0f, -20.0f, 0.0f, 88.0f},
        {0.0f, -88.0f, 0.0f, 1.0f, 0.0f, -88.0f},   {0.0f, 10.0f, 0.0f, 15.5f, 0.0f, -5.5f},
    };
    for (const auto& c : cases) {
        view.alpha = c.alpha;
        view.betta = c.betta;
        camera.Turn(c.deltaX, c.deltaY, 0.0f);
        EXPECT_FLOAT_EQ(view.alpha, c.alphaAfter) << c.alpha << " turned by " << c.deltaX;
        EXPECT_FLOAT_EQ(view.betta, c.bettaAfter) << c.betta << " turned by " << c.deltaY;
        // Turning by mouse leaves the speed alone.
        EXPECT_FLOAT_EQ(camera.Speed(), 1.5f);
    }
}

TEST_F(EditorCamera, KeysFlyAlongTheViewAndSidewaysAtTheSpeedForTheTimeGiven)
{
    using Steering = CEditorCamera::Steering;
    // The start direction: yaw 0, pitch -24 degrees.
    const Vec3 d{std::cos(24.0f * kDegrees), -std::sin(24.0f * kDegrees), 0.0f};
    const struct {
        const char* what;
        Steering keys;
        float milliseconds;
        Vec3 moved;
    } cases[] = {
        {"W for a second", {.forward = true}, 1000.0f, d * 15.0f},
        {"S for a second", {.backward = true}, 1000.0f, d * -15.0f},
        {"A for half a second", {.left = true}, 500.0f, {0.0f, 0.0f, 7.5f}},
        {"D for half a second", {.right = true}, 500.0f, {0.0f, 0.0f, -7.5f}},
        {"W and S", {.forward = true, .backward = true}, 1000.0f, {}},
        {"W and A", {.forward = true, .left = true}, 100.0f, (d + Vec3{0.0f, 0.0f, 1.0f}) * 1.5f},
        {"W with Shift", {.forward = true, .fast = true}, 1000.0f, d * 75.0f},
        {"Shift alone", {.fast = true}, 1000.0f, {}},
        {"nothing", {}, 1000.0f, {}},
    };
    for (const auto& c : cases) {
        camera.Reset();
        camera.Steer(c.keys);
        camera.Fly(c.milliseconds);
        // Displacement is measured from the start constants, since Reset puts the camera there.
        EXPECT_NEAR(view.x - CEditorCamera::kStartX, c.moved.x, 1e-4f) << c.what;
        EXPECT_NEAR(view.y - CEditorCamera::kStartY, c.moved.y, 1e-4f) << c.what;
        EXPECT_NEAR(view.z - CEditorCamera::kStartZ, c.moved.z, 1e-4f) << c.what;
    }
}

TEST_F(EditorCamera, ShiftFliesFiveTimesAsFarAndStopEndsTheMovement)
{
    // Any heading and speed show that the five-fold factor does not depend on them.
    camera.Turn(-37.0f, 11.0f, 2400.0f);  // any heading and speed
    camera.Steer({.forward = true, .left = true});
    const Vec3 from = camera.Position();
    camera.Fly(16.0f);
    const Vec3 slow = camera.Position() - from;
    camera.Steer({.forward = true, .left = true, .fast = true});
    // Measured from where the slow flight ended.
    const Vec3 middle = camera.Position();
    camera.Fly(16.0f);
    const Vec3 fast = camera.Position() - middle;
    EXPECT_NEAR(fast.x, 5.0f * slow.x, 1e-4f);
    EXPECT_NEAR(fast.y, 5.0f * slow.y, 1e-4f);
    EXPECT_NEAR(fast.z, 5.0f * slow.z, 1e-4f);
    // Stop clears the held keys, so a second of flying afterwards moves nothing.
    camera.Stop();
    const Vec3 stopped = camera.Position();
    camera.Fly(1000.0f);
    EXPECT_EQ(camera.Position(), stopped);
}

}  // namespace
