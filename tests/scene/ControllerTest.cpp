// The scene controller on a controlled clock and a seeded generator: the shuffled running order,
// the pose and projection it publishes, the cross-fade weight over the two seconds after a cut,
// the re-shuffle that never repeats the last first shot, and scenes with one camera or none.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "SceneTestSupport.h"
#include "app/CVideoDevice.h"
#include "math/Scalar.h"
#include "nodes/logic/CameraProjection.h"
#include "nodes/logic/TNode_CameraTrack.h"
#include "nodes/logic/TNode_SaverController.h"
#include "nodes/logic/TNode_StaticCamera.h"
#include "platform/MsvcRand.h"

namespace {

// The C run-time generator, written out here so that the test does not lean on the engine's.
class ReferenceRand {
public:
    explicit ReferenceRand(uint32_t seed) : state_(seed) {}
    int Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_;
};

// The running order a shuffle of `count` entries gives for this generator: the entry indices
// (cameras in list order, tracks first) in the order they are shown.
std::vector<int> ExpectedOrder(ReferenceRand& rand, int count, const std::vector<int>* previous = nullptr)
{
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        order[size_t(i)] = i;
    }
    const float scale = 0.000030518509f;
    const int swaps = int(float(rand.Next()) * scale * 100.0f + 25.0f);
    EXPECT_GE(swaps, 25);
    EXPECT_LE(swaps, 125);
    for (int n = 0; n < swaps; ++n) {
        const int i = int(float(rand.Next()) * scale * (float(count) - 0.01f));
        const int j = int(float(rand.Next()) * scale * (float(count) - 0.01f));
        std::swap(order[size_t(i)], order[size_t(j)]);
    }
    if (previous && !previous->empty() && order.front() == previous->front()) {
        std::swap(order.front(), order.back());
    }
    return order;
}

class ControllerTest : public testing::Test {
protected:
    void SetUp() override { platform::SRand(12345); }
    void TearDown() override { platform::SRand(1); }

    TNode_SaverController* AddController()
    {
        auto* controller = static_cast<TNode_SaverController*>(registry->CreateNode("SaverController"));
        controller->SetName("Controller");
        g_Scene.AddNode(controller);
        return controller;
    }
    TNode_StaticCamera* AddStill(const char* name, float time, float fov = 45.0f, Vec3 at = {})
    {
        auto* camera = static_cast<TNode_StaticCamera*>(registry->CreateNode("StaticCamera"));
        camera->SetName(name);
        camera->time = time;
        camera->FOV = fov;
        camera->SetPosition(at.x, at.y, at.z);
        g_Scene.AddNode(camera);
        return camera;
    }
    // A straight track of `length` units at 10 units a second.
    TNode_CameraTrack* AddTrack(const char* name, float length, float fov = 45.0f)
    {
        auto* camera = static_cast<TNode_CameraTrack*>(registry->CreateNode("CameraTrack"));
        camera->SetName(name);
        camera->FOV = fov;
        SplineTrack& track = camera->track;
        track.pointCount = 4;
        for (int i = 0; i < 4; ++i) {
            track.points[i] = TrackPoint{};
            track.points[i].SetPosition({float(i) * length / 3.0f, 1.0f, 0.0f});
            track.points[i].Speed = 1.0f;
        }
        track.Rebuild();
        g_Scene.AddNode(camera);
        return camera;
    }
    std::vector<TNode*> Order(const TNode_SaverController& controller) const
    {
        std::vector<TNode*> order;
        for (const ShotEntry& shot : controller.shots) {
            order.push_back(shot.isStatic ? static_cast<TNode*>(shot.camera) : static_cast<TNode*>(shot.track));
        }
        return order;
    }

    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

TEST_F(ControllerTest, ShotOrderForASeededGenerator)
{
    // Registered in a mixed order; the list takes every camera track, then every static camera.
    TNode* a = AddStill("A", 1.0f);
    TNode* b = AddTrack("B", 10.0f);
    TNode* c = AddStill("C", 1.0f);
    TNode* d = AddTrack("D", 10.0f);
    TNode* e = AddStill("E", 1.0f);
    const std::vector<TNode*> listed = {b, d, a, c, e};
    auto* controller = AddController();

    for (uint32_t seed : {1u, 7u, 12345u, 99999u}) {
        platform::SRand(seed);
        ReferenceRand reference(seed);
        controller->shots.clear();
        controller->BuildList();
        const std::vector<int> expected = ExpectedOrder(reference, 5);
        ASSERT_EQ(controller->shots.size(), 5u);
        EXPECT_EQ(controller->current, 0);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(Order(*controller)[i], listed[size_t(expected[i])]) << "seed " << seed << ", shot " << i;
        }
        // Exactly as many draws as the shuffle needs.
        EXPECT_EQ(platform::Rand(), reference.Next()) << "seed " << seed;
    }
}

