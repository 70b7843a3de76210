#include "tools/scenic-mkdata/DemoTerrainPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "media/image/DdsFile.h"
#include "media/image/TTextureImage.h"
#include "tools/scenic-mkdata/Noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

int Wrap(int i, int period) { return ((i % period) + period) % period; }

// ---- tiling ground materials ---------------------------------------------------------------
// Each is painted from noise whose period divides its scale, so a tile meets its neighbours
// without a seam; their colours sit at one brightness, so a blend between two reads as a change
// of ground rather than a stain.

// Round stones on a jittered grid of `cells` a side (wrapping): how much of a stone covers
// (u, v), and how its rounded top catches light from the upper left (-1 ... 1).
struct Pebble {
    float cover = 0.0f;
    float shade = 0.0f;
    float tone = 0.0f;
};

Pebble Pebbles(const Noise& noise, float u, float v, int cells, float chance, float minRadius, float maxRadius)
{
    Pebble best;
    const float px = u * float(cells), py = v * float(cells);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = int(std::floor(px)) + dx, cy = int(std::floor(py)) + dy;
            const int wx = Wrap(cx, cells), wy = Wrap(cy, cells);
            if (noise.Hash(wx, wy + 300) > chance) {
                continue;
            }
            const float radius = minRadius + (maxRadius - minRadius) * noise.Hash(wx + 500, wy);
            const float ox = float(cx) + 0.3f + 0.4f * noise.Hash(wx, wy + 100) - px;
            const float oy = float(cy) + 0.3f + 0.4f * noise.Hash(wx + 200, wy) - py;
            const float d = std::hypot(ox, oy) / radius;
            const float cover = Smooth(1.0f, 0.85f, d);
            if (cover > best.cover) {
                best.cover = cover;
                // Light from the upper left: the near side of the stone's dome towards it is bright.
                best.shade = std::clamp((ox + oy) / radius * 0.7f, -1.0f, 1.0f) * std::sqrt(std::max(0.0f, 1 - d * d));
                best.tone = noise.Hash(wx + 700, wy + 700);
            }
        }
    }
    return best;
}

// Trodden earth: mottled brown with grit, scattered pebbles and a few dry cracks.
DemoImage Earth()
{
    const Noise noise(211);
    return Paint(256, 256, [&](float u, float v) {
        const float mottle = noise.Fractal(u * 5.0f, v * 5.0f, 4, 5);
        const float grit = noise.Value(u * 128.0f, v * 128.0f, 128);
        const float crack = Smooth(0.015f, 0.0f, std::fabs(noise.Fractal(u * 7.0f + 3.0f, v * 7.0f, 3, 7) - 0.5f));
        Rgba c = Mix(Rgba{0.36f, 0.27f, 0.18f}, Rgba{0.55f, 0.44f, 0.31f}, mottle);
        c = Scale(c, 0.86f + 0.24f * grit);
        c = Scale(c, 1.0f - 0.2f * crack * Smooth(0.45f, 0.6f, mottle));
        const Pebble stone = Pebbles(noise, u, v, 20, 0.25f, 0.14f, 0.32f);
        const Rgba pebble =
            Scale(Mix(Rgba{0.46f, 0.41f, 0.34f}, Rgba{0.58f, 0.52f, 0.42f}, stone.tone), 1.0f + 0.25f * stone.shade);
        // A dark rim where the stone sits in the soil.
        c = Scale(c, 1.0f - 0.3f * Smooth(0.0f, 0.5f, stone.cover) * (1.0f - stone.cover));
        return Mix(c, pebble, stone.cover);
    });
}

