#include "tools/scenic-mkdata/DemoTerrain.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "nodes/terrain/TerraSceneFile.h"
#include "tools/scenic-mkdata/DemoLayout.h"
#include "tools/scenic-mkdata/DemoSky.h"
#include "tools/scenic-mkdata/Noise.h"

namespace {

using namespace demo_layout;

constexpr float kPi = 3.14159265358979f;

// Where the hills are full height.
constexpr float kHillRadius = 105.0f;

const char* const kMaterialFiles[DemoTerrain::kMaterialCount] = {"meadow.jpg", "heath.jpg", "earth.tga", "rock.dds"};

// The decals: the worn patch where the trail leaves the flagstones, and the scorch of an old
// camp fire beside the trail. Where they lie is given along the path's line and to its side;
// each picture's u axis runs `turn` degrees from that line.
struct Decal {
    const char* picture;
    float distance, side;
    float length, width;  // along the picture's u and v
    float turn;
    float alpha;
};
const Decal kDecals[] = {
    {"worn_path.tga", 46.0f, 0.0f, 13.0f, 4.2f, 0.0f, 0.95f},
    {"scorch.tga", 50.0f, 4.8f, 4.6f, 4.6f, 30.0f, 0.9f},
};
constexpr const char* kGrassPicture = "blades.tga";
// No grass beyond this: the blades draw with an alpha test over everything behind them, and far
// off a tuft is a pixel that costs as much as a near one.
constexpr float kGrassRadius = 65.0f;
constexpr float kGrassMinHeight = 0.55f, kGrassMaxHeight = 0.95f;
constexpr float kGrassMinWidth = 0.7f, kGrassMaxWidth = 1.1f;

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Vec2 Along(float distance, float side)
{
    const Vec2& d = kPathDirection;
    return {d.x * distance - d.y * side, d.y * distance + d.x * side};
}

// The trail from the end of the flagstones up into the hills on the sun's side: its bends as
// (distance along the path's line, offset to its side).
const Vec2 kTrailBends[] = {{40.0f, 0.0f}, {48.0f, 0.0f},  {57.0f, 1.8f},  {67.0f, -1.6f},
                            {79.0f, 2.6f}, {93.0f, -0.5f}, {108.0f, 3.5f}, {126.0f, 1.0f}};

float DistanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b)
{
    const Vec2 ab = b - a;
    const Vec2 ap = p - a;
    const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    return Vec2Length(p - (a + ab * t));
}

float DistanceToTrail(float x, float z)
{
    float best = 1e9f;
    for (size_t k = 0; k + 1 < std::size(kTrailBends); ++k) {
        const Vec2 a = Along(kTrailBends[k].x, kTrailBends[k].y), b = Along(kTrailBends[k + 1].x, kTrailBends[k + 1].y);
        best = std::min(best, DistanceToSegment({x, z}, a, b));
    }
    return best;
}

// Where nothing may grow: the temple's plinth, the flagstones and their kerbs, the trail.
bool KeptClear(float x, float z)
{
    const float along = x * kPathDirection.x + z * kPathDirection.y;
    const float side = -x * kPathDirection.y + z * kPathDirection.x;
    const bool onPath = along > kPathStart - 2.0f && along < kPathEnd + 2.0f && std::fabs(side) < kPathHalfWidth + 1.9f;
    return std::hypot(x, z) < kPlinthRadius + 2.5f || onPath || DistanceToTrail(x, z) < 3.2f;
}

// Which side of the edge a-b the point p lies on, in the x-z plane.
float EdgeSide(const Vec3& a, const Vec3& b, float x, float z)
{
    return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
}

}  // namespace

float DemoTerrain::LandHeight(float x, float z)
{
    const Noise noise(5);
    const float r = std::hypot(x, z);
    // Rounded hills with a few taller tops among them.
    const float hills = 3.0f + 22.0f * std::pow(noise.Fractal(x / 42.0f + 10.0f, z / 42.0f + 10.0f, 4), 1.6f);
    // The terrain's edge is the skyline from the garden: it rises into a ridge there, so nothing
    // beyond it shows below the sky.
    const float edge = std::max(std::fabs(x), std::fabs(z));
    const float ridge = Smooth(85.0f, kSize / 2.0f, edge) * (6.0f + 12.0f * noise.Fractal(x / 23.0f, z / 23.0f, 3));
    const float land = Smooth(kFlatRadius, kHillRadius, r) * hills + ridge;
    // The lake's basin: the land sinks to its bed towards the middle, reaching no further than
    // the garden's rim.
    const float fromLake = std::hypot(x - kLakeCentre.x, z - kLakeCentre.y);
    const float basin = Smooth(kLakeRadius + 12.0f, kLakeRadius - 8.0f, fromLake);
    return land + (kLakeBed - land) * basin;
}

float DemoTerrain::GardenRim(float bearing)
{
    const Noise noise(17);
    const float around = bearing / (2.0f * kPi) * 12.0f;
    float rim = kGardenRadius + 1.4f * (noise.Fractal(around, 0.5f, 3, 12) - 0.5f);
    // Across the flagstones' end the rim draws in to the last stone.
    const float pathBearing = std::atan2(kPathDirection.y, kPathDirection.x);
    const float off = std::fabs(std::remainder(bearing - pathBearing, 2.0f * kPi));
    return rim - (rim - (kPathEnd + 0.6f)) * Smooth(0.1f, 0.05f, off);
}