TEST_F(ControllerTest, AReshuffleNeverStartsWithThePreviousFirstShot)
{
    AddStill("A", 1.0f);
    AddStill("B", 1.0f);
    AddTrack("C", 10.0f);
    auto* controller = AddController();
    int swappedToAvoidRepeat = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        platform::SRand(seed);
        ReferenceRand reference(seed);
        controller->shots.clear();
        controller->BuildList();
        std::vector<int> first = ExpectedOrder(reference, 3);
        TNode* before = Order(*controller).front();
        controller->BuildList();
        std::vector<int> unguarded = ExpectedOrder(reference, 3);
        if (unguarded.front() == first.front()) {
            ++swappedToAvoidRepeat;
        }
        EXPECT_NE(Order(*controller).front(), before) << "seed " << seed;
        const std::vector<TNode*> after = Order(*controller);
        EXPECT_EQ(std::set<TNode*>(after.begin(), after.end()).size(), 3u) << "still every camera once";
    }
    EXPECT_GT(swappedToAvoidRepeat, 0) << "the seeds tried should include a repeat to avoid";
}

TEST_F(ControllerTest, PublishesThePoseAndProjectionOfTheShotEveryFrame)
{
    TNode_StaticCamera* still = AddStill("Still", 10.0f, 60.0f, {1, 2, 3});
    still->rotation = MatrixRotationY(kPi / 2.0f);  // looks along +X: yaw 0
    AddController();
    g_VideoDevice.SetProjection(Matrix::Identity());
    g_Scene.Start();
    for (int frame = 0; frame < 3; ++frame) {
        g_Scene.view = {};
        g_VideoDevice.SetProjection(Matrix::Identity());
        g_Scene.Update(0.1f);
        EXPECT_EQ(g_Scene.view.x, 1.0f);
        EXPECT_EQ(g_Scene.view.y, 2.0f);
        EXPECT_EQ(g_Scene.view.z, 3.0f);
        // 0 and 360 are the same heading.
        EXPECT_NEAR(std::fmod(g_Scene.view.alpha + 1.0f, 360.0f), 1.0f, 1e-3f);
        EXPECT_EQ(g_VideoDevice.GetProjection(), CameraProjection(60.0f));
    }
    g_Scene.Stop();
    EXPECT_EQ(g_VideoDevice.GetProjection(), DefaultCameraProjection());
}

TEST_F(ControllerTest, CameraTrackShotsFollowTheTrackForOnePass)
{
    TNode_CameraTrack* fly = AddTrack("Fly", 20.0f, 50.0f);
    TNode_StaticCamera* still = AddStill("Still", 1.0f, 30.0f, {0, 9, 0});
    auto* controller = AddController();
    platform::SRand(3);
    g_Scene.Start();
    // Start with the track, whichever order the seed gave.
    if (controller->shots.front().isStatic) {
        std::swap(controller->shots.front(), controller->shots.back());
        controller->suppressFade = true;
        controller->Activate();
    }
    ASSERT_EQ(controller->shots.front().track, fly);
    float x = 0.0f;
    for (int frame = 0; frame < 19; ++frame) {
        g_Scene.Update(0.1f);
        x += 1.0f;
        ASSERT_FALSE(controller->state.ended);
        EXPECT_NEAR(g_Scene.view.x, x, 1e-3f) << "frame " << frame;
        EXPECT_NEAR(fly->state.position.x, x, 1e-3f) << "the track node carries the same progress";
    }
    EXPECT_EQ(controller->current, 0);
    // The pass ends: the next shot begins and is seen from the next frame on.
    g_Scene.Update(0.15f);
    EXPECT_EQ(controller->current, 1);
    EXPECT_FLOAT_EQ(controller->fade, 1.0f);
    EXPECT_EQ(g_VideoDevice.GetProjection(), CameraProjection(30.0f));
    g_Scene.Update(0.1f);
    EXPECT_EQ(g_Scene.view.y, 9.0f);
    EXPECT_NEAR(still->remaining, 1.0f - 0.15f - 0.1f, 1e-6f) << "its own count runs from the cut";
}

