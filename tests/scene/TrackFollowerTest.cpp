// The track node and the track modifier: an owner following a track while it is active, its
// turn, the nodes switched on at main points and at the end of a pass, refusals that leave the
// owner in place, the owner put back after play, links to deleted tracks, and the scene file.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "CommandRun.h"
#include "SceneTestSupport.h"
#include "TempWorkingDirectory.h"
#include "math/Quaternion.h"
#include "math/Scalar.h"
#include "nodes/logic/TNode_GFX_Track.h"
#include "nodes/logic/TNode_Track.h"
#include "nodes/logic/TNode_Triger.h"
#include "scene/SceneText.h"
#include "scene/TSceneFile.h"

namespace {

// A node that only has a place and an active flag.
class Dummy : public TNode {};

class TrackFollowerTest : public testing::Test {
protected:
    // A straight track along +X, `segments` segments of 10 units, speed 1 (10 units a second).
    TNode_Track* AddTrack(const char* name, int segments)
    {
        auto* node = static_cast<TNode_Track*>(registry->CreateNode("Track"));
        node->SetName(name);
        SplineTrack& track = node->track;
        // Each segment has two handles and shares its end point with the next one, so 1 segment
        // needs 4 points and 3 segments need 10.
        track.pointCount = segments * 3 + 1;
        for (int i = 0; i < track.pointCount; ++i) {
            // Points sit a third of 10 units apart, so the main points land on multiples of 10 and
            // the arc length along the track equals x.
            track.points[i].SetPosition({float(i) * 10.0f / 3.0f, 0.0f, 0.0f});
            track.points[i].Speed = 1.0f;
        }
        // Rebuild runs only once every point is set, since the tests rebuild again after any later
        // change to the points.
        track.Rebuild();
        g_Scene.AddNode(node);
        return node;
    }

    TNode* AddDummy(const char* name)
    {
        TNode* node = new Dummy();
        node->SetName(name);
        g_Scene.AddNode(node);
        return node;
    }

    TNode_GFX_Track* Follow(TNode* owner, const char* trackName)
    {
        auto* modifier = static_cast<TNode_GFX_Track*>(registry->CreateGfx("Track"));
        // The modifier is attached to its owner and also pushed into the owner's modifier list;
        // the scene-file test relies on that list holding exactly this one modifier.
        modifier->AttachTo(owner);
        owner->modifiers.push_back(modifier);
        ::scene::CopyText(modifier->TrackName, trackName);
        return modifier;
    }

    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

// Compares all 16 entries within 1e-5 and tags each failure with the row and column, so a turn
// that is off by one axis points to the wrong element.
void ExpectNear(const Matrix& actual, const Matrix& expected, const std::string& what)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << what << " [" << r << "][" << c << "]";
        }
    }
}

TEST_F(TrackFollowerTest, AnActiveOwnerMovesAlongTheTrackAndTurnsWithIt)
{
    TNode_Track* track = AddTrack("Path", 1);
    TNode* bird = AddDummy("Bird");
    TNode_GFX_Track* follower = Follow(bird, "Path");
    follower->Rotate = 90.0f;
    bird->activeOnStartUp = true;
    g_Scene.Start();
    // The test asserts here because every check below reads the owner's pose, which is meaningless
    // if the follower never started.
    ASSERT_TRUE(follower->running);

    // An independent follower on the same track gives the orientation to turn.
    TrackState reference;
    // The reference state starts at segment 0 as the follower does and takes the same steps, so
    // its orientation is the track's own turn at the same place.
    track->track.Start(reference, 0);
    struct Step {
        float seconds;
        float x;
    };
    // Steps add up: 0.25 s at 10 units a second reaches x 2.5, and a further 0.5 s reaches x 7.5.
    for (const Step& step : {Step{0.25f, 2.5f}, Step{0.5f, 7.5f}}) {
        g_Scene.Update(step.seconds);
        track->track.Advance(reference, step.seconds);
        EXPECT_NEAR(bird->position.x, step.x, 1e-3f);
        EXPECT_NEAR(bird->position.z, 0.0f, 1e-5f);
        // The track's turn, then Rotate + 90 degrees about Y: 180 degrees here.
        ExpectNear(bird->rotation,
                   MatrixRotationQuaternion(reference.orientation) * MatrixRotationY(180.0f * kDegreesToRadians),
                   "turn at x " + std::to_string(step.x));
    }
    // Two followers of one track keep their own progress.
    TNode* second = AddDummy("Second");
    second->activeOnStartUp = true;
    Follow(second, "Path");
    // Stop then Start restarts both followers from the track start, so the bird drops its 7.5
    // units and, like the second owner, is at x 1 after 0.1 s.
    g_Scene.Stop();
    g_Scene.Start();
    g_Scene.Update(0.1f);
    EXPECT_NEAR(bird->position.x, 1.0f, 1e-3f);
    EXPECT_NEAR(second->position.x, 1.0f, 1e-3f);
}

