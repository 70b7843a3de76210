// A follower on a spline track under a controlled clock: arc-length travel against an
// independent measure of the curve, speeds, pauses, wrapping over segments and the end of a
// pass, turning and look-at targets, fixed orientations, and degenerate tracks that must
// neither hang nor move.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/Quaternion.h"
#include "math/Scalar.h"
#include "nodes/logic/SplineTrack.h"

namespace {

// A straight open track along +X with main points `spacing` apart and handles at the thirds,
// so that arc length equals the x coordinate.
SplineTrack StraightTrack(int segments, float spacing, float speed = 1.0f)
{
    SplineTrack track;
    track.pointCount = segments * 3 + 1;
    for (int i = 0; i < track.pointCount; ++i) {
        track.points[i].SetPosition({float(i) * spacing / 3.0f, 0.0f, 0.0f});
        track.points[i].Speed = speed;
    }
    track.Rebuild();
    return track;
}

// One curved segment: a bend from the origin towards +X through +Z.
SplineTrack BendTrack()
{
    SplineTrack track;
    track.pointCount = 4;
    track.points[0].SetPosition({0.0f, 0.0f, 0.0f});
    track.points[1].SetPosition({0.0f, 0.0f, 8.0f});
    track.points[2].SetPosition({8.0f, 2.0f, 8.0f});
    track.points[3].SetPosition({8.0f, 0.0f, 0.0f});
    track.Rebuild();
    return track;
}

Vec3 Bezier(const Vec3 c[4], double t)
{
    double u = 1.0 - t;
    double b[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
    double x = 0, y = 0, z = 0;
    for (int i = 0; i < 4; ++i) {
        x += b[i] * c[i].x;
        y += b[i] * c[i].y;
        z += b[i] * c[i].z;
    }
    return {float(x), float(y), float(z)};
}

// The point at arc length `s` from the start, measured on a fine polyline in double precision.
Vec3 PointAtArcLength(const Vec3 c[4], double s, double* total = nullptr)
{
    const int steps = 200000;
    Vec3 previous = Bezier(c, 0.0);
    double travelled = 0.0;
    for (int k = 1; k <= steps; ++k) {
        Vec3 next = Bezier(c, double(k) / steps);
        double dx = next.x - previous.x, dy = next.y - previous.y, dz = next.z - previous.z;
        double chord = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!total && travelled + chord >= s) {
            double f = (s - travelled) / chord;
            return {float(previous.x + dx * f), float(previous.y + dy * f), float(previous.z + dz * f)};
        }
        travelled += chord;
        previous = next;
    }
    if (total) {
        *total = travelled;
    }
    return previous;
}

double Distance(const Vec3& a, const Vec3& b) { return Vec3Length(a - b); }

// Yaw in [0, 360) and pitch of a direction, computed with atan2.
void ExpectedHeading(const Vec3& d, float& yaw, float& pitch)
{
    double length = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    pitch = float(std::asin(d.y / length) * 180.0 / 3.14159265358979);
    double y = std::atan2(double(d.z), double(d.x)) * 180.0 / 3.14159265358979;
    yaw = float(y < 0 ? y + 360.0 : y);
}

TEST(TrackMotionTest, TravelsByArcLengthAlongACurve)
{
    SplineTrack track = BendTrack();
    const Vec3 c[4] = {track.points[0].Position(), track.points[1].Position(), track.points[2].Position(),
                       track.points[3].Position()};
    double total = 0.0;
    PointAtArcLength(c, 0.0, &total);
    EXPECT_NEAR(track.SegmentLength(0), total, total * 1e-4);

    track.points[0].Speed = 1.0f;
    track.points[3].Speed = 1.0f;
    track.Start(0);
    // Speed 1 travels 10 units a second: 0.05 s is half a unit.
    for (int frame = 1; frame * 0.5 < total; ++frame) {
        track.Advance(0.05f);
        ASSERT_EQ(track.state.segment, 0);
        ASSERT_NEAR(track.state.distance, frame * 0.5, 1e-3);
        const Vec3 expected = PointAtArcLength(c, frame * 0.5);
        ASSERT_LT(Distance(track.state.position, expected), 2e-3) << "frame " << frame;
    }
}

TEST(TrackMotionTest, SpeedFollowsTheMainPointsAndNeverDropsBelowTheFloor)
{
    struct Case {
        const char* what;
        float from, to;
        float seconds;
        int frames;
        float expectedDistance;
    };
    // Straight segment of length 30; the speed for a frame is taken at the distance reached
    // before it.
    const Case cases[] = {
        {"constant", 2.0f, 2.0f, 0.1f, 5, 10.0f},
        // 0 -> 2 (speed 2) -> 2 + 2 * 2/30 ...
        {"rising", 2.0f, 4.0f, 0.1f, 1, 2.0f},
        {"zero is held at 0.01, a tenth of a unit a second", 0.0f, 0.0f, 0.1f, 10, 0.1f},
        {"negative is held too", -5.0f, -5.0f, 1.0f, 3, 0.3f},
    };
    for (const Case& c : cases) {
        SplineTrack track = StraightTrack(1, 30.0f);
        track.points[0].Speed = c.from;
        track.points[3].Speed = c.to;
        track.Start(0);
        for (int i = 0; i < c.frames; ++i) {
            track.Advance(c.seconds);
        }
        EXPECT_NEAR(track.state.distance, c.expectedDistance, 1e-4) << c.what;
        EXPECT_NEAR(track.state.position.x, c.expectedDistance, 1e-3) << c.what;
    }

    SplineTrack rising = StraightTrack(1, 30.0f);
    rising.points[0].Speed = 2.0f;
    rising.points[3].Speed = 4.0f;
    rising.Start(0);
    float distance = 0.0f;
    for (int i = 0; i < 6; ++i) {
        const float speed = 2.0f + 2.0f * distance / 30.0f;
        distance += 0.1f * speed * 10.0f;
        rising.Advance(0.1f);
        EXPECT_NEAR(rising.state.speed, speed, 1e-4) << "frame " << i;
        EXPECT_NEAR(rising.state.distance, distance, 1e-3) << "frame " << i;
    }
}

TEST(TrackMotionTest, PauseAtAReachedPointLastsItsTimeAndTheOvershootIsTravelledAtOnce)
{
    // Segments of 10 units at 10 units a second; a 2 second pause at main point 3 (x = 10).
    SplineTrack track = StraightTrack(3, 10.0f);
    track.points[3].FreezeTime = 2.0f;
    track.Start(0);
    const double dt = 0.3;
    // The frame that crosses x = 10 ends at 1.2 s and still travels on to x = 12; the pause
    // then runs from 1.2 s to 3.2 s, and the frame ending at 3.3 s travels the 0.1 s left over.
    auto expectedX = [](double t) { return 10.0 * (std::min(t, 1.2) + std::max(0.0, t - 3.2)); };
    for (int frame = 1; frame <= 16; ++frame) {
        track.Advance(float(dt));
        const double t = frame * dt;
        EXPECT_NEAR(track.state.position.x, expectedX(t), 2e-3) << "at " << t << " s";
        // x = 10 is crossed in the frame ending at 1.2 s, x = 20 in the one ending at 4.2 s.
        EXPECT_EQ(track.state.reached, frame == 4 ? 1 : (frame == 14 ? 2 : -1)) << "at " << t << " s";
    }
}

TEST(TrackMotionTest, ReachingPointsAndTheEndOfAPass)
{
    struct Case {
        const char* what;
        int segments;
        float spacing;
        float seconds;  // one frame at 10 units a second
        int segment;
        int reached;
        bool ended;
        float distance;
    };
    const Case cases[] = {
        {"inside the first segment", 3, 10.0f, 0.5f, 0, -1, false, 5.0f},
        {"one point passed", 3, 10.0f, 1.2f, 1, 1, false, 2.0f},
        {"several short segments in one frame report the last", 6, 1.0f, 0.35f, 3, 3, false, 0.5f},
        {"leaving the last segment wraps and ends", 2, 10.0f, 2.1f, 0, 2, true, 1.0f},
        {"two passes in one frame", 2, 1.0f, 0.45f, 0, 2, true, 0.5f},
    };
    for (const Case& c : cases) {
        SplineTrack track = StraightTrack(c.segments, c.spacing);
        track.Start(0);
        track.Advance(c.seconds);
        EXPECT_EQ(track.state.segment, c.segment) << c.what;
        EXPECT_EQ(track.state.reached, c.reached) << c.what;
        EXPECT_EQ(track.state.ended, c.ended) << c.what;
        EXPECT_NEAR(track.state.distance, c.distance, 1e-3) << c.what;
        // The next frame reports nothing it did not do itself.
        track.Advance(0.01f);
        EXPECT_FALSE(track.state.ended) << c.what;
        EXPECT_EQ(track.state.reached, -1) << c.what;
    }
}

TEST(TrackMotionTest, HeadingOfDirections)
{
    struct Case {
        Vec3 direction;
        float yaw, pitch;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0.0f, 0.0f},    {{0, 0, 1}, 90.0f, 0.0f},    {{-1, 0, 0}, 180.0f, 0.0f},
        {{0, 0, -1}, -90.0f, 0.0f}, {{1, 0, -1}, 315.0f, 0.0f},  {{-1, 0, -1}, 225.0f, 0.0f},
        {{2, 2, 0}, 0.0f, 45.0f},   {{0, -3, 3}, 90.0f, -45.0f}, {{0, 5, 0}, 90.0f, 90.0f},
    };
    for (const Case& c : cases) {
        float yaw = -1.0f, pitch = -1.0f;
        SplineTrack::Heading(c.direction, yaw, pitch);
        EXPECT_NEAR(yaw, c.yaw, 1e-3) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
        EXPECT_NEAR(pitch, c.pitch, 1e-3) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    }
}

