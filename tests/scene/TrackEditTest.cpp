// Shaping a spline track the way the editor does: automatic handles, inserting and deleting
// points, closing and opening the loop, moving points with their handles, the gizmo, picking
// on screen, and the track's part of a scene file.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math/Scalar.h"
#include "nodes/logic/SplineTrack.h"
#include "scene/TEditCursor.h"
#include "scene/TSceneWriter.h"

namespace {

constexpr float kEps = 1e-4f;

// Compares each component within eps. The label tells which vector failed.
void ExpectVec(const Vec3& actual, const Vec3& expected, const std::string& what, float eps = kEps)
{
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
    EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

// Main points at the given places, handles at the thirds between them.
SplineTrack TrackThrough(const std::vector<Vec3>& mains)
{
    SplineTrack track;
    // Main points sit at multiples of 3 with two handles between each pair: n mains give 3(n - 1)
    // + 1 points, for example 7 for three mains.
    track.pointCount = int(mains.size() - 1) * 3 + 1;
    for (size_t m = 0; m < mains.size(); ++m) {
        track.points[m * 3].SetPosition(mains[m]);
        if (m + 1 < mains.size()) {
            const Vec3 step = (mains[m + 1] - mains[m]) / 3.0f;
            track.points[m * 3 + 1].SetPosition(mains[m] + step);
            track.points[m * 3 + 2].SetPosition(mains[m] + step * 2.0f);
        }
    }
    // Rebuild runs after the positions are set, which is the point where automatic handles get
    // placed.
    track.Rebuild();
    return track;
}

Vec3 At(const SplineTrack& track, int index) { return track.points[index].Position(); }

TEST(TrackEditTest, AutomaticHandles)
{
    // One segment: a third of the chord from each end.
    SplineTrack one = TrackThrough({{0, 0, 0}, {9, 0, 0}});
    // The handles are pulled off the chord first, so only the automatic rule can bring them back
    // onto it.
    one.points[1].SetPosition({0, 5, 0});
    one.points[2].SetPosition({9, 5, 0});
    one.points[0].autoGenTangent = true;
    one.points[3].autoGenTangent = true;
    one.Rebuild();
    // The handle length is 0.33 of the chord, not an exact third: 0.33 * 9 = 2.97, and 9 - 2.97 =
    // 6.03.
    ExpectVec(At(one, 1), {2.97f, 0, 0}, "outgoing of the only segment");
    ExpectVec(At(one, 2), {6.03f, 0, 0}, "incoming of the only segment");

    // Interior: along the line from the previous to the next main point.
    SplineTrack three = TrackThrough({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {20, 0, 10}});
    three.points[3].autoGenTangent = true;
    three.Rebuild();
    const Vec3 d = Vec3Normalize(Vec3{10, 0, 10} - Vec3{0, 0, 0});
    // Both neighbours of point 3 are 10 away. Each handle is therefore 0.33 * 10 long, along the
    // direction from main 0 to main 6.
    ExpectVec(At(three, 4), Vec3{10, 0, 0} + d * (0.33f * 10.0f), "interior outgoing");
    ExpectVec(At(three, 2), Vec3{10, 0, 0} - d * (0.33f * 10.0f), "interior incoming");

    // Open ends lean towards the neighbouring handle by 0.85 of the way.
    three.points[0].autoGenTangent = true;
    three.points[9].autoGenTangent = true;
    three.Rebuild();
    ExpectVec(At(three, 1), At(three, 0) + (At(three, 2) - At(three, 0)) * 0.85f, "open start");
    ExpectVec(At(three, 8), At(three, 9) + (At(three, 7) - At(three, 9)) * 0.85f, "open end");

    // A closed loop sets point 0's incoming handle, the last one of the track.
    SplineTrack loop = TrackThrough({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 0}});
    loop.Loped = true;
    loop.points[0].autoGenTangent = true;
    loop.Rebuild();
    const Vec3 across = Vec3Normalize(Vec3{10, 0, 0} - Vec3{10, 0, 10});
    // Point 0's neighbours are main 3 at (10, 0, 0) and main 6 at (10, 0, 10), so the direction is
    // (0, 0, -1). The outgoing handle is 0.33 * 10 long. The incoming handle 8 is 0.33 * |(10, 0,
    // 10)| long, about 4.67, pointing the other way.
    ExpectVec(At(loop, 1), across * (0.33f * 10.0f), "loop start outgoing");
    ExpectVec(At(loop, 8), across * (-0.33f * Vec3Length(Vec3{10, 0, 10})), "loop start incoming (last handle)");
}

TEST(TrackEditTest, InsertingPoints)
{
    // Appending after the last point.
    SplineTrack track;
    track.points[0].SetPosition({0, 0, 0});
    track.Rebuild();
    // Appending adds two handles and a main point after point 0, and the selection moves to the
    // new main point.
    track.InsertPoint(9, 0, 0);
    ASSERT_EQ(track.PointCount(), 4);
    EXPECT_EQ(track.selectedPoint, 3);
    EXPECT_EQ(track.SegmentCount(), 1);
    EXPECT_TRUE(track.points[3].autoGenTangent);
    EXPECT_FLOAT_EQ(track.points[3].Speed, 2.0f);
    // The new point's automatic handle is placed by the rebuild.
    ExpectVec(At(track, 2), {9.0f - 0.33f * 9.0f, 0, 0}, "appended incoming handle");
    EXPECT_GT(track.SegmentLength(0), 8.9f);

    // Inserting after a middle point opens three slots after its outgoing handle.
    SplineTrack middle = TrackThrough({{0, 0, 0}, {30, 0, 0}});
    middle.points[3].Speed = 5.0f;
    middle.selectedPoint = 0;
    // With point 0 selected, the new handles and main fill slots 2 to 4. The old points 2 and 3
    // move up by three, carrying their speed with them.
    middle.InsertPoint(15, 6, 0);
    ASSERT_EQ(middle.PointCount(), 7);
    EXPECT_EQ(middle.selectedPoint, 3);
    ExpectVec(At(middle, 1), {10, 0, 0}, "first outgoing handle stays");
    ExpectVec(At(middle, 3), {15, 6, 0}, "new main point");
    ExpectVec(At(middle, 6), {30, 0, 0}, "old end main point shifted up");
    EXPECT_FLOAT_EQ(middle.points[6].Speed, 5.0f);
    // The new point's handles: 7 units either way along the next segment's arrival direction,
    // then the automatic handles of the new point take over.
    EXPECT_TRUE(middle.points[3].autoGenTangent);
    EXPECT_EQ(middle.SegmentCount(), 2);

    // A handle is not a place to insert at; a full track refuses.
    middle.selectedPoint = 1;
    middle.InsertPoint(1, 1, 1);
    EXPECT_EQ(middle.PointCount(), 7);
    SplineTrack full;
    full.pointCount = SplineTrack::kMaxPoints - 2;  // 148 = 3 * 49 + 1
    full.selectedPoint = full.pointCount - 1;
    // Three more points would pass kMaxPoints, so the count stays at 148.
    full.InsertPoint(1, 1, 1);
    EXPECT_EQ(full.PointCount(), SplineTrack::kMaxPoints - 2);
}

TEST(TrackEditTest, DeletingPoints)
{
    struct Case {
        const char* what;
        int mains;
        bool loop;
        int selected;
        int expectedCount;
        int expectedSelected;
        float expectedFirstX;  // x of main point 0 afterwards
    };
    const Case cases[] = {
        {"middle point", 3, false, 3, 4, 3, 0.0f},
        {"first point", 3, false, 0, 4, 0, 10.0f},
        {"last point", 3, false, 6, 4, 3, 0.0f},
        {"down to one point", 2, false, 3, 1, 0, 0.0f},
        {"one point is the minimum", 1, false, 0, 1, 0, 0.0f},
        {"a handle is not deleted", 3, false, 1, 7, 1, 0.0f},
        {"a loop keeps at least two segments", 2, true, 3, 7, 3, 0.0f},
        {"a loop of three segments loses one", 3, true, 3, 7, 3, 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<Vec3> mains;
        for (int m = 0; m < c.mains; ++m) {
            // Main m sits at x = 10m with z alternating between 0 and 1. After deleting the first
            // main, point 0 is therefore at x = 10.
            mains.push_back({float(m) * 10.0f, 0.0f, float(m % 2)});
        }
        if (c.loop) {
            // A loop repeats main 0 as its closing point, so two mains make 7 points and three
            // make 10.
            mains.push_back(mains[0]);
        }
        SplineTrack track = TrackThrough(mains);
        track.Loped = c.loop;
        track.selectedPoint = c.selected;
        track.DeletePoint();
        EXPECT_EQ(track.PointCount(), c.expectedCount) << c.what;
        EXPECT_EQ(track.selectedPoint, c.expectedSelected) << c.what;
        EXPECT_NEAR(track.points[0].x, c.expectedFirstX, kEps) << c.what;
    }

    // Deleting point 0 of a loop closes it again on the new point 0.
    SplineTrack loop = TrackThrough({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}});
    loop.Loped = true;
    loop.selectedPoint = 0;
    loop.DeletePoint();
    ASSERT_EQ(loop.PointCount(), 10);
    // After deleting point 0, the closing point 9 moves onto the new point 0. Handle 8 points
    // opposite to handle 1, keeping the joint smooth.
    ExpectVec(At(loop, 9), At(loop, 0), "closing point on the new point 0");
    const Vec3 mirrored = Vec3Normalize(At(loop, 0) - At(loop, 1));
    ExpectVec(Vec3Normalize(At(loop, 8) - At(loop, 0)), mirrored, "last handle mirrors point 1");
}

TEST(TrackEditTest, ClosingAndOpeningTheLoop)
{
    SplineTrack small = TrackThrough({{0, 0, 0}, {10, 0, 0}});
    // Two mains give 4 points, which is below the 5 needed to close.
    small.ToggleLoop();
    EXPECT_FALSE(small.Loped) << "below 5 points";

    SplineTrack track = TrackThrough({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    track.points[0].Speed = 7.0f;
    track.selectedPoint = 6;
    const float handleLength = Vec3Length(At(track, 5) - At(track, 6));
    track.ToggleLoop();
    ASSERT_TRUE(track.Loped);
    ExpectVec(At(track, 6), At(track, 0), "last main point on point 0");
    EXPECT_FLOAT_EQ(track.points[6].Speed, 7.0f);
    // Closing moves the last main onto point 0 and copies its speed. The incoming handle keeps its
    // length but turns to point opposite handle 1.
    EXPECT_NEAR(Vec3Length(At(track, 5) - At(track, 0)), handleLength, kEps);
    ExpectVec(Vec3Normalize(At(track, 5) - At(track, 0)), Vec3Normalize(At(track, 0) - At(track, 1)),
              "incoming handle opposite point 1");
    // The closing point is hidden, so a selection on it moves to point 0.
    EXPECT_EQ(track.selectedPoint, 0) << "the closing point is not selectable";
    EXPECT_FALSE(track.IsPointShown(6));

    track.ToggleLoop();
    EXPECT_FALSE(track.Loped);
    ExpectVec(At(track, 6), At(track, 0), "opening only clears the flag");
}

TEST(TrackEditTest, MovingPointsAndHandles)
{
    SplineTrack track = TrackThrough({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    // A main point takes both handles along.
    track.selectedPoint = 3;
    // Moving a main point by (0, 2, 0) moves both of its handles by the same amount.
    track.MoveSelectedBy(0, 2, 0);
    ExpectVec(At(track, 3), {10, 2, 0}, "main");
    ExpectVec(At(track, 2), {20.0f / 3.0f, 2, 0}, "incoming");
    ExpectVec(At(track, 4), {40.0f / 3.0f, 2, 0}, "outgoing");
    track.SetSelectedPosition(10, 0, 0);
    ExpectVec(At(track, 2), {20.0f / 3.0f, 0, 0}, "placed back");

    // A handle turns its opposite number about the main point, keeping that one's length.
    track.selectedPoint = 4;
    // Handle 2 turns to the opposite side of main (10, 0, 0) and keeps its length of 10 / 3,
    // ending at (10, -10 / 3, 0).
    track.SetSelectedPosition(10, 5, 0);
    ExpectVec(At(track, 2), {10, -10.0f / 3.0f, 0}, "opposite handle turned");
    track.selectedPoint = 2;
    track.SetSelectedPosition(10, 0, -1);
    // Handle 4 was left at (10, 5, 0), so its length is 5. Turning it opposite to (10, 0, -1) puts
    // it at (10, 0, 5).
    const float outgoing = 5.0f;
    ExpectVec(At(track, 4), {10, 0, outgoing}, "incoming turns the outgoing one");

    // Across the seam of a loop.
    SplineTrack loop = TrackThrough({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 0}});
    loop.Loped = true;
    loop.selectedPoint = 0;
    loop.MoveSelectedBy(0, 0, -3);
    ExpectVec(At(loop, 9), {0, 0, -3}, "closing point follows point 0");
    // Before the move, handle 8 sat two thirds of the way from (10, 0, 10) to the origin, at (10 /
    // 3, 0, 10 / 3). It then moves with the points by -3 in z.
    ExpectVec(At(loop, 8), Vec3{10.0f / 3.0f, 0, 10.0f / 3.0f - 3.0f}, "closing handle follows point 0");
    loop.selectedPoint = 8;
    loop.SetSelectedPosition(0, 0, 0);
    // Points 0 and 9 are now at (0, 0, -3). Handle 8 at the origin points +Z from point 9, so
    // handle 1 is turned to -Z from point 0.
    ExpectVec(Vec3Normalize(At(loop, 1) - At(loop, 0)), {0, 0, -1}, "last handle turns point 1");
    loop.selectedPoint = 1;
    loop.SetSelectedPosition(5, 0, -3);
    // Point 1 now lies +X from point 0, so the last handle is turned to -X from point 9.
    ExpectVec(Vec3Normalize(At(loop, 8) - At(loop, 9)), {-1, 0, 0}, "point 1 turns the last handle");
}

TEST(TrackEditTest, PointSettings)
{
    SplineTrack track = TrackThrough({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    track.selectedPoint = 3;
    track.points[3].Speed = 4.5f;
    // The selected main's speed is copied to every point except the last main.
    track.ApplySpeedToAll();
    EXPECT_FLOAT_EQ(track.points[0].Speed, 4.5f);
    EXPECT_FLOAT_EQ(track.points[6].Speed, 2.0f) << "the last main point keeps its own";

    track.SetTarget(1, 2, 3);
    // Without UseTPoint on the selected point, SetTarget leaves the target at zero.
    EXPECT_EQ(track.points[3].Target(), Vec3{}) << "no target without UseTPoint";
    track.ToggleUseTPoint();
    track.SetTarget(1, 2, 3);
    EXPECT_EQ(track.points[3].Target(), (Vec3{1, 2, 3}));
    track.selectedPoint = 6;
    track.ToggleUseTPoint();
    EXPECT_FALSE(track.points[6].UseTPoint) << "the last point never looks at a target";
    track.selectedPoint = 4;
    track.ToggleAutoTangent();
    track.ToggleUseRotation();
    EXPECT_FALSE(track.points[4].autoGenTangent);
    EXPECT_FALSE(track.points[4].useRotation);
}

TEST(TrackEditTest, GizmoFollowsTheSelection)
{
    SplineTrack track = TrackThrough({{0, 0, 0}, {10, 0, 0}});
    track.offset_x = 100.0f;
    TEditCursor gizmo;

    track.selectedPoint = -1;
    track.SyncGizmo(&gizmo);
    // With nothing selected, the gizmo sits on the track's offset, and moving it moves the offset.
    ExpectVec(gizmo.position, {100, 0, 0}, "offset");
    gizmo.position = {50, 1, 0};
    track.ApplyGizmo(&gizmo);
    ExpectVec(track.Offset(), {50, 1, 0}, "moving the whole track");

    track.selectedPoint = 3;
    track.SyncGizmo(&gizmo);
    // Point 3 at (10, 0, 0) plus offset (50, 1, 0) gives (60, 1, 0).
    ExpectVec(gizmo.position, {60, 1, 0}, "point plus offset");
    gizmo.position = {60, 3, 0};
    gizmo.rotation = MatrixRotationY(0.5f);
    track.ApplyGizmo(&gizmo);
    // The gizmo moved by (0, 2, 0), so point 3 and its handles move by the same amount. The
    // gizmo's rotation goes to the point.
    ExpectVec(At(track, 3), {10, 2, 0}, "point moved by the difference");
    ExpectVec(At(track, 2), {20.0f / 3.0f, 2, 0}, "with its handle");
    const Quaternion q = track.points[3].Rotation();
    const Quaternion expected = QuaternionRotationMatrix(MatrixRotationY(0.5f));
    // q and -q are the same rotation, so the test compares |dot| with 1.
    EXPECT_NEAR(std::fabs(QuaternionDot(q, expected)), 1.0f, kEps);

    track.points[0].UseTPoint = true;
    track.selectedPoint = -1;
    track.selectedTarget = 0;
    gizmo.position = {51, 5, 5};
    track.ApplyGizmo(&gizmo);
    // The target is stored relative to the offset: (51, 5, 5) - (50, 1, 0) = (1, 4, 5).
    EXPECT_EQ(track.points[0].Target(), (Vec3{1, 4, 5}));
}

TEST(TrackEditTest, PickingOnScreen)
{
    SplineTrack track = TrackThrough({{0, 0, 10}, {0, 0, 20}});
    track.points[0].UseTPoint = true;
    track.points[0].tx = 0.0f;
    track.points[0].ty = 0.0f;
    track.points[0].tz = 30.0f;
    track.points[3].autoGenTangent = true;
    track.Rebuild();
    // Looking down +Z from the origin with a 90 degree field of view.
    const Matrix viewProjection =
        MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0}) * MatrixPerspectiveFovLH(kPi / 2.0f, 1.0f, 0.1f, 100.0f);
    struct Case {
        const char* what;
        float mx, my;
        int point, target;
    };
    // Everything lies on the view axis: the nearest wins. Off axis, nothing.
    const Case cases[] = {
        {"centre: nearest point", 0.5f, 0.5f, 0, -1},
        {"far off to the side: nothing", 0.05f, 0.05f, -1, -1},
    };
    for (const Case& c : cases) {
        track.selectedPoint = 2;
        track.selectedTarget = 2;
        // The picked point and target start at 2 so that each case must overwrite both, including
        // with -1.
        track.PickPoint(c.mx, c.my, viewProjection);
        EXPECT_EQ(track.selectedPoint, c.point) << c.what;
        EXPECT_EQ(track.selectedTarget, c.target) << c.what;
    }

    // Moved aside, the target is the only thing under the pointer.
    track.points[0].tx = 30.0f;  // at 45 degrees right: x = 1 in view space
    // A point at 45 degrees in a 90-degree field of view lands on the screen's right edge, hence
    // mx just under 1.
    track.PickPoint(1.0f - 0.001f, 0.5f, viewProjection);
    EXPECT_EQ(track.selectedPoint, -1);
    EXPECT_EQ(track.selectedTarget, 0);
    // A hidden handle (its main point is automatic) is never picked.
    SplineTrack hidden = TrackThrough({{0, 0, 10}, {0, 0, 20}});
    hidden.points[0].SetPosition({5, 0, 10});
    hidden.points[0].autoGenTangent = true;
    // Handle 1 is the nearest thing on the view axis but must be skipped, because main point 0 has
    // autoGenTangent set.
    hidden.points[1].SetPosition({0, 0, 11});
    hidden.PickPoint(0.5f, 0.5f, viewProjection);
    EXPECT_NE(hidden.selectedPoint, 1);
}

TEST(TrackEditTest, SceneFileContent)
{
    SplineTrack track = TrackThrough({{1, 2, 3}, {4, 5, 6}});
    track.offset_x = 0.5f;
    track.Loped = false;
    track.points[0].UseTPoint = true;
    track.points[0].tx = 7.0f;
    track.points[0].FreezeTime = 1.25f;
    TSceneWriter writer(0);
    track.Save(writer);
    const std::string& text = writer.Text();
    auto position = [&](const std::string& needle, size_t from = 0) { return text.find(needle, from); };
    // The track's text must start with offset_x. Floats are written with six decimals.
    ASSERT_EQ(text.rfind("<offset_x val=\"0.500000\">\n</offset_x>\n", 0), 0u) << text;
    EXPECT_LT(position("<offset_z"), position("<Loped val=\"0\">"));
    EXPECT_LT(position("<Loped"), position("<Point>"));
    // The first point carries a target, the others do not.
    const size_t second = position("<Point>", position("<Point>") + 1);
    EXPECT_LT(position("<tx val=\"7.000000\">"), second);
    EXPECT_EQ(position("<tx", second), std::string::npos);
    // The fields of the first point must appear in exactly this order, before the second point
    // starts.
    const std::vector<std::string> order = {"<x ",
                                            "<y ",
                                            "<z ",
                                            "<qx ",
                                            "<qy ",
                                            "<qz ",
                                            "<qw ",
                                            "<UseTPoint ",
                                            "<tx ",
                                            "<ty ",
                                            "<tz ",
                                            "<Speed ",
                                            "<FreezeTime val=\"1.250000\"",
                                            "<RotSpeed ",
                                            "<autoGenTangent ",
                                            "<useRotation "};
    size_t at = position("<Point>");
    for (const std::string& element : order) {
        size_t next = position(element, at);
        ASSERT_NE(next, std::string::npos) << element;
        ASSERT_LT(next, second) << element;
        at = next;
    }
    size_t pointElements = 0;
    for (size_t at2 = position("<Point>"); at2 != std::string::npos; at2 = position("<Point>", at2 + 1)) {
        ++pointElements;
    }
    // Every point gets its own Point element, handles included: two mains give 4.
    EXPECT_EQ(pointElements, 4u);
}

}  // namespace
