// Camera nodes and the camera rules they share: the projection from a field of view, the view
// from the scene camera's pose, a static camera's view angles and shot time, a camera track's
// preview and editing panel, and both types in the scene file.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "app/CVideoDevice.h"
#include "math/Scalar.h"
#include "nodes/logic/CameraProjection.h"
#include "nodes/logic/TNode_CameraTrack.h"
#include "nodes/logic/TNode_StaticCamera.h"
#include "scene/TSceneFile.h"

namespace {

// Add creates a node by type name, names it, adds it to g_Scene and casts it unchecked to Node, so
// the type string must match the template argument.
class CameraNodeTest : public testing::Test {
protected:
    template <typename Node>
    Node* Add(const char* type, const char* name)
    {
        TNode* node = registry->CreateNode(type);
        node->SetName(name);
        g_Scene.AddNode(node);
        return static_cast<Node*>(node);
    }

    scenetest::GlobalSceneFixture scene;
    // The real node types only.
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

// Compares a float by its exact bit pattern, so entries must match to the last bit rather than
// within a tolerance.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// Headings compared on the circle: 0 and 360 are the same.
void ExpectHeading(float actual, float expected, const std::string& what)
{
    // The fmod of the absolute difference lies in [0, 360), and the smaller of it and 360 minus it
    // is the distance on the circle. For example, 359.9995 against 0 gives 359.9995 and 0.0005,
    // and 0.0005 passes.
    const float apart = std::fmod(std::fabs(actual - expected), 360.0f);
    EXPECT_LT(std::min(apart, 360.0f - apart), 1e-3f) << what << ": " << actual << " for " << expected;
}

// The vertical half-angle is three quarters of the horizontal one: 45 gives 22.5 and 16.875, and
// 90 gives 45 and 33.75. The two depth entries are fixed bit patterns whatever the field of view.
// Apart from the diagonal and [2][3] and [3][2], every entry is zero.
TEST(CameraProjectionTest, EntriesFromTheFieldOfView)
{
    struct Case {
        float fov;
        float xScale, yScale;
    };
    const Case cases[] = {
        {45.0f, 1.0f / std::tan(22.5f * kDegreesToRadians), 1.0f / std::tan(16.875f * kDegreesToRadians)},
        {90.0f, 1.0f, 1.0f / std::tan(33.75f * kDegreesToRadians)},
        {5.0f, 1.0f / std::tan(2.5f * kDegreesToRadians), 1.0f / std::tan(1.875f * kDegreesToRadians)},
    };
    for (const Case& c : cases) {
        const Matrix m = CameraProjection(c.fov);
        EXPECT_NEAR(m.m[0][0], c.xScale, c.xScale * 1e-5f) << c.fov;
        EXPECT_NEAR(m.m[1][1], c.yScale, c.yScale * 1e-5f) << c.fov;
        EXPECT_EQ(Bits(m.m[2][2]), 0x3F800576u);
        EXPECT_EQ(Bits(m.m[3][2]), 0xBD4CD58Au);
        EXPECT_EQ(m.m[2][3], 1.0f);
        EXPECT_EQ(m.m[3][3], 1.0f);
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 4; ++col) {
                const bool set = (r == col) || (r == 2 && col == 3) || (r == 3 && col == 2);
                if (!set) {
                    EXPECT_EQ(m.m[r][col], 0.0f) << r << "," << col;
                }
            }
        }
    }
    // The default projection uses 40.5 by 33 degrees. That is not the three-quarter rule, since
    // 0.75 times 40.5 is 30.375, yet it shares the same [3][2] entry.
    const Matrix fallback = DefaultCameraProjection();
    EXPECT_NEAR(fallback.m[0][0], 1.0f / std::tan(40.5f / 2.0f * kDegreesToRadians), 1e-5f);
    EXPECT_NEAR(fallback.m[1][1], 1.0f / std::tan(33.0f / 2.0f * kDegreesToRadians), 1e-5f);
    EXPECT_EQ(Bits(fallback.m[3][2]), 0xBD4CD58Au);
}