Vec3 DemoTerrain::FogColour()
{
    Vec3 sum{0, 0, 0};
    int samples = 0;
    for (int k = 0; k < 64; ++k) {
        const float bearing = 2.0f * kPi * float(k) / 64.0f;
        for (float elevation : {0.02f, 0.05f, 0.08f}) {
            const Rgba c = SkyColour({std::cos(bearing), elevation, std::sin(bearing)});
            sum += Vec3{c.r, c.g, c.b};
            ++samples;
        }
    }
    return sum * (1.0f / float(samples));
}

DemoTerrain::DemoTerrain()
{
    grid_.Rebuild(kSize, kSize, kVertices, kVertices);
    for (TTerraVertex& v : grid_.vertices) {
        v.y = LandHeight(v.x, v.z) - kTuck;
    }
    Paint();
    Plant();
}

// Materials by the lie of the land: rock where it is steep and on the highest ridges, heath on
// the upper slopes, trodden earth on the trail, meadow elsewhere.
void DemoTerrain::Paint()
{
    const Noise noise(9);
    const std::vector<Vec3> normals = grid_.VertexNormals();
    for (size_t i = 0; i < grid_.vertices.size(); ++i) {
        TTerraVertex& v = grid_.vertices[i];
        const float r = std::hypot(v.x, v.z);
        const float wander = noise.Fractal(v.x / 18.0f, v.z / 18.0f, 3);
        const float height = v.y + kTuck;
        int material = kMeadow;
        if (r > kPathEnd - 2.0f && DistanceToTrail(v.x, v.z) < 1.6f + 1.2f * wander) {
            material = kEarth;
        } else if (normals[i].y < 0.86f - 0.06f * wander || height > 20.0f + 6.0f * wander) {
            material = kRock;
        } else if (height > 8.0f + 7.0f * wander) {
            material = kHeath;
        }
        v.TextIndex = material;
    }
}

// Tufts in patches over the meadows, thickest near the garden where the cameras are, none far
// off where a tuft would be a pixel.
void DemoTerrain::Plant()
{
    const Noise noise(13);
    grass_.assign(grid_.vertices.size(), 0);
    for (size_t i = 0; i < grid_.vertices.size(); ++i) {
        const TTerraVertex& v = grid_.vertices[i];
        const float r = std::hypot(v.x, v.z);
        if (v.TextIndex != kMeadow || r > kGrassRadius || KeptClear(v.x, v.z)) {
            continue;
        }
        const float patches = noise.Fractal(v.x / 11.0f, v.z / 11.0f, 3);
        const float near = 1.0f - 0.6f * Smooth(kGardenRadius, kGrassRadius, r);
        grass_[i] = int(std::lround(6.0f * near * Smooth(0.4f, 0.66f, patches)));
    }
}

float DemoTerrain::SurfaceAt(float x, float z) const
{
    const int m = grid_.CellColumn(x), l = grid_.CellRow(z);
    for (const TTerraTriangle& triangle : grid_.CellTriangles(m, l)) {
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            const TTerraVertex& v = grid_.vertices[size_t(triangle.vertex[k])];
            p[k] = {v.x, v.y, v.z};
        }
        const float area = EdgeSide(p[0], p[1], p[2].x, p[2].z);
        const float w0 = EdgeSide(p[1], p[2], x, z) / area, w1 = EdgeSide(p[2], p[0], x, z) / area;
        const float w2 = 1.0f - w0 - w1;
        if (w0 >= -1e-4f && w1 >= -1e-4f && w2 >= -1e-4f) {
            return w0 * p[0].y + w1 * p[1].y + w2 * p[2].y;
        }
    }
    return grid_.HeightAt(x, z);
}

float DemoTerrain::FootAt(float x, float z, float radius) const
{
    float lowest = SurfaceAt(x, z);
    for (int k = 0; k < 12; ++k) {
        const float a = 2.0f * kPi * float(k) / 12.0f;
        lowest = std::min(lowest, SurfaceAt(x + radius * std::cos(a), z + radius * std::sin(a)));
    }
    return lowest;
}

void DemoTerrain::WriteProperties(TSceneWriter& writer) const
{
    const Vec3 fog = FogColour();
    WriteTerraProperties(writer, {std::begin(kMaterialFiles), std::end(kMaterialFiles)}, grid_,
                         TTerraFog{fog.x, fog.y, fog.z, kFogDistance, true});
}

void DemoTerrain::WriteDecals(TSceneWriter& writer) const
{
    // A decal's picture runs along its u axis, which lies along the path's line at the path's
    // own bearing.
    const float pathAngle = std::atan2(kPathDirection.y, kPathDirection.x) * 180.0f / kPi;
    for (const Decal& decal : kDecals) {
        const Vec2 centre = Along(decal.distance, decal.side);
        writer.BeginElement("Decal");
        writer.WriteFloat("x", centre.x);
        writer.WriteFloat("z", centre.y);
        writer.WriteFloat("dx", decal.length);
        writer.WriteFloat("dz", decal.width);
        writer.WriteFloat("angle", pathAngle + decal.turn);
        writer.WriteFloat("alpha", decal.alpha);
        writer.WriteText("TexName", decal.picture);
        writer.EndElement("Decal");
    }
}

void DemoTerrain::WriteGrass(TSceneWriter& writer) const
{
    writer.BeginElement("Grass");
    writer.WriteText("TexName", kGrassPicture);
    writer.WriteFloat("MinHgt", kGrassMinHeight);
    writer.WriteFloat("MaxHgt", kGrassMaxHeight);
    writer.WriteFloat("MinWd", kGrassMinWidth);
    writer.WriteFloat("MaxWd", kGrassMaxWidth);
    for (int clumps : grass_) {
        writer.WriteInt("Intencity", clumps);
    }
    writer.EndElement("Grass");
}