TEST(TrackMotionTest, StartLooksAlongThePathOrAtTheTarget)
{
    SplineTrack track = BendTrack();
    track.offset_x = 100.0f;
    track.Start(0);
    EXPECT_NEAR(track.state.position.x, 100.0f, 1e-5);
    float yaw, pitch;
    ExpectedHeading(track.Evaluate(0, 0.035f) - track.Evaluate(0, 0.0f), yaw, pitch);
    EXPECT_NEAR(track.state.yaw, yaw, 1e-2);
    EXPECT_NEAR(track.state.pitch, pitch, 1e-2);

    track.points[0].UseTPoint = true;
    track.points[0].tx = 0.0f;
    track.points[0].ty = 10.0f;
    track.points[0].tz = -10.0f;
    track.Start(0);
    EXPECT_NEAR(track.state.yaw, -90.0f, 1e-3);
    EXPECT_NEAR(track.state.pitch, 45.0f, 1e-3);
}

TEST(TrackMotionTest, TurningTowardsTheLookDirection)
{
    struct Case {
        const char* what;
        float startYaw;
        float startPitch;
        float rotSpeed;
        float seconds;
        float targetYaw;             // of the look-at target, seen from the track
        float expectedYawFromStart;  // expected change, before wrapping into [0, 360)
        bool snaps;
    };
    const Case cases[] = {
        {"half way at f = 0.5", 0.0f, 0.0f, 0.5f, 0.1f, 60.0f, 30.0f, false},
        {"f = 1 snaps", 0.0f, 0.0f, 1.0f, 0.1f, 60.0f, 60.0f, true},
        {"f above 1 snaps", 0.0f, 0.0f, 3.0f, 0.1f, 60.0f, 60.0f, true},
        {"350 to 10 turns through 0", 350.0f, 0.0f, 0.5f, 0.1f, 10.0f, 10.0f, false},
        {"10 to 350 turns back through 0", 10.0f, 0.0f, 0.5f, 0.1f, 350.0f, -10.0f, false},
        {"180 apart picks one way, not a spin", 0.0f, 0.0f, 0.5f, 0.1f, 180.0f, 90.0f, false},
    };
    for (const Case& c : cases) {
        // The follower barely moves in one frame at this speed, and the target is far away, so
        // the look direction stays at targetYaw.
        SplineTrack track = StraightTrack(1, 30.0f, 0.01f);
        TrackPoint& main = track.points[0];
        main.UseTPoint = true;
        main.RotSpeed = c.rotSpeed;
        const float a = c.targetYaw * kDegreesToRadians;
        main.tx = 1.0e4f * std::cos(a);
        main.ty = 0.0f;
        main.tz = 1.0e4f * std::sin(a);
        track.Start(0);
        track.state.yaw = c.startYaw;
        track.state.pitch = c.startPitch;
        track.Advance(c.seconds);
        float yaw, pitch;
        ExpectedHeading(main.Target() - track.state.position, yaw, pitch);
        const float expected = c.snaps ? yaw : c.startYaw + c.expectedYawFromStart;
        // Compared on the circle: a turn that ends a hair below 0 comes back as 360.
        const float apart = std::fmod(std::fabs(track.state.yaw - expected), 360.0f);
        EXPECT_LT(std::min(apart, 360.0f - apart), 0.05f) << c.what << ": " << track.state.yaw;
        EXPECT_GE(track.state.yaw, 0.0f) << c.what;
        EXPECT_LE(track.state.yaw, 360.0f) << c.what;
    }

    // Pitch turns the same way towards a raised target.
    SplineTrack track = StraightTrack(1, 30.0f, 0.01f);
    track.points[0].UseTPoint = true;
    track.points[0].RotSpeed = 0.25f;
    track.points[0].tx = 1.0e4f;
    track.points[0].ty = 1.0e4f;
    track.Start(0);
    track.state.pitch = 0.0f;
    track.Advance(0.2f);
    EXPECT_NEAR(track.state.pitch, 22.5f, 0.05f);
    track.points[0].RotSpeed = 10.0f;
    track.Advance(0.2f);
    EXPECT_NEAR(track.state.pitch, 45.0f, 0.05f);
}

