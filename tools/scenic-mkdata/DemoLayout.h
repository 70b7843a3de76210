#pragma once
// Where the demo's garden puts things. The meshes' baked light (the ground's light map), the
// scene file's nodes and the cameras all read this one table, so the shadows lie under the
// objects that cast them and the shots frame what is there.

#include "math/Vector.h"

namespace demo_layout {

// The mesh effects light every model from this fixed direction (towards the light); the sky's
// sun and the baked shadows follow it.
inline const Vec3 kSunDirection{0.57735f, 0.57735f, 0.57735f};

// The scene's light on the ground: the sky's and the sun's. The terrain is lit by them; the
// ground mesh's baked light turns into theirs towards its rim, so the two grounds meet unseen.
inline const Vec3 kSkyLightColour{0.42f, 0.45f, 0.52f};
inline const Vec3 kSunLightColour{0.95f, 0.85f, 0.68f};

// The garden is level ground: the ground mesh is a disc of about kGardenRadius (its rim wanders
// a little), and the land stays level out to kFlatRadius, where the terrain's hills begin. The
// ground mesh and its light map fit in a square of kGroundHalfSize about the origin.
constexpr float kGardenRadius = 43.0f;
constexpr float kFlatRadius = 48.0f;
constexpr float kGroundHalfSize = 46.0f;

// The round temple at the origin: a stepped plinth, a ring of columns and the lintels on them.
constexpr float kPlinthRadius = 6.6f;
constexpr float kPlinthTop = 0.45f;
constexpr float kColumnRing = 5.0f;
constexpr int kColumnCount = 8;
constexpr float kColumnHeight = 4.2f;

// The lantern-lined path leaves the temple towards the sun's side of the garden, along +X+Z.
inline const Vec2 kPathDirection{0.70710678f, 0.70710678f};
constexpr float kPathStart = 6.0f;
constexpr float kPathEnd = 40.0f;
constexpr float kPathHalfWidth = 1.4f;
constexpr float kLanternDistances[] = {10.0f, 16.0f, 22.0f};
constexpr float kLanternSideOffset = 2.3f;

struct Placement {
    float x, z;
    float size;  // height in world units
    float turn;  // degrees about Y
};

constexpr Placement kTrees[] = {
    {-13.0f, 6.0f, 7.5f, 10.0f},   {-9.0f, -13.0f, 8.5f, 70.0f},    {4.0f, -15.0f, 7.0f, 140.0f},
    {15.0f, -7.0f, 9.0f, 200.0f},  {-20.0f, -4.0f, 9.5f, 250.0f},   {-4.0f, 19.0f, 8.0f, 300.0f},
    {22.0f, 1.5f, 6.5f, 30.0f},    {9.0f, 26.0f, 7.5f, 110.0f},     {-24.0f, 17.0f, 10.0f, 160.0f},
    {27.0f, -19.0f, 9.0f, 220.0f}, {-16.0f, -25.0f, 10.5f, 280.0f}, {31.0f, 24.0f, 8.0f, 330.0f},
};

constexpr Placement kRocks[] = {
    {-8.5f, 3.5f, 1.1f, 20.0f},   {7.5f, -8.0f, 0.8f, 95.0f},   {12.5f, 16.5f, 1.4f, 160.0f},
    {-3.0f, -9.5f, 0.7f, 250.0f}, {18.0f, 11.0f, 0.9f, 300.0f},
};

// Beyond the garden, on the terrain's slopes: a few trees and boulders along the trail that
// leads on from the path and on the hills behind the temple. Their feet are set on the
// terrain's surface.
constexpr Placement kHillTrees[] = {
    {-52.0f, -30.0f, 9.5f, 15.0f},  {-60.0f, -16.0f, 8.0f, 95.0f},   {-44.0f, -52.0f, 10.0f, 170.0f},
    {-28.0f, -60.0f, 8.5f, 240.0f}, {-62.0f, -56.0f, 11.0f, 300.0f}, {50.0f, 29.0f, 8.5f, 60.0f},
    {36.0f, 55.0f, 9.0f, 130.0f},   {62.0f, 44.0f, 10.0f, 200.0f},   {45.0f, 66.0f, 8.0f, 280.0f},
    {-18.0f, 60.0f, 9.0f, 20.0f},   {57.0f, -34.0f, 9.5f, 110.0f},
};

constexpr Placement kHillRocks[] = {
    {45.0f, 37.0f, 1.6f, 40.0f},
    {37.0f, 48.0f, 1.2f, 130.0f},
    {-56.0f, -24.0f, 2.2f, 210.0f},
    {63.0f, -12.0f, 1.9f, 320.0f},
};

// Flags stand where the path meets the temple steps, one either side.
constexpr float kFlagDistance = 7.6f;
constexpr float kFlagSideOffset = 2.2f;
constexpr float kFlagHeight = 3.6f;

// A lake beyond the garden on the side away from the path, where the land falls from the
// garden's rim into a basin; the temple and the trees on its shore are mirrored in it. The
// water's plane lies kLakeLevel below the garden.
inline const Vec2 kLakeCentre{-84.0f, 6.0f};
constexpr float kLakeRadius = 24.0f;
constexpr float kLakeLevel = -1.2f;
constexpr float kLakeBed = -4.0f;
// The stone platform lying on the water, as the lake's projected picture.
inline const Vec2 kPlatformCentre{-70.0f, 4.0f};
constexpr float kPlatformSize = 9.0f;

}  // namespace demo_layout