// Heath on the hilltops: dry olive grass with streaks of blades and patches of heather.
DemoImage Heath()
{
    const Noise noise(223);
    return Paint(512, 512, [&](float u, float v) {
        const float patches = noise.Fractal(u * 4.0f, v * 4.0f, 4, 4);
        const float blades = noise.Fractal(u * 80.0f, v * 20.0f, 2, 20);
        const float fine = noise.Value(u * 256.0f, v * 256.0f, 256);
        Rgba c = Mix(Rgba{0.36f, 0.39f, 0.17f}, Rgba{0.60f, 0.57f, 0.29f}, patches);
        c = Scale(c, 0.72f + 0.4f * blades + 0.12f * (fine - 0.5f));
        const float heather = Smooth(0.62f, 0.74f, noise.Fractal(u * 6.0f + 11.0f, v * 6.0f, 3, 6));
        const Rgba bloom = Scale(Rgba{0.42f, 0.27f, 0.38f}, 0.8f + 0.4f * fine);
        return Mix(c, bloom, 0.75f * heather);
    });
}

// Weathered rock: grey layers bent by noise, dark cracks, and lichen on the upper faces.
DemoImage RockFace()
{
    const Noise noise(227);
    return Paint(512, 512, [&](float u, float v) {
        const float body = noise.Fractal(u * 4.0f, v * 4.0f, 5, 4);
        const float warp = noise.Fractal(u * 3.0f, v * 3.0f + 7.0f, 3, 3);
        const float layers = 0.5f + 0.5f * std::sin(2.0f * kPi * (v * 4.0f + 1.5f * warp));
        const float crack = Smooth(0.014f, 0.0f, std::fabs(noise.Fractal(u * 5.0f + 17.0f, v * 5.0f, 3, 5) - 0.5f));
        const float blotch = noise.Fractal(u * 2.0f + 3.0f, v * 2.0f, 2, 2);
        const float grain = noise.Value(u * 160.0f, v * 160.0f, 160);
        Rgba c = Mix(Rgba{0.30f, 0.29f, 0.28f}, Rgba{0.58f, 0.56f, 0.52f}, 0.7f * body + 0.3f * layers);
        c = Scale(c, (0.88f + 0.22f * grain) * (0.8f + 0.35f * blotch));
        const float lichen = Smooth(0.66f, 0.76f, noise.Fractal(u * 8.0f + 5.0f, v * 8.0f + 5.0f, 3, 8));
        c = Mix(c, Mix(Rgba{0.50f, 0.52f, 0.30f}, Rgba{0.62f, 0.50f, 0.28f}, grain), 0.6f * lichen);
        return Scale(c, 1.0f - 0.35f * crack);
    });
}

// A picture as a DXT1 DDS file with its whole chain of levels, each filtered from the one above:
// rock is far off on most screens, and its levels keep it from sparkling there.
std::vector<uint8_t> Dxt1Dds(const DemoImage& image)
{
    std::vector<uint32_t> argb(size_t(image.Width() * image.Height()));
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba& p = image.At(x, y);
            auto byte = [](float c) { return uint32_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
            argb[size_t(y * image.Width() + x)] = 0xFF000000u | byte(p.r) << 16 | byte(p.g) << 8 | byte(p.b);
        }
    }
    TTextureImage dds;
    const int levels = FullChainLength(image.Width(), image.Height());
    if (!dds.Allocate(gpu::TextureType::Texture2D, D3DFMT_DXT1, image.Width(), image.Height(), 1, levels)) {
        return {};
    }
    for (int level = 0; level < levels; ++level) {
        const int width = dds.LevelWidth(level), height = dds.LevelHeight(level);
        if (!EncodeFromArgb(dds.format, argb.data(), width, height, 1, dds.Level(0, level))) {
            return {};
        }
        if (level + 1 < levels) {
            argb = HalveArgb(argb, width, height, 1);
        }
    }
    return WriteDds(dds);
}

// ---- the decal ------------------------------------------------------------------------------

