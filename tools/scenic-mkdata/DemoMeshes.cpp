#include "tools/scenic-mkdata/DemoMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "tools/scenic-mkdata/DemoLayout.h"
#include "tools/scenic-mkdata/DemoTerrain.h"
#include "tools/scenic-mkdata/MeshShapes.h"
#include "tools/scenic-mkdata/Noise.h"

namespace {

using namespace demo_layout;

constexpr float kPi = 3.14159265358979f;

TEmdFileMaterial Material(const std::string& texture, int32_t wrapV = 1)
{
    TEmdFileMaterial material;
    material.wrapV = wrapV;
    material.textures.push_back(texture);
    return material;
}

// A picture and the normal map that the lit effects read after it: smooth surfaces take the
// flat one, whose alpha gives them a soft highlight.
TEmdFileMaterial Material(const std::string& texture, const std::string& normals)
{
    TEmdFileMaterial material = Material(texture);
    material.textures.push_back(normals);
    return material;
}

TEmdFile NewMesh(std::initializer_list<TEmdFileMaterial> materials, const char* objectName)
{
    TEmdFile file;
    file.version = 0x0305;
    file.materials.assign(materials);
    file.objects.push_back(TEmdFileObject{});
    file.objects[0].name = objectName;
    return file;
}

// Texture coordinates from world position, projected along the normal's strongest axis, so
// tiles keep one size on every face whatever the face's proportions.
void BoxMapUvs(TEmdFileObject& object, size_t first, float tileSize)
{
    for (size_t i = first; i < object.vertices.size(); ++i) {
        TEmdVertex& v = object.vertices[i];
        const Vec3& n = v.normals[0];
        const Vec3& p = v.position;
        const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        Vec2 uv = ay >= ax && ay >= az ? Vec2{p.x, p.z} : (ax >= az ? Vec2{p.z, -p.y} : Vec2{p.x, -p.y});
        v.uvs[0][0] = uv / tileSize;
    }
}

void ScaleUvs(TEmdFileObject& object, size_t first, float su, float sv, size_t last = SIZE_MAX)
{
    for (size_t i = first; i < std::min(last, object.vertices.size()); ++i) {
        Vec2& uv = object.vertices[i].uvs[0][0];
        uv = Vec2{uv.x * su, uv.y * sv};
    }
}

// Pushes vertices from `first` on out from `centre` by up to `amount` of their distance,
// following smooth noise over their direction: lumpy leaves and rocks instead of balls.
void Lumpy(TEmdFileObject& object, size_t first, const Vec3& centre, float amount, uint32_t seed)
{
    const Noise noise(seed);
    for (size_t i = first; i < object.vertices.size(); ++i) {
        TEmdVertex& v = object.vertices[i];
        const Vec3 d = v.position - centre;
        const float n = noise.Fractal(d.x * 1.7f + d.y * 0.9f + 20.0f, d.z * 1.7f - d.y * 0.8f + 20.0f, 3);
        v.position = centre + d * (1.0f + amount * (n - 0.5f) * 2.0f);
    }
}

size_t Count(const TEmdFileObject& object) { return object.vertices.size(); }

// ---- ground -----------------------------------------------------------------------------

// The level garden: a disc out to the rim of DemoTerrain::GardenRim, on the land's own heights,
// with a skirt that dips from the rim under the terrain, which lies a little below the disc and
// takes over from there. Its first coordinates tile the grass as the terrain tiles its meadow
// (one repeat every 5 units, at the same offsets), so the grass runs on across the seam; its
// second coordinates span the light map's square.
TEmdFile Ground()
{
    TEmdFile file = NewMesh({Material("grass.jpg")}, "Ground");
    file.materials[0].textures.push_back("ground_lm.tga");
    TEmdFileObject& object = file.objects[0];
    MeshShapes shapes(object);
    constexpr int kRings = 20;
    constexpr int kSegments = 128;
    constexpr float kSkirtWidth = 1.5f;
    constexpr float kSkirtDepth = 0.4f;
    auto add = [&](float x, float z, float y) {
        shapes.AddVertex({x, y, z}, {0, 1, 0}, {x / 5.0f, z / 5.0f});
        const Vec2 lightMap{(x + kGroundHalfSize) / (2.0f * kGroundHalfSize),
                            (kGroundHalfSize - z) / (2.0f * kGroundHalfSize)};
        object.vertices.back().uvs.push_back({lightMap});
        return int32_t(object.vertices.size() - 1);
    };
    const int32_t centre = add(0.0f, 0.0f, DemoTerrain::LandHeight(0.0f, 0.0f));
    // Ring k of every segment; ring kRings is the rim, the one after it the skirt's foot.
    auto at = [&](int ring, int segment) {
        return centre + 1 + int32_t((segment % kSegments) * (kRings + 1) + ring - 1);
    };
    for (int segment = 0; segment < kSegments; ++segment) {
        const float bearing = 2.0f * kPi * float(segment) / float(kSegments);
        const float rim = DemoTerrain::GardenRim(bearing);
        const float c = std::cos(bearing), s = std::sin(bearing);
        for (int ring = 1; ring <= kRings; ++ring) {
            const float r = rim * float(ring) / float(kRings);
            add(r * c, r * s, DemoTerrain::LandHeight(r * c, r * s));
        }
        const float r = rim + kSkirtWidth;
        add(r * c, r * s, DemoTerrain::LandHeight(r * c, r * s) - kSkirtDepth);
    }
    for (int segment = 0; segment < kSegments; ++segment) {
        shapes.Triangle(centre, at(1, segment), at(1, segment + 1));
        for (int ring = 1; ring <= kRings; ++ring) {
            shapes.Quad(at(ring, segment), at(ring + 1, segment), at(ring + 1, segment + 1), at(ring, segment + 1));
        }
    }
    TEmdFileGroup& group = object.groups[0];
    group.uvIndices.push_back(group.uvIndices[0]);  // corner k uses entry 0 of either channel
    return file;
}

// ---- the temple ---------------------------------------------------------------------------

void Plinth(TEmdFileObject& object)
{
    MeshShapes stone(object, 0);
    constexpr int kSegments = 64;
    const float lower = 0.22f;
    for (int tier = 0; tier < 2; ++tier) {
        const float radius = tier == 0 ? kPlinthRadius : kPlinthRadius - 0.7f;
        const float base = tier == 0 ? 0.0f : lower;
        const float height = tier == 0 ? lower : kPlinthTop - lower;
        const size_t first = Count(object);
        stone.Frustum({0, base, 0}, {0, 1, 0}, height, radius, radius, kSegments, false, true);
        // The side's vertices come first, then the cap's.
        const size_t cap = first + 2 * (kSegments + 1);
        ScaleUvs(object, first, 2.0f * kPi * radius / 3.0f, height / 3.0f, cap);
        BoxMapUvs(object, cap, 3.0f);
    }
}

void Column(TEmdFileObject& object, const Vec3& foot)
{
    MeshShapes stone(object, 0);
    MeshShapes marble(object, 1);
    size_t first = Count(object);
    stone.Box(foot + Vec3{0, 0.12f, 0}, {0.45f, 0.12f, 0.45f});
    BoxMapUvs(object, first, 3.0f);
    marble.Torus(foot + Vec3{0, 0.3f, 0}, {0, 1, 0}, 0.35f, 0.07f, 24, 8);
    marble.Frustum(foot + Vec3{0, 0.24f, 0}, {0, 1, 0}, 3.5f, 0.33f, 0.28f, 24, false, false);
    marble.Torus(foot + Vec3{0, 3.76f, 0}, {0, 1, 0}, 0.29f, 0.06f, 24, 8);
    marble.Frustum(foot + Vec3{0, 3.74f, 0}, {0, 1, 0}, 0.26f, 0.28f, 0.44f, 24, false, true);
    first = Count(object);
    stone.Box(foot + Vec3{0, 4.1f, 0}, {0.5f, 0.1f, 0.5f});
    BoxMapUvs(object, first, 3.0f);
}

// An octagonal ring of stone from `bottom` up by `height`, its corners over the columns, so the
// lintels meet in clean mitres.
void Ring(TEmdFileObject& object, float bottom, float height, float inner, float outer)
{
    MeshShapes stone(object, 0);
    const float step = 2.0f * kPi / kColumnCount;
    auto corner = [&](int k, float radius, float y) {
        const float a = (float(k) + 0.5f) * step;
        return Vec3{radius * std::cos(a), y, radius * std::sin(a)};
    };
    const float top = bottom + height;
    for (int k = 0; k < kColumnCount; ++k) {
        const float mid = float(k + 1) * step;
        const Vec3 radial{std::cos(mid), 0, std::sin(mid)};
        struct Face {
            Vec3 a, b, c, d, normal;
        };
        const Vec3 i0b = corner(k, inner, bottom), i1b = corner(k + 1, inner, bottom);
        const Vec3 o0b = corner(k, outer, bottom), o1b = corner(k + 1, outer, bottom);
        const Vec3 i0t = corner(k, inner, top), i1t = corner(k + 1, inner, top);
        const Vec3 o0t = corner(k, outer, top), o1t = corner(k + 1, outer, top);
        const Face faces[] = {{i0t, o0t, o1t, i1t, {0, 1, 0}},
                              {i0b, o0b, o1b, i1b, {0, -1, 0}},
                              {o0b, o1b, o1t, o0t, radial},
                              {i0b, i1b, i1t, i0t, -radial}};
        for (const Face& f : faces) {
            stone.Quad(stone.AddVertex(f.a, f.normal, {0, 0}), stone.AddVertex(f.b, f.normal, {0, 0}),
                       stone.AddVertex(f.c, f.normal, {0, 0}), stone.AddVertex(f.d, f.normal, {0, 0}));
        }
    }
}

// A ring of columns on a stepped round plinth, carrying a ring of lintels: open to the sky, so
// the figure inside stays in the light.
TEmdFile Temple()
{
    TEmdFile file = NewMesh({Material("stone.jpg", "flat_nm.tga"), Material("marble.jpg", "flat_nm.tga")}, "Temple");
    TEmdFileObject& object = file.objects[0];
    Plinth(object);
    const float step = 2.0f * kPi / kColumnCount;
    for (int k = 0; k < kColumnCount; ++k) {
        const float a = (float(k) + 0.5f) * step;
        Column(object, {kColumnRing * std::cos(a), kPlinthTop, kColumnRing * std::sin(a)});
    }
    const size_t first = Count(object);
    const float top = kPlinthTop + 4.2f;
    // The lintels, and a thin cornice standing out a little above them.
    Ring(object, top, 0.4f, kColumnRing - 0.45f, kColumnRing + 0.45f);
    Ring(object, top + 0.4f, 0.1f, kColumnRing - 0.55f, kColumnRing + 0.58f);
    BoxMapUvs(object, first, 3.0f);
    return file;
}

// Flagstones between two low kerbs, from the temple steps out along the path.
TEmdFile Path()
{
    TEmdFile file = NewMesh({Material("flagstones.jpg", "flat_nm.tga"), Material("stone.jpg", "flat_nm.tga")}, "Path");
    TEmdFileObject& object = file.objects[0];
    const Vec3 along{kPathDirection.x, 0, kPathDirection.y};
    const Vec3 side{-kPathDirection.y, 0, kPathDirection.x};
    const float half = 0.5f * (kPathEnd - kPathStart);
    const Vec3 middle = along * (kPathStart + half);
    MeshShapes flags(object, 0);
    flags.Box(middle + Vec3{0, 0.03f, 0}, {half, 0.05f, kPathHalfWidth}, along, {0, 1, 0}, side);
    BoxMapUvs(object, 0, 4.0f);
    MeshShapes kerbs(object, 1);
    const size_t first = Count(object);
    for (float s : {-1.0f, 1.0f}) {
        kerbs.Box(middle + side * (s * (kPathHalfWidth + 0.12f)) + Vec3{0, 0.06f, 0}, {half, 0.09f, 0.12f}, along,
                  {0, 1, 0}, side);
    }
    BoxMapUvs(object, first, 3.0f);
    return file;
}

// ---- garden objects -----------------------------------------------------------------------

// A trunk under a crown of lumpy leaf clusters.
TEmdFile Tree()
{
    TEmdFile file = NewMesh({Material("bark.jpg", "bumps_nm.tga"), Material("leaves.jpg", "leaves_nm.tga")}, "Tree");
    TEmdFileObject& object = file.objects[0];
    MeshShapes bark(object, 0);
    size_t first = Count(object);
    bark.Frustum({0, 0, 0}, {0, 1, 0}, 3.6f, 0.3f, 0.13f, 12, false, false);
    bark.Frustum({0, 2.4f, 0}, Vec3Normalize({0.6f, 1, 0.2f}), 1.4f, 0.1f, 0.05f, 8, false, false);
    bark.Frustum({0, 2.7f, 0}, Vec3Normalize({-0.5f, 1, -0.4f}), 1.3f, 0.09f, 0.05f, 8, false, false);
    ScaleUvs(object, first, 2.0f, 3.0f);
    MeshShapes leaves(object, 1);
    struct Clump {
        Vec3 centre;
        float radius;
    };
    const Clump clumps[] = {{{0, 4.4f, 0}, 1.8f},        {{0.95f, 3.7f, 0.45f}, 1.25f}, {{-0.85f, 3.9f, -0.6f}, 1.35f},
                            {{0.2f, 5.5f, -0.3f}, 1.2f}, {{-0.5f, 5.0f, 0.9f}, 1.1f},   {{0.7f, 4.8f, -0.9f}, 1.0f}};
    uint32_t seed = 1;
    for (const Clump& clump : clumps) {
        first = Count(object);
        leaves.Sphere(clump.centre, clump.radius, 12, 18);
        Lumpy(object, first, clump.centre, 0.22f, seed++);
        ScaleUvs(object, first, 2.0f, 2.0f);
    }
    return file;
}

TEmdFile Rock()
{
    TEmdFile file = NewMesh({Material("rock.jpg", "bumps_nm.tga")}, "Rock");
    TEmdFileObject& object = file.objects[0];
    MeshShapes rock(object, 0);
    rock.Sphere({0, 0, 0}, 1.0f, 9, 14);
    for (TEmdVertex& v : object.vertices) {
        v.position.y = std::max(v.position.y * 0.6f, -0.15f);
    }
    Lumpy(object, 0, {0, 0, 0}, 0.3f, 77);
    ScaleUvs(object, 0, 2.0f, 1.0f);
    return file;
}

// A bronze lantern on a post; its glass is a mesh of its own (lantern_light.emd) that is drawn
// unlit, so it glows whichever way the sun falls.
TEmdFile Lantern()
{
    TEmdFile file = NewMesh({Material("bronze.jpg", "flat_nm.tga")}, "Lantern");
    MeshShapes s(file.objects[0]);
    s.Box({0, 0.1f, 0}, {0.18f, 0.1f, 0.18f});
    s.Frustum({0, 0.2f, 0}, {0, 1, 0}, 1.62f, 0.065f, 0.05f, 12, false, false);
    s.Box({0, 1.85f, 0}, {0.2f, 0.03f, 0.2f});
    for (float x : {-0.16f, 0.16f}) {
        for (float z : {-0.16f, 0.16f}) {
            s.Box({x, 2.11f, z}, {0.022f, 0.23f, 0.022f});
        }
    }
    s.Box({0, 2.36f, 0}, {0.21f, 0.025f, 0.21f});
    s.Frustum({0, 2.38f, 0}, {0, 1, 0}, 0.26f, 0.3f, 0.03f, 4, true, false);
    s.Sphere({0, 2.68f, 0}, 0.05f, 6, 8);
    return file;
}

TEmdFile LanternLight()
{
    TEmdFile file = NewMesh({Material("lantern_glow.jpg")}, "Glass");
    MeshShapes s(file.objects[0]);
    s.Box({0, 2.11f, 0}, {0.14f, 0.21f, 0.14f});
    return file;
}

// A leaf for the falling-leaves emitter to show at every particle: a thin green blade.
TEmdFile Leaf()
{
    TEmdFile file = NewMesh({Material("leaves.jpg")}, "Leaf");
    MeshShapes s(file.objects[0]);
    s.Box({0, 0, 0}, {0.11f, 0.008f, 0.06f});
    return file;
}

// A copy of `mesh` whose object i is drawn with material i of `materials` (the last one for
// any further objects), each a base picture and the normal map the lit effects read.
TEmdFile Dress(const TEmdFile& mesh, const std::vector<std::pair<std::string, std::string>>& materials)
{
    TEmdFile dressed = mesh;
    dressed.materials.clear();
    for (const auto& [base, normals] : materials) {
        dressed.materials.push_back(Material(base, normals));
    }
    for (size_t i = 0; i < dressed.objects.size(); ++i) {
        for (TEmdFileGroup& group : dressed.objects[i].groups) {
            group.material = int32_t(std::min(i, materials.size() - 1));
        }
    }
    return dressed;
}

}  // namespace

std::vector<DemoMesh> BuildDemoMeshes(const TEmdFile& walker, const TEmdFile& flag)
{
    return {{"ground.emd", Ground()},
            {"temple.emd", Temple()},
            {"path.emd", Path()},
            {"tree.emd", Tree()},
            {"rock.emd", Rock()},
            {"lantern.emd", Lantern()},
            {"lantern_light.emd", LanternLight()},
            {"leaf.emd", Leaf()},
            {"walker_dressed.emd", Dress(walker, {{"robe.jpg", "cloth_nm.tga"}, {"skin.jpg", "flat_nm.tga"}})},
            {"banner.emd", Dress(flag, {{"banner.jpg", "cloth_nm.tga"}, {"bronze.jpg", "flat_nm.tga"}})}};
}

bool WriteDemoMeshes(const std::vector<DemoMesh>& meshes, const DemoSink& write)
{
    for (const DemoMesh& mesh : meshes) {
        if (!write("Meshes/" + mesh.file, WriteEmd(mesh.emd))) {
            return false;
        }
    }
    return true;
}