TEST(TrackMotionTest, OrientationAlongThePathAndBetweenFixedRotations)
{
    // Along +Z: yaw 90, pitch 0, the identity.
    SplineTrack track;
    track.pointCount = 4;
    for (int i = 0; i < 4; ++i) {
        track.points[i].SetPosition({0.0f, 0.0f, float(i) * 10.0f});
        track.points[i].Speed = 1.0f;
    }
    track.Rebuild();
    track.Start(0);
    track.Advance(0.5f);
    EXPECT_NEAR(track.state.yaw, 90.0f, 1e-3);
    const Quaternion along = track.state.orientation;
    EXPECT_NEAR(std::fabs(along.w), 1.0f, 1e-5);

    struct Case {
        const char* what;
        bool fromFixed, toFixed;
        float angleDegrees;  // expected rotation about +Y halfway
    };
    // Fixed orientations: none at the start, 90 degrees about Y at the end.
    const Case cases[] = {
        {"neither", false, false, 0.0f},
        {"only the end", false, true, 45.0f},
        {"only the start", true, false, 45.0f},
        {"both", true, true, 90.0f},
    };
    const Quaternion quarter = QuaternionRotationAxis({0.0f, 1.0f, 0.0f}, 90.0f * kDegreesToRadians);
    for (const Case& c : cases) {
        SplineTrack fixed = track;
        fixed.points[0].useRotation = c.fromFixed;
        fixed.points[3].useRotation = c.toFixed;
        for (int i : {0, 3}) {
            fixed.points[i].qx = quarter.x;
            fixed.points[i].qy = quarter.y;
            fixed.points[i].qz = quarter.z;
            fixed.points[i].qw = quarter.w;
        }
        fixed.Start(0);
        fixed.Advance(1.5f);  // 15 of 30 units: halfway
        ASSERT_NEAR(fixed.state.distance / fixed.SegmentLength(0), 0.5f, 1e-3) << c.what;
        const Quaternion expected = QuaternionRotationAxis({0.0f, 1.0f, 0.0f}, c.angleDegrees * kDegreesToRadians);
        EXPECT_NEAR(std::fabs(QuaternionDot(fixed.state.orientation, expected)), 1.0f, 1e-4) << c.what;
    }
}