// Where the trail leaves the flagstones: a strip of earth worn by feet (u along the strip, v
// across it), two darker lines where most steps fall, stones kicked to its sides, fading into
// the grass at its edges and ends. The colour runs on beyond the alpha, so filtering never pulls
// a dark fringe in from the transparent border.
DemoImage WornPath()
{
    const Noise noise(307);
    return Paint(256, 96, [&](float u, float v) {
        const float wobble = noise.Fractal(u * 6.0f, 2.0f, 3);
        const float across = std::fabs(v - 0.5f - 0.08f * (wobble - 0.5f));
        const float edge = 0.3f + 0.08f * noise.Fractal(u * 14.0f, 5.0f, 3);
        const float width = Smooth(edge + 0.14f, edge - 0.06f, across);
        const float ends = Smooth(0.0f, 0.22f, u + 0.06f * (wobble - 0.5f)) * Smooth(1.0f, 0.8f, u);
        const float border = Smooth(0.5f, 0.46f, std::fabs(v - 0.5f)) * Smooth(0.5f, 0.47f, std::fabs(u - 0.5f));
        const float mottle = noise.Fractal(u * 12.0f, v * 5.0f, 4);
        const float grit = noise.Value(u * 128.0f, v * 48.0f);
        Rgba c = Mix(Rgba{0.40f, 0.31f, 0.21f}, Rgba{0.58f, 0.47f, 0.33f}, mottle);
        c = Scale(c, 0.85f + 0.25f * grit);
        const float steps = std::exp(-std::pow((across - 0.12f) / 0.05f, 2.0f));
        c = Scale(c, 1.0f - 0.18f * steps);
        const Pebble stone = Pebbles(noise, u * 256.0f / 96.0f, v, 12, 0.2f, 0.15f, 0.3f);
        const float kicked = Smooth(0.12f, 0.3f, across);
        c = Mix(c, Scale(Rgba{0.60f, 0.56f, 0.49f}, 1.0f + 0.3f * stone.shade), stone.cover * kicked);
        // Towards the edges the earth turns to worn, yellowed grass.
        c = Mix(c, Rgba{0.40f, 0.42f, 0.20f}, 0.6f * Smooth(edge - 0.08f, edge + 0.12f, across));
        c.a = std::clamp(width * ends * border * (0.85f + 0.15f * mottle), 0.0f, 1.0f);
        return c;
    });
}

// The scorch of a camp fire: a black core of charcoal and ash, browned grass round it, ragged at
// the rim, fading out well inside the picture's edge.
DemoImage Scorch()
{
    const Noise noise(331);
    return Paint(128, 128, [&](float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float r = 2.0f * std::hypot(dx, dy);
        const float bearing = std::atan2(dy, dx);
        const float ragged = noise.Fractal(std::cos(bearing) * 2.0f + 5.0f, std::sin(bearing) * 2.0f + 5.0f, 3);
        const float rim = 0.55f + 0.35f * ragged;
        const float charred = Smooth(rim * 0.75f, rim * 0.3f, r + 0.15f * noise.Fractal(u * 8.0f, v * 8.0f, 3));
        const float ash = noise.Fractal(u * 16.0f, v * 16.0f, 3);
        Rgba c = Mix(Rgba{0.38f, 0.31f, 0.18f}, Rgba{0.17f, 0.15f, 0.13f}, charred);
        c = Mix(c, Rgba{0.50f, 0.48f, 0.45f}, 0.6f * Smooth(0.5f, 0.75f, ash) * charred);
        c = Scale(c, 0.85f + 0.3f * noise.Value(u * 48.0f, v * 48.0f));
        // Singed grass round the charcoal shows through in places; the rim is ragged.
        c.a = Smooth(rim + 0.1f, rim * 0.55f, r) * Smooth(0.98f, 0.9f, r) * (0.75f + 0.25f * charred);
        return c;
    });
}

// ---- grass blades ---------------------------------------------------------------------------

struct Blade {
    float root;    // u of the root
    float height;  // share of the picture's height
    float lean;    // u the tip moves sideways
    float width;   // at the root
    Rgba tip;
};