// The eye stays at (3,2,1) in every case. Yaw turns from +X toward +Z (90 looks along +Z) and
// pitch tilts up. A point 5 units ahead must land on the view's +Z axis at depth 5.
TEST(CameraProjectionTest, ViewFromTheSceneCamera)
{
    struct Case {
        float yaw, pitch;
        Vec3 ahead;  // a point one unit along the look direction from the eye
    };
    // h is both cos 45 and sin 45, so {h, h, 0} is one unit ahead at 45 degrees up.
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {0.0f, 0.0f, {1, 0, 0}},    {90.0f, 0.0f, {0, 0, 1}}, {180.0f, 0.0f, {-1, 0, 0}},
        {270.0f, 0.0f, {0, 0, -1}}, {0.0f, 45.0f, {h, h, 0}}, {90.0f, -45.0f, {0, -h, h}},
    };
    for (const Case& c : cases) {
        TSceneView camera{3.0f, 2.0f, 1.0f, c.yaw, c.pitch};
        const Matrix view = SceneCameraView(camera);
        const Vec3 inView = Vec3TransformCoord(Vec3{3.0f, 2.0f, 1.0f} + c.ahead * 5.0f, view);
        EXPECT_NEAR(inView.x, 0.0f, 1e-4f) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(inView.y, 0.0f, 1e-4f) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(inView.z, 5.0f, 1e-4f) << c.yaw << " " << c.pitch;
    }
}

// The eye sits far from the origin so that a view that drifts toward the origin would show up as a
// large error at depth 5.
TEST(CameraProjectionTest, LookingStraightDownOrUpFarFromTheOrigin)
{
    // Straight down the look direction is +Y's own: the view must still stand where the camera is,
    // its top towards the yaw.
    for (float pitch : {-90.0f, 90.0f}) {
        for (float yaw : {0.0f, 90.0f}) {
            TSceneView camera{5000.0f, 40.0f, -3000.0f, yaw, pitch};
            const Matrix view = SceneCameraView(camera);
            // -1 when looking down and +1 when looking up, so the test point is always 5 units
            // along the look direction.
            const float sign = pitch < 0.0f ? -1.0f : 1.0f;
            const Vec3 beyond = Vec3TransformCoord(Vec3{5000.0f, 40.0f + sign * 5.0f, -3000.0f}, view);
            EXPECT_NEAR(beyond.x, 0.0f, 1e-3f) << yaw << " " << pitch;
            EXPECT_NEAR(beyond.y, 0.0f, 1e-3f) << yaw << " " << pitch;
            EXPECT_NEAR(beyond.z, 5.0f, 1e-3f) << yaw << " " << pitch;
            const Vec3 facing{std::cos(yaw * kDegreesToRadians), 0.0f, std::sin(yaw * kDegreesToRadians)};
            const Vec3 ahead = Vec3TransformCoord(Vec3{5000.0f, 40.0f + sign * 5.0f, -3000.0f} + facing, view);
            // Looking down, sign is -1 and the facing point must have view y above 0.5. Looking
            // up, its view y must be below -0.5.
            EXPECT_GT(ahead.y * -sign, 0.5f) << "the yaw's way is at the top looking down, the bottom looking up";
        }
    }
}