TEST_F(TrackFollowerTest, AnInactiveOwnerWaitsUntilSomethingActivatesIt)
{
    AddTrack("Path", 1);
    TNode* bird = AddDummy("Bird");
    bird->position = {50.0f, 5.0f, 0.0f};
    Follow(bird, "Path");
    bird->activeOnStartUp = false;
    // Start places even an inactive owner at the track start, which overrides its authored (50, 5,
    // 0), but the owner does not advance.
    g_Scene.Start();
    g_Scene.Update(0.5f);
    EXPECT_NEAR(bird->position.x, 0.0f, 1e-5f) << "held at the start of the track";
    EXPECT_NEAR(bird->position.y, 0.0f, 1e-5f);
    bird->SetActive(true);
    g_Scene.Update(0.5f);
    // After 0.5 s active the owner is at x 5, not 10, so the time spent inactive did not count.
    EXPECT_NEAR(bird->position.x, 5.0f, 1e-3f);
}

TEST_F(TrackFollowerTest, PointActionsAndTheEndSwitchNodesOn)
{
    AddTrack("Path", 3);
    TNode* bird = AddDummy("Bird");
    TNode* second = AddDummy("AtSix");
    TNode* last = AddDummy("AtEnd");
    TNode* end = AddDummy("End");
    TNode_GFX_Track* follower = Follow(bird, "Path");
    ::scene::CopyText(follower->TrigerName, "End");
    // Action indices count main points: 2 is x 20 (point 6) and 3 is x 30, the end.
    follower->actions = {TrackAction{2, "AtSix"}, TrackAction{3, "AtEnd"}, TrackAction{-1, "Never"}};
    for (TNode* node : {second, last, end}) {
        node->activeOnStartUp = false;
    }
    g_Scene.Start();
    for (TNode* node : {second, last, end}) {
        EXPECT_FALSE(node->IsActive()) << node->GetName();
    }
    g_Scene.Update(1.5f);  // x 15: segment 1
    EXPECT_FALSE(second->IsActive());
    // 1.5 s plus 0.6 s is 2.1 s, or x 21, just past main point 2.
    g_Scene.Update(0.6f);  // x 21: into segment 2, main point 6
    EXPECT_TRUE(second->IsActive());
    EXPECT_FALSE(last->IsActive());
    EXPECT_FALSE(end->IsActive());
    // A total of 3.1 s reaches x 31, past the last main point, so the index-3 action and the end
    // node both fire in this frame.
    g_Scene.Update(1.0f);  // past x 30: the end of the pass
    EXPECT_TRUE(last->IsActive());
    EXPECT_TRUE(end->IsActive());
}