// A tuft of blades rooted along the bottom edge, each tapering and bending as it rises. Alpha is
// nearly binary with one soft pixel at the edges, which suits the alpha test; the transparent
// pixels carry the tuft's average green, so filtered edges stay green.
DemoImage GrassBlades()
{
    const Noise noise(401);
    std::vector<Blade> blades;
    constexpr int kBlades = 15;
    for (int i = 0; i < kBlades; ++i) {
        const float r1 = noise.Hash(i, 1), r2 = noise.Hash(i, 2), r3 = noise.Hash(i, 3), r4 = noise.Hash(i, 4);
        const float root = 0.12f + 0.76f * (float(i) + r1) / float(kBlades);
        const float lean = (root - 0.5f) * 0.55f + (r2 - 0.5f) * 0.3f;
        const Rgba tip = Mix(Rgba{0.50f, 0.66f, 0.22f}, Rgba{0.66f, 0.70f, 0.30f}, r4);
        blades.push_back({root, 0.55f + 0.43f * r3, lean, 0.045f + 0.03f * r2, tip});
    }
    const Rgba rootColour{0.14f, 0.26f, 0.08f};
    const float pixel = 1.0f / 128.0f;
    return Paint(128, 128, [&](float u, float v) {
        Rgba c = Mix(rootColour, Rgba{0.45f, 0.60f, 0.20f}, 0.6f);
        c.a = 0.0f;
        const float above = 1.0f - v;  // up from the bottom edge
        for (const Blade& blade : blades) {
            const float t = above / blade.height;
            if (t > 1.0f) {
                continue;
            }
            const float centre = blade.root + blade.lean * t * t;
            const float half = 0.5f * blade.width * std::pow(1.0f - t, 0.7f) + 0.15f * pixel;
            const float offset = std::fabs(u - centre);
            const float cover = std::clamp((half - offset) / pixel + 0.5f, 0.0f, 1.0f);
            if (cover <= 0.0f) {
                continue;
            }
            // Darker at the root and at the blade's edges, lit along its midrib.
            Rgba bladeColour = Mix(rootColour, blade.tip, Smooth(0.0f, 0.7f, t));
            bladeColour = Scale(bladeColour, 0.85f + 0.25f * (1.0f - offset / std::max(half, pixel)));
            // Later blades lie in front of earlier ones.
            c = Mix(c, bladeColour, cover);
            c.a = std::max(c.a, cover);
        }
        return c;
    });
}

}  // namespace

DemoImage MeadowGrass()
{
    const Noise noise(11);
    return Paint(512, 512, [&](float u, float v) {
        const float patches = noise.Fractal(u * 4.0f, v * 4.0f, 4, 4);
        const float blades = noise.Fractal(u * 96.0f, v * 24.0f, 2, 24);
        const float fine = noise.Value(u * 256.0f, v * 256.0f, 256);
        Rgba c = Mix(Rgba{0.26f, 0.42f, 0.14f}, Rgba{0.48f, 0.60f, 0.22f}, patches);
        c = Scale(c, 0.75f + 0.35f * blades + 0.15f * (fine - 0.5f));
        // A few pale flowers.
        const float bloom = Smooth(0.93f, 0.97f, noise.Value(u * 128.0f + 7.0f, v * 128.0f, 128));
        return Mix(c, Rgba{0.95f, 0.92f, 0.70f}, 0.7f * bloom);
    });
}

bool WriteDemoTerrainPictures(const DemoSink& write)
{
    // The underlay must be pure black: the blended materials are added over it.
    const DemoImage black(8, 8, Rgba{0.0f, 0.0f, 0.0f, 1.0f});
    return write("Textures/Terra/Black.bmp", black.Bmp()) && write("Textures/Terra/meadow.jpg", MeadowGrass().Jpeg()) &&
           write("Textures/Terra/heath.jpg", Heath().Jpeg()) && write("Textures/Terra/earth.tga", Earth().Tga(false)) &&
           write("Textures/Terra/rock.dds", Dxt1Dds(RockFace())) &&
           write("Textures/Decals/worn_path.tga", WornPath().Tga(true)) &&
           write("Textures/Decals/scorch.tga", Scorch().Tga(true)) &&
           write("Textures/Grass/blades.tga", GrassBlades().Tga(true));
}