TEST(TrackMotionTest, DegenerateTracksNeitherHangNorMove)
{
    struct Case {
        const char* what;
        int count;
        bool allOnOnePoint;
    };
    const Case cases[] = {
        {"no points", 0, false},
        {"one point", 1, false},
        {"two points (no whole segment)", 2, false},
        {"three points", 3, false},
        {"one segment of zero length", 4, true},
        {"three segments of zero length", 10, true},
    };
    for (const Case& c : cases) {
        SplineTrack track;
        track.offset_y = 5.0f;
        track.pointCount = c.count;
        for (int i = 0; i < c.count; ++i) {
            track.points[i].SetPosition(c.allOnOnePoint ? Vec3{1, 2, 3} : Vec3{float(i), 0, 0});
        }
        track.Rebuild();
        track.Start(0);
        const Vec3 start = track.state.position;
        EXPECT_NEAR(start.y, track.points[0].y + 5.0f, 1e-6) << c.what;
        for (int i = 0; i < 50; ++i) {
            track.Advance(i % 2 ? 0.0f : 10.0f);
            ASSERT_FALSE(std::isnan(track.state.position.x)) << c.what;
        }
        // Points on one spot still give chords of rounding size; the follower may wander
        // through those, but not away from the spot.
        EXPECT_LT(Distance(track.state.position, start), 1e-3) << c.what;
    }

    // One zero-length segment between real ones is skipped, not stalled on.
    SplineTrack track = StraightTrack(3, 10.0f);
    for (int i = 3; i <= 6; ++i) {
        track.points[i].SetPosition({10.0f, 0.0f, 0.0f});
    }
    for (int i = 7; i <= 9; ++i) {
        track.points[i].SetPosition({10.0f + float(i - 6) * 10.0f / 3.0f, 0.0f, 0.0f});
    }
    track.Rebuild();
    EXPECT_LT(track.SegmentLength(1), 1e-3f);
    track.Start(0);
    track.Advance(1.5f);
    EXPECT_EQ(track.state.segment, 2);
    EXPECT_NEAR(track.state.position.x, 15.0f, 1e-3);
}

TEST(TrackMotionTest, AZeroTimeStepStillCreepsForward)
{
    SplineTrack track = StraightTrack(1, 30.0f);
    track.Start(0);
    track.Advance(0.0f);
    EXPECT_NEAR(track.state.distance, 0.0001f * 10.0f, 1e-7);
}

TEST(TrackMotionTest, FollowersKeepTheirOwnProgressOnOneTrack)
{
    SplineTrack track = StraightTrack(3, 10.0f);
    TrackState first, second;
    track.Start(first, 0);
    track.Start(second, 0);
    track.Advance(first, 1.5f);
    track.Advance(second, 0.5f);
    track.Advance(first, 0.1f);
    EXPECT_NEAR(first.position.x, 16.0f, 1e-3);
    EXPECT_NEAR(second.position.x, 5.0f, 1e-3);
    EXPECT_EQ(first.segment, 1);
    EXPECT_EQ(second.segment, 0);
}

}  // namespace
