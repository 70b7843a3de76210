// The transform cursor's own arithmetic, with no GUI: which handle the pointer is on, how far a
// drag moves or scales, how a drag on a ring turns, what the cursor draws, and the angles the
// rotate dialog shows for a rotation and the rotation they give back.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "EditorBench.h"
#include "editor/CTransformCursor.h"
#include "editor/CursorGeometry.h"
#include "editor/RotationAngles.h"
#include "math/Scalar.h"

namespace {

using editortest::EditorProjection;
using editortest::LookFrom;
using editortest::ScreenOf;

// A cursor at `at` in `mode`, seen from `view`, fed pointer events.
class CursorRig {
public:
    // Each rig owns a fresh cursor at `at` in `mode`; every event it sends carries the same view
    // and the editor's projection.
    CursorRig(const Matrix& view, int mode, const Vec3& at = {}) : view_(view)
    {
        cursor.Reset();
        cursor.position = at;
        cursor.SetMode(mode);
    }
    // Pointer coordinates are fractions of the screen with y growing downward and (0.5, 0.5) at
    // the centre; dx and dy are the mouse movement for the event.
    void Event(const Vec2& pointer, bool left, float dx = 0.0f, float dy = 0.0f)
    {
        TCursorPointer in;
        in.x = pointer.x;
        in.y = pointer.y;
        in.leftHeld = left;
        in.deltaX = dx;
        in.deltaY = dy;
        in.view = view_;
        in.projection = EditorProjection();
        cursor.OnMouse(in);
    }
    // Where a point `along` handle lengths out on an axis from the cursor lands.
    Vec2 OnAxis(int axis, float along) const
    {
        return ScreenOf(cursor.position + AxisUnit(axis) * (along * cursor.size), view_);
    }
    // One letter per flagged axis and '-' otherwise: "-y-" means only y.
    std::string Flags() const
    {
        std::string flags;
        for (int axis = 0; axis < 3; ++axis) {
            flags += cursor.hit[axis] ? "xyz"[axis] : '-';
        }
        return flags;
    }

    CTransformCursor cursor;

private:
    Matrix view_;
};

// An oblique view from which the three axis handles can each be hit on their own.
const Matrix kOblique = LookFrom({8.0f, 6.0f, -10.0f}, {0.0f, 0.0f, 0.0f});

// A tolerance of 0 demands exact equality, as for the identity after a press.
void ExpectMatrixNear(const Matrix& actual, const Matrix& expected, float tolerance)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "element " << r << c;
        }
    }
}

// ---- hit tests ------------------------------------------------------------------------------