TEST_F(TrackFollowerTest, WithoutAUsableTrackTheOwnerStaysPut)
{
    // The track is built with 4 points and then cut to one, so the follower has a named track with
    // no whole segment.
    TNode_Track* single = AddTrack("OnePoint", 1);
    single->track.pointCount = 1;
    single->track.Rebuild();
    // Each pass adds a new owner and stops the scene at the end, so the cases do not share a
    // running follower.
    for (const char* name : {"Nowhere", "OnePoint", ""}) {
        TNode* bird = AddDummy("Bird");
        bird->position = {3.0f, 4.0f, 5.0f};
        bird->activeOnStartUp = true;
        TNode_GFX_Track* follower = Follow(bird, name);
        g_Scene.Start();
        g_Scene.Update(1.0f);
        EXPECT_FALSE(follower->running) << name;
        EXPECT_EQ(bird->position, (Vec3{3.0f, 4.0f, 5.0f})) << name;
        g_Scene.Stop();
    }
}

TEST_F(TrackFollowerTest, StoppingPutsBackThePositionAndTheRotation)
{
    AddTrack("Path", 1);
    TNode* bird = AddDummy("Bird");
    const Vec3 authoredPosition{1.0f, 2.0f, 3.0f};
    const Matrix authoredRotation = MatrixRotationX(0.5f);
    bird->position = authoredPosition;
    bird->rotation = authoredRotation;
    bird->activeOnStartUp = true;
    TNode_GFX_Track* follower = Follow(bird, "Path");
    follower->Rotate = 30.0f;
    g_Scene.Start();
    g_Scene.Update(0.5f);
    ASSERT_NE(bird->position, authoredPosition);
    // Stop puts back the authored position and rotation, including the rotation that the Rotate
    // offset changed.
    g_Scene.Stop();
    EXPECT_FALSE(follower->running);
    EXPECT_EQ(bird->position, authoredPosition);
    ExpectNear(bird->rotation, authoredRotation, "rotation after play");

    // The editor's test does the same.
    follower->StartTest();
    g_Scene.Update(0.5f);
    EXPECT_NEAR(bird->position.x, 5.0f, 1e-3f) << "the editor's test runs without play";
    follower->ShowPanel(false);
    EXPECT_EQ(bird->position, authoredPosition);
    ExpectNear(bird->rotation, authoredRotation, "rotation after the test");
}

TEST_F(TrackFollowerTest, ADeletedTrackIsNeverFollowed)
{
    TNode_Track* track = AddTrack("Path", 1);
    TNode* bird = AddDummy("Bird");
    bird->activeOnStartUp = true;
    TNode_GFX_Track* follower = Follow(bird, "Path");
    g_Scene.Start();
    g_Scene.Update(0.25f);
    ASSERT_EQ(follower->Track(), track);
    // The editor releases a node before deleting it: it leaves its groups.
    track->Release();
    EXPECT_EQ(follower->Track(), nullptr);
    const Vec3 before = bird->position;
    g_Scene.Update(0.25f);
    EXPECT_EQ(bird->position, before);
    // A renamed track is no longer the one named.
    track->Init();
    ASSERT_EQ(follower->Track(), track);
    track->SetName("Other");
    EXPECT_EQ(follower->Track(), nullptr);
}