TEST_F(CameraNodeTest, StaticCameraViewAnglesFromItsRotation)
{
    struct Case {
        const char* what;
        Matrix rotation;
        float yaw, pitch;
    };
    // An unturned camera looks along +Z, which is yaw 90 in the scene camera's convention. A half
    // turn gives 270, and -30 degrees about X gives pitch +30.
    const Case cases[] = {
        {"unturned looks along +Z", Matrix::Identity(), 90.0f, 0.0f},
        {"a quarter turn about Y looks along +X", MatrixRotationY(kPi / 2.0f), 0.0f, 0.0f},
        {"half a turn looks along -Z", MatrixRotationY(kPi), 270.0f, 0.0f},
        {"-30 degrees about X looks up", MatrixRotationX(-30.0f * kDegreesToRadians), 90.0f, 30.0f},
        {"turned and tilted", MatrixRotationX(20.0f * kDegreesToRadians) * MatrixRotationY(-kPi / 4.0f), 135.0f,
         -20.0f},
    };
    auto* camera = Add<TNode_StaticCamera>("StaticCamera", "Still");
    for (const Case& c : cases) {
        camera->rotation = c.rotation;
        // Yaw and pitch are derived only by this call, so each case sets the rotation first and
        // reads the angles afterwards.
        camera->UpdateViewAngles();
        ExpectHeading(camera->yaw, c.yaw, c.what);
        EXPECT_NEAR(camera->pitch, c.pitch, 1e-3f) << c.what;
    }
}

// A new static camera has a 3-second shot and a 45-degree FOV. The update before Start leaves
// remaining untouched. After Start, each 0.4-second step takes 1.0 to 0.6, then 0.2, then 0, where
// it stays rather than going negative.
TEST_F(CameraNodeTest, StaticCameraCountsItsShotDownOnlyWhilePlaying)
{
    auto* camera = Add<TNode_StaticCamera>("StaticCamera", "Still");
    EXPECT_FLOAT_EQ(camera->time, 3.0f);
    EXPECT_FLOAT_EQ(camera->FOV, 45.0f);
    camera->remaining = 1.0f;
    g_Scene.Update(0.4f);
    EXPECT_FLOAT_EQ(camera->remaining, 1.0f) << "not while editing";
    g_Scene.Start();
    const float expected[] = {0.6f, 0.2f, 0.0f, 0.0f};
    for (float value : expected) {
        g_Scene.Update(0.4f);
        EXPECT_NEAR(camera->remaining, value, 1e-6f);
    }
}

// Without preview the scene view stays at its default x of 0. With preview each update copies the
// camera's position and angles into it, and the quarter turn about Y reads as yaw 0.
TEST_F(CameraNodeTest, StaticCameraPreviewPublishesItsPose)
{
    auto* camera = Add<TNode_StaticCamera>("StaticCamera", "Still");
    camera->SetPosition(4.0f, 5.0f, 6.0f);
    camera->rotation = MatrixRotationY(kPi / 2.0f);
    g_Scene.Update(0.1f);
    EXPECT_EQ(g_Scene.view.x, 0.0f) << "no preview, no pose";
    camera->preview = true;
    g_Scene.Update(0.1f);
    EXPECT_EQ(g_Scene.view.x, 4.0f);
    EXPECT_EQ(g_Scene.view.y, 5.0f);
    EXPECT_EQ(g_Scene.view.z, 6.0f);
    ExpectHeading(g_Scene.view.alpha, 0.0f, "yaw");
    EXPECT_NEAR(g_Scene.view.betta, 0.0f, 1e-3f);
    camera->ShowPanel(true);
    EXPECT_FALSE(camera->preview) << "opening the panel ends preview";
}

// A new track starts with one point at the editor camera's position, with automatic tangents and
// render order 1, and becomes the first member of the "CameraTrack" group.
TEST_F(CameraNodeTest, NewCameraTrackStartsAtTheEditorCamera)
{
    g_Scene.view = {7.0f, 8.0f, 9.0f, 0.0f, 0.0f};
    auto* camera = Add<TNode_CameraTrack>("CameraTrack", "Fly");
    EXPECT_EQ(camera->track.PointCount(), 1);
    EXPECT_EQ(camera->track.points[0].Position(), (Vec3{7, 8, 9}));
    EXPECT_TRUE(camera->track.points[0].autoGenTangent);
    EXPECT_EQ(camera->renderOrder, 1);
    ASSERT_NE(g_Scene.GetGroup("CameraTrack"), nullptr);
    EXPECT_EQ(g_Scene.GetGroup("CameraTrack")->members.front(), camera);
}