TEST(CursorHitTest, AxesAreTriedXThenYThenZAndOnlyTheFirstHitIsFlagged)
{
    // The centre lies on all three axes, but only x is flagged because x is tried first; 1.8
    // handle lengths out misses x; a flagged handle makes IsDragging true even with the button up.
    CursorRig rig(kOblique, CTransformCursor::kMove);
    rig.Event({0.0f, 0.0f}, false);  // sizes the handles for this view
    struct Case {
        const char* what;
        Vec2 pointer;
        const char* flags;
    };
    const Case cases[] = {
        {"the centre, where all three axes start", rig.OnAxis(0, 0.0f), "x--"},
        {"along x", rig.OnAxis(0, 1.0f), "x--"},
        {"along y", rig.OnAxis(1, 1.0f), "-y-"},
        {"along z", rig.OnAxis(2, 1.0f), "--z"},
        {"beyond the end of x", rig.OnAxis(0, 1.8f), "---"},
        {"empty space", {0.1f, 0.9f}, "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.Event(c.pointer, false);
        EXPECT_EQ(rig.Flags(), c.flags);
        EXPECT_EQ(rig.cursor.IsDragging(), std::string(c.flags) != "---");
    }
}

// The end-on segment projects to the screen centre; ±0.009 on both axes still hits though that
// point is about 0.0127 away, so the hundredth applies per axis, and 0.011 on either axis misses.
// The segment behind the camera misses even with the pointer at the centre.
TEST(CursorHitTest, ASegmentSeenEndOnOrEdgeOnIsHitWithinAHundredthOfTheScreen)
{
    const Matrix viewProjection = EditorProjection();  // the camera at the origin looking along +z
    const Vec3 endOnFrom{0.0f, 0.0f, 5.0f}, endOnTo{0.0f, 0.0f, 6.0f};
    const Vec3 flatFrom{-1.0f, 0.0f, 5.0f}, flatTo{1.0f, 0.0f, 5.0f};
    const Vec3 behindFrom{0.0f, 0.0f, -6.0f}, behindTo{0.0f, 0.0f, -5.0f};
    struct Case {
        const char* what;
        Vec3 from, to;
        float dx, dy;
        bool hit;
    };
    const Case cases[] = {
        {"end-on, on it", endOnFrom, endOnTo, 0.0f, 0.0f, true},
        {"end-on, 0.009 right", endOnFrom, endOnTo, 0.009f, 0.0f, true},
        {"end-on, 0.009 up and left", endOnFrom, endOnTo, -0.009f, -0.009f, true},
        {"end-on, 0.011 right", endOnFrom, endOnTo, 0.011f, 0.0f, false},
        {"end-on, 0.011 down", endOnFrom, endOnTo, 0.0f, 0.011f, false},
        {"edge-on, 0.009 below", flatFrom, flatTo, 0.0f, 0.009f, true},
        {"edge-on, 0.011 above", flatFrom, flatTo, 0.0f, -0.011f, false},
        {"behind the camera", behindFrom, behindTo, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PointerOnSegment(c.from, c.to, viewProjection, 0.5f + c.dx, 0.5f + c.dy), c.hit);
    }
}

// Ring point j lies at j × 10 degrees on a circle of radius √2 × size in the ring's plane; j = 18
// gives (−size, −size) in the plane's two coordinates, on the half facing both eyes, and j = 0 the
// opposite point. The pointer goes to the middle of the chord from point j to j + 1; seen along +z
// the y ring turns with sign 1 and the x ring with −1.
TEST(CursorHitTest, ARingIsTakenOnlyOnItsHalfFacingTheCameraAndSetsTheTurnsDirection)
{
    // Seen along +z the x ring lies edge-on and the y ring's facing half has z < 0; seen from
    // almost straight above the y ring is nearly round, its far half at the top of the screen.
    const Vec3 along{0.0f, 0.0f, -10.0f}, above{0.0f, 10.0f, -1.0f};
    struct Case {
        const char* what;
        Vec3 eye;
        int axis, point;
        const char* flags;
        float sign;
    };
    const Case cases[] = {
        {"y ring, facing half", along, 1, 18, "-y-", 1.0f},
        {"x ring, facing half", along, 0, 18, "x--", -1.0f},
        {"y ring from above, near half", above, 1, 18, "-y-", 1.0f},
        {"y ring from above, far half", above, 1, 0, "---", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Matrix view = LookFrom(c.eye, {0.0f, 0.0f, 0.0f});
        CursorRig rig(view, CTransformCursor::kRotate);
        rig.Event({0.0f, 0.0f}, false);
        const float s = rig.cursor.size;
        auto ringPoint = [&](int j) {
            const float a = float(j) * 0.17453294f;
            const float u = (std::cos(a) + std::sin(a)) * s, v = (std::cos(a) - std::sin(a)) * s;
            return c.axis == 0 ? Vec3{0.0f, u, v} : (c.axis == 1 ? Vec3{u, 0.0f, v} : Vec3{u, v, 0.0f});
        };
        rig.Event(ScreenOf((ringPoint(c.point) + ringPoint(c.point + 1)) * 0.5f, view), false);
        EXPECT_EQ(rig.Flags(), c.flags);
        EXPECT_EQ(rig.cursor.rotationSign, c.sign);
    }
}

// ---- drags ----------------------------------------------------------------------------------

TEST(CursorDragTest, FromStraightAboveTheXHandleFollowsThePointersRayOnTheGround)
{
    // Looking straight down with +z up the screen, the x handle's drag follows where the pointer's
    // ray meets the ground, measured from where the press took hold.
    const float height = 20.0f;
    const Matrix view = LookFrom({0.0f, height, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    CursorRig rig(view, CTransformCursor::kMove);
    rig.Event({0.0f, 0.0f}, false);
    const Vec2 start = rig.OnAxis(0, 1.0f);
    rig.Event(start, false);
    ASSERT_EQ(rig.Flags(), "x--");
    // Seen from above with +z up the screen, the ray through pointer x meets the ground at
    // world x = (2x − 1) / P11 · height.
    const float p11 = EditorProjection()(0, 0);
    auto groundX = [&](float px) { return (2.0f * px - 1.0f) / p11 * height; };
    rig.Event(start, true);
    EXPECT_EQ(rig.cursor.position, (Vec3{0.0f, 0.0f, 0.0f})) << "the press only takes hold";
    Vec2 pointer = start;
    // The second and third steps also move the pointer vertically, which must not pull the
    // position off the x axis.
    for (const Vec2 step : {Vec2{0.05f, 0.0f}, Vec2{0.03f, 0.04f}, Vec2{-0.12f, -0.02f}}) {
        pointer = pointer + step;
        rig.Event(pointer, true);
        SCOPED_TRACE(testing::Message() << "pointer " << pointer.x << ", " << pointer.y);
        EXPECT_NEAR(rig.cursor.position.x, groundX(pointer.x) - groundX(start.x), 1e-4f);
        EXPECT_EQ(rig.cursor.position.y, 0.0f);
        EXPECT_EQ(rig.cursor.position.z, 0.0f) << "the x handle moves along x only";
    }
    // Releasing the button ends the drag.
    rig.Event(pointer, false);
    EXPECT_FALSE(rig.cursor.dragging);
}

// Dragging a handle from 1 to 1.3 handle lengths moves 0.3 × size world units along its axis,
// which is added to one scale component: in mode 0 always x, in mode 1 z's handle feeds x, in mode
// 2 each handle its own axis.
TEST(CursorDragTest, EachScaleHandleChangesTheScaleItsModeGivesItNoneOther)
{
    struct Case {
        int scaleMode;
        int handle;
        int changed;  // the scale component that grows
    };
    const Case cases[] = {
        {0, 0, 0}, {0, 1, 0}, {0, 2, 0},  // uniform: every handle changes x
        {1, 0, 0}, {1, 1, 1}, {1, 2, 0},  // x and y apart, z follows x
        {2, 0, 0}, {2, 1, 1}, {2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale mode " << c.scaleMode << ", handle "
                                        << "xyz"[c.handle]);
        CursorRig rig(kOblique, CTransformCursor::kScale);
        rig.cursor.scaleMode = c.scaleMode;
        rig.Event({0.0f, 0.0f}, false);
        const float size = rig.cursor.size;
        rig.Event(rig.OnAxis(c.handle, 1.0f), true);
        rig.Event(rig.OnAxis(c.handle, 1.3f), true);
        for (int axis = 0; axis < 3; ++axis) {
            // The pointer stays on the axis, which lies in its drag plane: the drag is 0.3 sizes.
            EXPECT_NEAR(Component(rig.cursor.scale, axis), axis == c.changed ? 1.0f + 0.3f * size : 1.0f, 1e-3f)
                << "component "
                << "xyz"[axis];
        }
    }
}

// The drag from 1.4 to −3 lengths would take the scale far below zero, so it stops at
// kSmallestScale, 0.01; the half length back then adds 0.5 × size to 0.01, so the overshoot is not
// remembered.
TEST(CursorDragTest, NoScaleGoesBelowAHundredth)
{
    for (int handle = 0; handle < 3; ++handle) {
        SCOPED_TRACE(testing::Message() << "handle "
                                        << "xyz"[handle]);
        CursorRig rig(kOblique, CTransformCursor::kScale);
        rig.cursor.scaleMode = 2;
        rig.Event({0.0f, 0.0f}, false);
        rig.Event(rig.OnAxis(handle, 1.4f), true);
        rig.Event(rig.OnAxis(handle, -3.0f), true);
        EXPECT_EQ(Component(rig.cursor.scale, handle), CTransformCursor::kSmallestScale);
        rig.Event(rig.OnAxis(handle, -2.5f), true);
        EXPECT_NEAR(Component(rig.cursor.scale, handle), 0.01f + 0.5f * rig.cursor.size, 1e-3f)
            << "dragging back grows it from the floor";
    }
}

// With every ray nearly parallel to the drag plane, pointer moves leave the position at the
// origin; DragPlaneHit itself returns false for a ray lying along the plane and leaves its output
// untouched.
TEST(CursorDragTest, ADragOnAPlaneTheRayRunsAlongChangesNothing)
{
    // The eye a hair above the ground plane through the cursor, looking along it: the x
    // handle's drag plane is all but edge-on to every ray near the middle of the screen.
    const Matrix view = LookFrom({0.0f, 0.01f, -10.0f}, {0.0f, 0.01f, 0.0f});
    CursorRig rig(view, CTransformCursor::kMove);
    rig.Event({0.0f, 0.0f}, false);
    const Vec2 start = rig.OnAxis(0, 1.0f);
    rig.Event(start, false);
    ASSERT_EQ(rig.Flags(), "x--");
    rig.Event(start, true);
    for (const Vec2 step : {Vec2{0.02f, 0.0f}, Vec2{0.04f, 0.001f}, Vec2{0.06f, -0.001f}}) {
        rig.Event(start + step, true);
        EXPECT_EQ(rig.cursor.position, (Vec3{0.0f, 0.0f, 0.0f}));
    }
    Vec3 hit{7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(DragPlaneHit({{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, {}, {0.0f, 1.0f, 0.0f}, hit))
        << "a ray parallel to the plane";
    EXPECT_EQ(hit, (Vec3{7.0f, 7.0f, 7.0f})) << "nothing is stored";
}

// Points a and b are ring points 18 and 19 of the y or x ring, the same 10-degree steps as above;
// the press with movement (3, 3) only takes hold and leaves the identity, then (10, 4) turns y by
// −0.5 × 10 = −5 degrees and x by 0.5 × 4 × −1 = −2 degrees.
TEST(CursorDragTest, ADragOnARingTurnsByHalfTheMouseMovementInDegrees)
{
    const Matrix view = LookFrom({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    struct Case {
        const char* what;
        int axis;
        Matrix expected;
    };
    // The mouse moves by (10, 4): y turns by −0.5 dx; x by 0.5 dy times the sign, here −1.
    const Case cases[] = {
        {"y ring", 1, MatrixRotationY(-5.0f * kDegreesToRadians)},
        {"x ring", 0, MatrixRotationX(-2.0f * kDegreesToRadians)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CursorRig rig(view, CTransformCursor::kRotate);
        rig.Event({0.0f, 0.0f}, false);
        const float s = rig.cursor.size;
        const Vec3 a = c.axis == 0 ? Vec3{0.0f, -s, -s} : Vec3{-s, 0.0f, -s};
        const Vec3 b = c.axis == 0 ? Vec3{0.0f, -1.1585f * s, -0.8112f * s} : Vec3{-1.1585f * s, 0.0f, -0.8112f * s};
        const Vec2 on = ScreenOf((a + b) * 0.5f, view);
        rig.Event(on, true, 3.0f, 3.0f);
        ExpectMatrixNear(rig.cursor.rotation, Matrix::Identity(), 0.0f);
        rig.Event(on, true, 10.0f, 4.0f);
        ExpectMatrixNear(rig.cursor.rotation, c.expected, 1e-6f);
    }
}

// A drag takes hold only from a press on a handle: pressed over empty space and then dragged over
// the x handle, nothing is flagged and the cursor stays at the origin.
TEST(CursorDragTest, HoldingTheButtonOverEmptySpaceFlagsNothingAndChangesNothing)
{
    CursorRig rig(kOblique, CTransformCursor::kMove);
    const Vec2 empty{0.1f, 0.9f};
    rig.Event(empty, true);
    rig.Event(rig.OnAxis(0, 1.0f), true);  // dragged onto a handle with the button held
    rig.Event(rig.OnAxis(0, 1.2f), true);
    EXPECT_EQ(rig.Flags(), "---");
    EXPECT_EQ(rig.cursor.position, (Vec3{0.0f, 0.0f, 0.0f}));
}

// ---- drawing --------------------------------------------------------------------------------

TEST(CursorDrawingTest, EachModeDrawsItsLinesInTheAxisColoursAndTheFlaggedHandleAgainInYellow)
{
    struct Case {
        const char* what;
        int mode;
        int flagged;  // -1: none
        size_t lines;
        size_t yellow;
    };
    const Case cases[] = {
        {"move", CTransformCursor::kMove, -1, 9 + 54, 0},
        {"move, y flagged", CTransformCursor::kMove, 1, 9 + 3 + 54, 3},
        {"scale, z flagged", CTransformCursor::kScale, 2, 9 + 3 + 54, 3},
        {"rotate", CTransformCursor::kRotate, -1, 108, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTransformCursor cursor;
        cursor.Reset();
        cursor.SetMode(c.mode);
        cursor.size = 2.0f;
        if (c.flagged >= 0) {
            cursor.hit[c.flagged] = true;
        }
        const std::vector<TCursorLine> lines = cursor.Lines(1.0f, kOblique);
        EXPECT_EQ(lines.size(), c.lines);
        size_t yellow = 0;
        for (const TCursorLine& line : lines) {
            yellow += line.colour == 0xFFFFFF00u ? 1 : 0;
        }
        EXPECT_EQ(yellow, c.yellow);
        EXPECT_LE(lines.size() * 2, size_t(c.mode == CTransformCursor::kRotate ? 3 * 72 : 144))
            << "what one buffer holds";
    }
}

// Entries 0, 3 and 6 are the x, y and z axis lines; at brightness 0.5 each colour's channel drops
// from 0xFF to 0x7F. With size 2 the x arrow starts at 3 = 1.5 × 2, move's square corner is (1, 1,
// 0) at half size, and scale's diagonal runs from (1, 0, 0) to (0.5, 0.5, 0).
TEST(CursorDrawingTest, TheDimPassHasHalfBrightAxisColoursAndScaleJoinsTheAxesWithDiagonals)
{
    CTransformCursor cursor;
    cursor.Reset();
    cursor.size = 2.0f;
    const std::vector<TCursorLine> dim = cursor.Lines(0.5f, kOblique);
    EXPECT_EQ(dim[0].colour, 0xFF7F0000u) << "x in half red";
    EXPECT_EQ(dim[3].colour, 0xFF007F00u) << "y in half green";
    EXPECT_EQ(dim[6].colour, 0xFF00007Fu) << "z in half blue";
    EXPECT_EQ(dim[0].from, (Vec3{3.0f, 0.0f, 0.0f})) << "the x arrow runs from 1.5 sizes to the centre";
    EXPECT_EQ(dim[1].to, (Vec3{1.0f, 1.0f, 0.0f})) << "move: a corner of the x-y square";
    cursor.SetMode(CTransformCursor::kScale);
    const std::vector<TCursorLine> scale = cursor.Lines(1.0f, kOblique);
    EXPECT_EQ(scale[1].from, (Vec3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(scale[1].to, (Vec3{0.5f, 0.5f, 0.0f})) << "scale: a quarter size along both axes";
}

// ---- the rotate dialog's angles -------------------------------------------------------------

Matrix Degrees(float x, float y, float z)
{
    // Builds the product X · Y · Z of three axis turns given in degrees.
    return MatrixRotationX(x * kDegreesToRadians) * MatrixRotationY(y * kDegreesToRadians) *
           MatrixRotationZ(z * kDegreesToRadians);
}

// The dialog shows each angle negated and wrapped into [0, 360]: 30 about x shows 330 and −45
// shows 45. At 90 about y the x and z turns line up, and a later z turn shows on z alone. Angles
// are compared modulo 360, and turning the shown angles back must give the same matrix within
// 1e-5.
TEST(RotationAnglesTest, AnglesShownForKnownRotations)
{
    struct Case {
        const char* what;
        Matrix rotation;
        Vec3 shown;
    };
    const Case cases[] = {
        {"none", Matrix::Identity(), {0.0f, 0.0f, 0.0f}},
        {"30 about x", Degrees(30, 0, 0), {330.0f, 0.0f, 0.0f}},
        {"-45 about x", Degrees(-45, 0, 0), {45.0f, 0.0f, 0.0f}},
        {"30 about y", Degrees(0, 30, 0), {0.0f, 330.0f, 0.0f}},
        {"30 about z", Degrees(0, 0, 30), {0.0f, 0.0f, 330.0f}},
        {"90 about y: x and z line up", Degrees(0, 90, 0), {0.0f, 270.0f, 0.0f}},
        {"20 about z after 90 about y",
         MatrixRotationZ(20 * kDegreesToRadians) * Degrees(0, 90, 0),
         {0.0f, 270.0f, 340.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 shown = ShownAngles(c.rotation);
        for (int axis = 0; axis < 3; ++axis) {
            // 360 and 0 are the same angle.
            const float difference = std::fmod(Component(shown, axis) - Component(c.shown, axis) + 720.0f, 360.0f);
            EXPECT_NEAR(std::min(difference, 360.0f - difference), 0.0f, 1e-3f) << "axis "
                                                                                << "xyz"[axis];
            EXPECT_GE(Component(shown, axis), 0.0f);
            EXPECT_LE(Component(shown, axis), 360.0f);
        }
        ExpectMatrixNear(RotationOfShownAngles(shown), c.rotation, 1e-5f);
    }
}

TEST(RotationAnglesTest, AnyRotationComesBackFromTheAnglesItShows)
{
    // A fixed seed makes the 500 rotations the same on every run.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    for (int i = 0; i < 500; ++i) {
        // Products in all orders, so that no one order of axes is favoured.
        const float a = angle(random), b = angle(random), c = angle(random);
        const Matrix rotation = i % 2
                                    ? Degrees(a, b, c)
                                    : MatrixRotationZ(a * kDegreesToRadians) * MatrixRotationX(b * kDegreesToRadians) *
                                          MatrixRotationY(c * kDegreesToRadians);
        SCOPED_TRACE(testing::Message() << "angles " << a << ", " << b << ", " << c);
        // Angles from [−180, 180] about all three axes, shown and then turned back, must rebuild
        // the matrix within 2e-5 per element.
        ExpectMatrixNear(RotationOfShownAngles(ShownAngles(rotation)), rotation, 2e-5f);
    }
}

}  // namespace
