#include "tools/scenic-mkdata/Crates.h"

#include <algorithm>
#include <cmath>

#include "media/image/DdsFile.h"
#include "media/image/TTextureImage.h"
#include "media/mesh/TEMDWriter.h"
#include "tools/scenic-mkdata/MeshShapes.h"

// Private to this file: another part of the generator may carry its own copy.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// ---- pictures --------------------------------------------------------------------------------

struct Colour {
    float r, g, b;
};

Colour operator*(const Colour& c, float s) { return {c.r * s, c.g * s, c.b * s}; }
Colour operator+(const Colour& a, const Colour& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour Mix(const Colour& a, const Colour& b, float t) { return a * (1.0f - t) + b * t; }

uint32_t Byte(float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
uint32_t Argb(const Colour& c, float alpha = 1.0f)
{
    return Byte(alpha) << 24 | Byte(c.r) << 16 | Byte(c.g) << 8 | Byte(c.b);
}

// Integer hashing rather than a random generator: every run and every platform draws the same
// wood.
float Hash(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Smooth value noise in 0 ... 1 with one lattice cell per `cellX` x `cellY` pixels.
float Noise(float x, float y, float cellX, float cellY, int seed)
{
    const float fx = x / cellX, fy = y / cellY;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float tx = smooth(fx - float(ix)), ty = smooth(fy - float(iy));
    const float top = Hash(ix, iy, seed) * (1 - tx) + Hash(ix + 1, iy, seed) * tx;
    const float bottom = Hash(ix, iy + 1, seed) * (1 - tx) + Hash(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

// The face of a crate, shared by the colour, mask and normal pictures so that their features
// line up: a wooden frame with steel brackets at the corners round five horizontal planks.
constexpr int kSize = 256;
constexpr int kBorder = 26;
constexpr int kBracket = 40;
constexpr int kPlanks = 5;
constexpr float kRivetRadius = 5.5f;
constexpr int kLightSize = 128;

enum class Part { Rivet, Bracket, Frame, Seam, Plank };

struct Spot {
    Part part;
    int plank = 0;
    float edge = 0.0f;    // pixels to the nearest seam or bracket edge: bevels and grime
    float rivet = 0.0f;   // 0 at a rivet's centre, 1 at its rim
    bool alongY = false;  // the wood's grain runs along y (the frame's sides)
};

Spot Locate(int x, int y)
{
    const int dx = std::min(x, kSize - 1 - x), dy = std::min(y, kSize - 1 - y);
    if (dx < kBracket && dy < kBracket) {
        const float rx = float(dx) + 0.5f - 15.0f, ry = float(dy) + 0.5f - 15.0f;
        const float r = std::sqrt(rx * rx + ry * ry) / kRivetRadius;
        if (r < 1.0f) {
            return {Part::Rivet, 0, 0.0f, r};
        }
        return {Part::Bracket, 0, float(std::min(kBracket - 1 - dx, kBracket - 1 - dy))};
    }
    if (dx < kBorder || dy < kBorder) {
        // The grain runs along each side of the frame; the brackets cover its corners.
        const bool side = dx < kBorder;
        return {Part::Frame, 0, float(side ? kBorder - 1 - dx : kBorder - 1 - dy), 0.0f, side};
    }
    const float plankHeight = float(kSize - 2 * kBorder) / float(kPlanks);
    const float within = float(y - kBorder) + 0.5f;
    const int plank = std::min(kPlanks - 1, int(within / plankHeight));
    const float fromSeam = std::min(within - float(plank) * plankHeight, float(plank + 1) * plankHeight - within);
    const float fromFrame = float(std::min(dx, dy) - kBorder) + 0.5f;
    const float edge = std::min(fromSeam, fromFrame);
    if (edge < 1.5f) {
        return {Part::Seam, plank, edge};
    }
    return {Part::Plank, plank, edge};
}

Colour Wood(float x, float y, bool alongY, int seed, const Colour& tint)
{
    const float u = alongY ? y : x, v = alongY ? x : y;
    // Long streaks along the grain with rings winding through them.
    const float streak = Noise(u, v, 48.0f, 2.5f, seed);
    const float ring = 0.5f + 0.5f * std::sin((v + 9.0f * Noise(u, v, 40.0f, 12.0f, seed + 1)) * 0.9f);
    const float fine = Noise(u, v, 3.0f, 1.0f, seed + 2);
    return tint * (0.78f + 0.22f * streak + 0.1f * ring * ring + 0.06f * fine);
}

Colour BaseColour(int x, int y)
{
    const Spot spot = Locate(x, y);
    const float fx = float(x), fy = float(y);
    switch (spot.part) {
    case Part::Rivet: return Colour{0.72f, 0.73f, 0.75f} * (0.55f + 0.45f * std::sqrt(1.0f - spot.rivet * spot.rivet));
    case Part::Bracket: {
        const float brushed = Noise(fx, fy, 1.0f, 6.0f, 7);
        const float rim = spot.edge < 2.0f ? 0.75f : 1.0f;
        return Colour{0.50f, 0.52f, 0.55f} * ((0.88f + 0.12f * brushed) * rim);
    }
    case Part::Frame: {
        const float grime = spot.edge < 2.0f ? 0.7f : 1.0f;
        return Wood(fx, fy, spot.alongY, 11, Colour{0.50f, 0.33f, 0.18f}) * grime;
    }
    case Part::Seam: return Colour{0.13f, 0.085f, 0.05f};
    case Part::Plank: break;
    }
    const float tint = 0.9f + 0.18f * Hash(spot.plank, 0, 3);
    const float bevel = std::min(1.0f, 0.78f + 0.08f * spot.edge);
    // Each plank its own board: the grain pattern shifts from one to the next.
    return Wood(fx + 97.0f * float(spot.plank), fy, false, 20 + spot.plank, Colour{0.66f, 0.47f, 0.27f}) *
           (tint * bevel);
}

// Red (and alpha) say how much of the surface shows: steel fully, wood in part, the seams not at
// all. The reflecting effects mix in the cube map by it; the two-layer effect cuts the seams out.
float MaskValue(int x, int y)
{
    switch (Locate(x, y).part) {
    case Part::Rivet:
    case Part::Bracket: return 1.0f;
    case Part::Frame:
    case Part::Plank: return 96.0f / 255.0f;
    case Part::Seam: break;
    }
    return 0.0f;
}

float Height(int x, int y)
{
    const Spot spot = Locate(x, y);
    switch (spot.part) {
    case Part::Rivet: return 1.2f + 1.5f * std::sqrt(1.0f - spot.rivet * spot.rivet);
    case Part::Bracket: return 1.2f;
    case Part::Frame:
        return 0.9f + 0.05f * Noise(float(x), float(y), spot.alongY ? 1.5f : 30.0f, spot.alongY ? 30.0f : 1.5f, 11);
    case Part::Seam: return 0.0f;
    case Part::Plank: break;
    }
    return std::min(0.6f, 0.15f * spot.edge) + 0.04f * Noise(float(x), float(y), 30.0f, 1.5f, 20 + spot.plank);
}

// Gloss for the specular highlight the normal-mapped effects scale by the map's alpha.
float Gloss(int x, int y)
{
    const Part part = Locate(x, y).part;
    return part == Part::Rivet || part == Part::Bracket ? 1.0f : part == Part::Seam ? 0.0f : 0.2f;
}

using Picture = std::vector<uint32_t>;

Picture Paint(int size, const std::function<uint32_t(int, int)>& pixel)
{
    Picture picture(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            picture[size_t(y) * size_t(size) + size_t(x)] = pixel(x, y);
        }
    }
    return picture;
}

Picture NormalMap()
{
    std::vector<float> height(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            height[size_t(y) * kSize + size_t(x)] = Height(x, y);
        }
    }
    auto at = [&](int x, int y) {
        return height[size_t(std::clamp(y, 0, kSize - 1)) * kSize + size_t(std::clamp(x, 0, kSize - 1))];
    };
    return Paint(kSize, [&](int x, int y) {
        const float slopeX = at(x + 1, y) - at(x - 1, y), slopeY = at(x, y + 1) - at(x, y - 1);
        const Vec3 n = Vec3Normalize(Vec3{-slopeX, -slopeY, 2.0f});
        return Argb(Colour{0.5f + 0.5f * n.x, 0.5f + 0.5f * n.y, 0.5f + 0.5f * n.z}, Gloss(x, y));
    });
}

// Baked ambient light of one face: full in the middle, darker into the corners and edges where
// neighbouring faces and the floor shade it.
Picture LightMap()
{
    return Paint(kLightSize, [](int x, int y) {
        const float u = (float(x) + 0.5f) / kLightSize, v = (float(y) + 0.5f) / kLightSize;
        const float ex = std::min(u, 1.0f - u), ey = std::min(v, 1.0f - v);
        const float open = std::min(1.0f, std::sqrt(ex * ey) * 4.0f);
        const float light = 0.6f + 0.4f * open * (2.0f - open);
        return Argb(Colour{light, light * 0.97f, light * 0.92f});
    });
}

void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::vector<uint8_t> Rgba(const Picture& picture, int channels)
{
    std::vector<uint8_t> rgba;
    rgba.reserve(picture.size() * size_t(channels));
    for (uint32_t p : picture) {
        const uint8_t all[4] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
        rgba.insert(rgba.end(), all, all + channels);
    }
    return rgba;
}

std::vector<uint8_t> Jpeg(const Picture& picture, int size)
{
    std::vector<uint8_t> file;
    stbi_write_jpg_to_func(AppendBytes, &file, size, size, 3, Rgba(picture, 3).data(), 92);
    return file;
}

std::vector<uint8_t> Tga(const Picture& picture, int size)
{
    std::vector<uint8_t> file;
    stbi_write_tga_with_rle = 0;
    stbi_write_tga_to_func(AppendBytes, &file, size, size, 4, Rgba(picture, 4).data());
    return file;
}

// ---- the cube map ----------------------------------------------------------------------------

// A bright sky over a hazy horizon and brown ground, with the sun where the mesh effects' fixed
// light comes from, so reflections agree with the shading.
Colour Sky(const Vec3& direction)
{
    const Vec3 d = Vec3Normalize(direction);
    const Colour horizon{0.80f, 0.87f, 0.95f};
    Colour colour = d.y >= 0.0f ? Mix(horizon, Colour{0.25f, 0.45f, 0.82f}, std::pow(d.y, 0.6f))
                                : Mix(Colour{0.58f, 0.54f, 0.47f}, Colour{0.30f, 0.25f, 0.19f}, std::pow(-d.y, 0.5f));
    const float sun = std::max(0.0f, Vec3Dot(d, Vec3Normalize(Vec3{0.5f, 0.5f, 0.5f})));
    return colour + Colour{1.0f, 0.95f, 0.8f} * std::pow(sun, 300.0f);
}

// The direction through texel (s, t) in -1 ... 1 of each face, in the cube order and orientation
// of Direct3D, which DDS files follow.
Vec3 CubeDirection(int face, float s, float t)
{
    switch (face) {
    case 0: return {1.0f, -t, -s};
    case 1: return {-1.0f, -t, s};
    case 2: return {s, 1.0f, t};
    case 3: return {s, -1.0f, -t};
    case 4: return {s, -t, 1.0f};
    default: return {-s, -t, -1.0f};
    }
}

std::vector<uint8_t> CubeMap()
{
    constexpr int kFaceSize = 64;
    TTextureImage image;
    const int levels = FullChainLength(kFaceSize, kFaceSize);
    if (!image.Allocate(gpu::TextureType::Cube, D3DFMT_A8R8G8B8, kFaceSize, kFaceSize, 1, levels)) {
        return {};
    }
    for (int face = 0; face < 6; ++face) {
        Picture level = Paint(kFaceSize, [face](int x, int y) {
            const float s = 2.0f * (float(x) + 0.5f) / kFaceSize - 1.0f,
                        t = 2.0f * (float(y) + 0.5f) / kFaceSize - 1.0f;
            return Argb(Sky(CubeDirection(face, s, t)));
        });
        for (int l = 0; l < levels; ++l) {
            const int size = image.LevelWidth(l);
            EncodeFromArgb(image.format, level.data(), size, size, 1, image.Level(face, l));
            if (l + 1 < levels) {
                level = HalveArgb(level, size, size, 1);
            }
        }
    }
    return WriteDds(image);
}

// ---- the crates ------------------------------------------------------------------------------

struct Crate {
    const char* file;
    uint16_t version;
    // The material's textures in stage order, as the crate's effect reads them.
    std::vector<std::string> textures;
    // Light maps and masks that an effect reads through the second coordinate set.
    bool secondUvSet;
};

// Every version the engine reads; the two older ones hold at most two textures per material.
const Crate kCrates[] = {
    {"crate_single.emd", 0x0300, {"crate_base.jpg"}, false},
    {"crate_nm.emd", 0x0300, {"crate_base.jpg", "crate_nm.tga"}, false},
    {"crate_lm.emd", 0x0303, {"crate_base.jpg", "crate_lm.jpg"}, true},
    {"crate_dual.emd", 0x0303, {"crate_base.jpg", "crate_mask.tga"}, true},
    {"crate_env.emd", 0x0305, {"crate_base.jpg", "cubemap.dds", "crate_mask.tga"}, false},
    {"crate_lmnm.emd", 0x0305, {"crate_base.jpg", "crate_lm.jpg", "crate_nm.tga"}, true},
    {"crate_envlm.emd", 0x0306, {"crate_base.jpg", "crate_lm.jpg", "cubemap.dds", "crate_mask.tga"}, false},
};

// The second set repeats the first: every face has a whole light map and mask of its own, so the
// crate looks the same whichever set a stage is pointed at (the screen saver points the
// fixed-function light-map stage at the first).
void AddSecondUvSet(TEmdFileObject& object)
{
    for (TEmdVertex& vertex : object.vertices) {
        vertex.uvs.push_back(vertex.uvs[0]);
    }
    for (TEmdFileGroup& group : object.groups) {
        group.uvIndices.push_back(group.uvIndices[0]);
    }
}

// A unit crate standing on the origin.
TEmdFile CrateMesh(const Crate& crate)
{
    TEmdFile file;
    file.version = crate.version;
    file.materials.push_back(TEmdFileMaterial{1, 1, crate.textures});
    file.objects.push_back(TEmdFileObject{});
    file.objects[0].name = "Crate";
    MeshShapes shapes(file.objects[0], 0);
    shapes.Box({0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f});
    if (crate.secondUvSet) {
        AddSecondUvSet(file.objects[0]);
    }
    return file;
}

}  // namespace

bool WriteCrates(const MediaSink& write)
{
    const bool pictures = write("Meshes/crate_base.jpg",
                                Jpeg(Paint(kSize, [](int x, int y) { return Argb(BaseColour(x, y)); }), kSize)) &&
                          write("Meshes/crate_lm.jpg", Jpeg(LightMap(), kLightSize)) &&
                          write("Meshes/crate_mask.tga", Tga(Paint(kSize,
                                                                   [](int x, int y) {
                                                                       const float m = MaskValue(x, y);
                                                                       return Argb(Colour{m, m, m}, m);
                                                                   }),
                                                             kSize)) &&
                          write("Meshes/crate_nm.tga", Tga(NormalMap(), kSize)) &&
                          write("Textures/cubemap.dds", CubeMap());
    if (!pictures) {
        return false;
    }
    for (const Crate& crate : kCrates) {
        if (!write(std::string("Meshes/") + crate.file, WriteEmd(CrateMesh(crate)))) {
            return false;
        }
    }
    return true;
}