TEST_F(CameraNodeTest, CameraTrackPreview)
{
    auto* camera = Add<TNode_CameraTrack>("CameraTrack", "Fly");
    camera->FOV = 60.0f;
    // The identity projection is set first so the test can show that turning preview off installs
    // DefaultCameraProjection rather than restoring the earlier projection.
    g_VideoDevice.SetProjection(Matrix::Identity());
    camera->TogglePreview();
    EXPECT_FALSE(camera->preview) << "a one-point camera cannot be previewed";

    g_Scene.view = {20.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    g_Scene.selectedNode = camera;
    camera->track.selectedPoint = 0;
    camera->track.InsertPoint(20.0f, 0.0f, 0.0f);
    g_Scene.selectedNode = nullptr;
    // One point plus one insertion is expected to leave four points.
    ASSERT_EQ(camera->track.PointCount(), 4);
    camera->TogglePreview();
    ASSERT_TRUE(camera->preview);
    EXPECT_EQ(g_VideoDevice.GetProjection(), CameraProjection(60.0f));
    g_Scene.Update(0.25f);
    EXPECT_GT(camera->state.position.x, 0.5f) << "runs while previewed";
    EXPECT_EQ(g_Scene.view.x, camera->state.position.x) << "the editor looks through it";

    // Previewing goes on past the end of the track from its start.
    for (int i = 0; i < 20; ++i) {
        g_Scene.Update(0.25f);
    }
    EXPECT_LT(camera->state.position.x, 20.0f);
    camera->TogglePreview();
    EXPECT_FALSE(camera->preview);
    EXPECT_EQ(g_VideoDevice.GetProjection(), DefaultCameraProjection());

    // Neither previewed nor edited, it stays where it is.
    const Vec3 before = camera->state.position;
    g_Scene.Update(0.5f);
    EXPECT_EQ(camera->state.position, before);
}

TEST_F(CameraNodeTest, CameraTrackPanel)
{
    // The fake widgets stand in for the editor panel through g_EditorWidgets, and every panel read
    // and write goes through them. Text values are shown with three decimals.
    scenetest::FakeWidgets widgets;
    g_EditorWidgets = &widgets;
    auto* camera = Add<TNode_CameraTrack>("CameraTrack", "Fly");
    camera->ShowPanel(true);
    EXPECT_TRUE(widgets.shown["IDD_CameraTrack"]);
    EXPECT_EQ(widgets.texts["IDCT_EFOV"], "45.000");
    EXPECT_EQ(widgets.texts["IDCT_ESP"], "2.000");

    struct Case {
        const char* widget;
        const char* typed;
        float TNode_CameraTrack::*field;
        float expected;
    };
    // FOV is clamped to 5..120. Text that does not parse as a number ends up at the lower bound 5.
    const Case fovCases[] = {
        {"IDCT_EFOV", "200", &TNode_CameraTrack::FOV, 120.0f},
        {"IDCT_EFOV", "1", &TNode_CameraTrack::FOV, 5.0f},
        {"IDCT_EFOV", "75.5", &TNode_CameraTrack::FOV, 75.5f},
        {"IDCT_EFOV", "wide", &TNode_CameraTrack::FOV, 5.0f},
    };
    for (const Case& c : fovCases) {
        widgets.texts[c.widget] = c.typed;
        widgets.Raise("text", c.widget);
        // Each case types the text, raises a text event for that widget, and only then lets
        // OnPanelEvent read it.
        camera->OnPanelEvent();
        EXPECT_FLOAT_EQ(camera->*c.field, c.expected) << c.typed;
    }

    struct PointCase {
        const char* widget;
        const char* typed;
        float TrackPoint::*field;
        float expected;
    };
    // Speed and rotation speed typed as 0 are raised to 0.01, while a freeze time of 0 is kept.
    const PointCase pointCases[] = {
        {"IDCT_ESP", "0", &TrackPoint::Speed, 0.01f},         {"IDCT_ESP", "3.5", &TrackPoint::Speed, 3.5f},
        {"IDCT_ERSP", "0", &TrackPoint::RotSpeed, 0.01f},     {"IDCT_EFZ", "0", &TrackPoint::FreezeTime, 0.0f},
        {"IDCT_EFZ", "2.25", &TrackPoint::FreezeTime, 2.25f},
    };
    for (const PointCase& c : pointCases) {
        widgets.texts[c.widget] = c.typed;
        widgets.Raise("text", c.widget);
        camera->OnPanelEvent();
        EXPECT_FLOAT_EQ(camera->track.points[0].*c.field, c.expected) << c.widget << " " << c.typed;
    }

    // With a handle selected there is no point to edit.
    camera->track.selectedPoint = -1;
    camera->SyncPanel();
    EXPECT_EQ(widgets.texts["IDCT_ESP"], "0");
    widgets.texts["IDCT_ESP"] = "9";
    widgets.Raise("text", "IDCT_ESP");
    camera->OnPanelEvent();
    EXPECT_FLOAT_EQ(camera->track.points[0].Speed, 3.5f);

    // The buttons act on the track at the editor camera.
    camera->track.selectedPoint = 0;
    // Add inserts at the editor camera's position, so the new fourth point sits at (0,0,30). Tst
    // toggles preview on and then off.
    g_Scene.view = {0.0f, 0.0f, 30.0f, 0.0f, 0.0f};
    widgets.Raise("button", "IDCT_Add");
    camera->OnPanelEvent();
    EXPECT_EQ(camera->track.PointCount(), 4);
    EXPECT_EQ(camera->track.points[3].Position(), (Vec3{0, 0, 30}));
    widgets.Raise("button", "IDCT_Tst");
    camera->OnPanelEvent();
    EXPECT_TRUE(camera->preview);
    widgets.Raise("button", "IDCT_Tst");
    camera->OnPanelEvent();
    EXPECT_FALSE(camera->preview);
    // widgets is destroyed when the test ends, so the global is cleared to keep it from pointing
    // at a dead object.
    g_EditorWidgets = nullptr;
}

TEST_F(CameraNodeTest, BothCameraTypesInTheSceneFile)
{
    auto* still = Add<TNode_StaticCamera>("StaticCamera", "Still");
    still->time = 6.0f;
    still->FOV = 60.0f;
    still->SetPosition(1.0f, 2.0f, 3.0f);
    still->rotation = MatrixRotationY(0.5f);
    auto* fly = Add<TNode_CameraTrack>("CameraTrack", "Fly");
    fly->FOV = 70.0f;
    fly->track.points[0].SetPosition({0, 0, 0});
    fly->track.selectedPoint = 0;
    fly->track.InsertPoint(10.0f, 0.0f, 0.0f);
    fly->track.points[0].UseTPoint = true;
    fly->track.points[0].ty = 4.0f;
    fly->track.offset_z = 2.5f;
    fly->track.Rebuild();

    // Point positions are copied before writing so the reloaded track can be checked point by
    // point.
    Vec3 flyPoints[4];
    for (int i = 0; i < 4; ++i) {
        flyPoints[i] = fly->track.points[i].Position();
    }
    const std::string text = TSceneFile::Write(g_Scene);
    // "FOV" comes before the track's own elements.
    const size_t flyAt = text.find("<Name val=\"Fly\">");
    ASSERT_NE(flyAt, std::string::npos);
    EXPECT_LT(text.find("<FOV val=\"70.000000\">", flyAt), text.find("<offset_x", flyAt));
    EXPECT_NE(text.find("<time val=\"6.000000\">"), std::string::npos);

    g_Scene.Clear();
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, text.data(), text.size(), *registry), 0);
    ASSERT_EQ(g_Scene.Objects().size(), 2u);
    auto* stillBack = static_cast<TNode_StaticCamera*>(g_Scene.FindNodeByName("Still"));
    auto* flyBack = static_cast<TNode_CameraTrack*>(g_Scene.FindNodeByName("Fly"));
    ASSERT_NE(stillBack, nullptr);
    ASSERT_NE(flyBack, nullptr);
    EXPECT_FLOAT_EQ(stillBack->time, 6.0f);
    EXPECT_FLOAT_EQ(stillBack->FOV, 60.0f);
    EXPECT_EQ(stillBack->position, (Vec3{1, 2, 3}));
    // Only one rotation entry is compared, to within 1e-6, since the rotation passes through text.
    EXPECT_NEAR(stillBack->rotation.m[0][2], MatrixRotationY(0.5f).m[0][2], 1e-6f);
    EXPECT_FLOAT_EQ(flyBack->FOV, 70.0f);
    ASSERT_EQ(flyBack->track.PointCount(), 4);
    EXPECT_EQ(flyBack->track.SegmentCount(), 1);
    EXPECT_FLOAT_EQ(flyBack->track.offset_z, 2.5f);
    EXPECT_TRUE(flyBack->track.points[0].UseTPoint);
    EXPECT_FLOAT_EQ(flyBack->track.points[0].ty, 4.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(flyBack->track.points[i].Position(), flyPoints[i]) << i;
    }
    // Writing the reloaded scene must reproduce the first text exactly.
    EXPECT_EQ(TSceneFile::Write(g_Scene), text) << "written again, byte for byte";

    // A scene file with more points than a track holds keeps the first 150.
    std::string many =
        "<?xml version=\"1.0\"?><Scene><SceneObjects><Node><Name val=\"Many\"/>"
        "<Type val=\"CameraTrack\"/><Properties>";
    for (int i = 0; i < 160; ++i) {
        many += "<Point><x val=\"" + std::to_string(i) + "\"/></Point>";
    }
    many += "</Properties></Node></SceneObjects></Scene>";
    g_Scene.Clear();
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, many.data(), many.size(), *registry), 0);
    auto* manyBack = static_cast<TNode_CameraTrack*>(g_Scene.FindNodeByName("Many"));
    ASSERT_NE(manyBack, nullptr);
    EXPECT_EQ(manyBack->track.PointCount(), 150);
    EXPECT_EQ(manyBack->track.points[149].x, 149.0f);
    EXPECT_FLOAT_EQ(manyBack->track.points[5].Speed, 2.0f) << "missing elements keep their defaults";
}