TEST_F(ControllerTest, CrossFadeWeightsOverTwoSeconds)
{
    AddStill("A", 1.0f);
    AddStill("B", 5.0f);
    auto* controller = AddController();
    g_Scene.Start();
    EXPECT_EQ(controller->fade, 0.0f) << "the first shot after play start never fades";
    EXPECT_FALSE(controller->suppressFade);
    const TNode_StaticCamera* first = controller->shots.front().camera;
    // Steps that add up exactly, so the cut frame is certain.
    const float dt = 0.125f;
    int cutFrame = -1;
    // Either order ends the second shot in frame 49 (8 + 40 frames of shots).
    for (int frame = 1; frame <= 48; ++frame) {
        g_Scene.Update(dt);
        if (cutFrame < 0 && controller->current == 1) {
            cutFrame = frame;
            EXPECT_FLOAT_EQ(controller->fade, 1.0f);
        } else if (cutFrame > 0) {
            const float expected = std::max(0.0f, 1.0f - 0.5f * dt * float(frame - cutFrame));
            EXPECT_FLOAT_EQ(controller->fade, expected) << "frame " << frame;
        } else {
            EXPECT_EQ(controller->fade, 0.0f) << "frame " << frame;
        }
    }
    // A shot is cut in the frame after its time ran out: 1 s is 8 frames, 5 s is 40.
    EXPECT_EQ(cutFrame, first->time == 1.0f ? 9 : 41);
    // The list is used up: shuffled again, and that cut fades too.
    g_Scene.Update(dt);
    EXPECT_EQ(controller->current, 0);
    EXPECT_FLOAT_EQ(controller->fade, 1.0f);
    EXPECT_NE(controller->shots.front().camera, first) << "not the shot that started the last list";
}

TEST_F(ControllerTest, OneCameraScenes)
{
    {
        // A single camera track restarts with a cross-fade at every pass.
        TNode_CameraTrack* fly = AddTrack("Fly", 5.0f);
        auto* controller = AddController();
        g_Scene.Start();
        EXPECT_EQ(controller->fade, 0.0f);
        int cuts = 0;
        for (int frame = 0; frame < 40; ++frame) {
            const float before = controller->fade;
            g_Scene.Update(0.1f);
            if (controller->fade > before) {
                ++cuts;
                EXPECT_EQ(controller->shots.front().track, fly);
            }
        }
        EXPECT_GE(cuts, 6);
        g_Scene.Stop();
        g_Scene.Clear();
    }
    {
        // A single static camera never fades, even with time 0 (re-activated every frame).
        TNode_StaticCamera* still = AddStill("Still", 0.0f);
        auto* controller = AddController();
        g_Scene.Start();
        for (int frame = 0; frame < 10; ++frame) {
            g_Scene.Update(0.1f);
            EXPECT_EQ(controller->fade, 0.0f);
            EXPECT_EQ(controller->current, 0);
            EXPECT_EQ(controller->shots.front().camera, still);
            EXPECT_TRUE(controller->suppressFade);
        }
        g_Scene.Stop();
        g_Scene.Clear();
    }
    {
        // A track too short to travel ends its shot at once.
        TNode_CameraTrack* stub = static_cast<TNode_CameraTrack*>(registry->CreateNode("CameraTrack"));
        g_Scene.AddNode(stub);
        TNode_StaticCamera* still = AddStill("Still", 10.0f, 45.0f, {5, 5, 5});
        auto* controller = AddController();
        g_Scene.Start();
        for (int frame = 0; frame < 4; ++frame) {
            g_Scene.Update(0.1f);
        }
        EXPECT_EQ(controller->shots[size_t(controller->current)].camera, still);
        EXPECT_EQ(g_Scene.view.x, 5.0f);
    }
}

TEST_F(ControllerTest, NoCameraLeavesTheSceneCameraAlone)
{
    auto* controller = AddController();
    g_Scene.Start();
    g_Scene.view = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    for (int frame = 0; frame < 5; ++frame) {
        g_Scene.Update(0.5f);
    }
    EXPECT_TRUE(controller->shots.empty());
    EXPECT_EQ(controller->current, -1);
    EXPECT_EQ(g_Scene.view.x, 1.0f);
    EXPECT_EQ(g_Scene.view.betta, 5.0f);
    EXPECT_EQ(controller->fade, 0.0f);
}

TEST_F(ControllerTest, NothingMovesWhileEditing)
{
    AddStill("A", 1.0f, 45.0f, {3, 3, 3});
    auto* controller = AddController();
    controller->StartPlay();
    g_Scene.view = {};
    g_Scene.Update(0.5f);
    EXPECT_EQ(g_Scene.view.x, 0.0f);
    EXPECT_EQ(controller->current, 0);
}

}  // namespace