TEST_F(TrackFollowerTest, TheModifierAndTheTrackSurviveTheSceneFile)
{
    TNode_Track* track = AddTrack("Path", 2);
    // Point 3 is the middle main point of a 2-segment track, which has 7 points; its speed is
    // checked after the reload.
    track->track.points[3].Speed = 3.5f;
    TNode* sound = registry->CreateNode("SFX");
    sound->SetName("Chirp");
    g_Scene.AddNode(sound);
    TNode_GFX_Track* follower = Follow(sound, "Path");
    ::scene::CopyText(follower->TrigerName, "End");
    follower->actions = {TrackAction{1, "First"}, TrackAction{-1, ""}};
    follower->Rotate = 45.5f;

    const std::string saved = TSceneFile::Write(g_Scene);
    // The three checks fix the order of the modifier's fields in the saved text: track name, end
    // trigger, actions, then Rotate.
    EXPECT_LT(saved.find("TrackName"), saved.find("TrigerName"));
    EXPECT_LT(saved.find("TrigerName"), saved.find("<Action>"));
    EXPECT_LT(saved.find("<Action>"), saved.find("Rotate"));
    g_Scene.Clear();
    // LoadFromMemory returns 0 when the load succeeds; the scene was cleared first, so every node
    // found afterwards comes from the saved text.
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, saved.data(), saved.size(), *registry), 0);

    auto* again = dynamic_cast<TNode_Track*>(g_Scene.FindNodeByName("Path"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->track.PointCount(), 7);
    EXPECT_EQ(again->track.points[3].Speed, 3.5f);
    TNode* owner = g_Scene.FindNodeByName("Chirp");
    ASSERT_TRUE(owner && owner->modifiers.size() == 1);
    auto* copy = dynamic_cast<TNode_GFX_Track*>(owner->modifiers[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->TrackName, "Path");
    EXPECT_STREQ(copy->TrigerName, "End");
    ASSERT_EQ(copy->actions.size(), 2u);
    EXPECT_EQ(copy->actions[0].index, 1);
    EXPECT_STREQ(copy->actions[0].triger, "First");
    EXPECT_EQ(copy->actions[1].index, -1);
    EXPECT_STREQ(copy->actions[1].triger, "");
    EXPECT_EQ(copy->Rotate, 45.5f);
    // The reloaded modifier resolves its track by name to the reloaded track node, not to the
    // deleted original.
    EXPECT_EQ(copy->Track(), again);
}

TEST_F(TrackFollowerTest, TheTraceShowsWhatThePointActionAndTheEndSetOff)
{
    const std::string tool = std::string(MORVEL_BINARY_DIR) + "/scenic-scene";
    AddTrack("Path", 2);
    TNode* sound = registry->CreateNode("SFX");
    sound->SetName("Bird");
    g_Scene.AddNode(sound);
    TNode_GFX_Track* follower = Follow(sound, "Path");
    ::scene::CopyText(follower->TrigerName, "AtEnd");
    follower->actions = {TrackAction{1, "Halfway"}};
    // Each trigger, once switched on, sends one command at once.
    for (const char* name : {"Halfway", "AtEnd"}) {
        // Triggers start inactive, so only the follower can switch them on and each line of the
        // trace has one cause.
        auto* trigger = static_cast<TNode_Triger*>(registry->CreateNode("Triger"));
        trigger->SetName(name);
        trigger->activeOnStartUp = false;
        TrigerCommand& command = trigger->commands.emplace_back();
        ::scene::CopyText(command.node, "Bird");
        ::scene::CopyText(command.command, name);
        g_Scene.AddNode(trigger);
    }
    TempWorkingDirectory folder;
    // The temporary stream is flushed and closed at the end of this statement, before the tool
    // reads the file.
    std::ofstream("follow.xml") << TSceneFile::Write(g_Scene);
    // The tool runs in the temporary folder and reads follow.xml by a relative name; 2.5 s in
    // steps of 0.25 s covers both firings and the frame after each.
    CommandRun run = RunCommand(tool + " trace follow.xml --seconds 2.5 --step 0.25 --no-device");
    ASSERT_EQ(run.status, 0) << run.output;
    // 10 units a second: main point 3 (segment 1) is reached at 1 s and the end of the pass at
    // 2 s; each trigger sends in its first update after being switched on, the next frame.
    const std::string expected =
        "1.250000  \"Halfway\" -> \"Bird\"  \"Halfway\" (\"\", \"\", \"\", \"\", \"\")  received by \"Bird\"\n"
        "2.250000  \"AtEnd\" -> \"Bird\"  \"AtEnd\" (\"\", \"\", \"\", \"\", \"\")  received by \"Bird\"\n";
    EXPECT_EQ(run.output, expected);
}

}  // namespace