// CloneNode is expected to give the copy its own track. Moving the copy's point 3 up by 5 leaves
// the original's point at y 0, and the copy's first segment becomes about |(10,5,0)| ≈ 11.18 long.
TEST_F(CameraNodeTest, CopiesKeepTheirOwnTrack)
{
    auto* fly = Add<TNode_CameraTrack>("CameraTrack", "Fly");
    fly->track.InsertPoint(10.0f, 0.0f, 0.0f);
    fly->FOV = 33.0f;
    auto* copy = static_cast<TNode_CameraTrack*>(registry->CloneNode(fly));
    ASSERT_NE(copy, nullptr);
    g_Scene.AddNode(copy);
    EXPECT_FLOAT_EQ(copy->FOV, 33.0f);
    ASSERT_EQ(copy->track.PointCount(), 4);
    copy->track.selectedPoint = 3;
    copy->track.MoveSelectedBy(0.0f, 5.0f, 0.0f);
    EXPECT_EQ(fly->track.points[3].y, 0.0f);
    EXPECT_NEAR(copy->track.SegmentLength(0), Vec3Length(Vec3{10, 5, 0}), 0.5f);

    auto* still = Add<TNode_StaticCamera>("StaticCamera", "Still");
    still->time = 9.0f;
    still->FOV = 12.0f;
    // A static camera's shot time and FOV carry over to its clone.
    auto* stillCopy = static_cast<TNode_StaticCamera*>(registry->CloneNode(still));
    g_Scene.AddNode(stillCopy);
    EXPECT_FLOAT_EQ(stillCopy->time, 9.0f);
    EXPECT_FLOAT_EQ(stillCopy->FOV, 12.0f);
}

}  // namespace
