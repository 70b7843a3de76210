#include "tools/scenic-mkdata/DemoTextures.h"

#include <algorithm>
#include <cmath>

#include "tools/scenic-mkdata/DemoImage.h"
#include "tools/scenic-mkdata/DemoLayout.h"
#include "tools/scenic-mkdata/DemoTerrain.h"
#include "tools/scenic-mkdata/DemoTerrainPictures.h"
#include "tools/scenic-mkdata/Noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// ---- surfaces -----------------------------------------------------------------------------

// Coursed limestone: staggered blocks with darker joints.
DemoImage Stone()
{
    const Noise noise(23);
    return Paint(512, 512, [&](float u, float v) {
        const int rows = 4;
        const float row = v * rows;
        const float shift = (int(row) % 2) * 0.5f;
        const float column = u * 3.0f + shift;
        const float jx = std::fabs(column - std::round(column)) / 3.0f;
        const float jy = std::fabs(row - std::round(row)) / rows;
        const float joint = Smooth(0.004f, 0.012f, std::min(jx, jy));
        const float block = noise.Hash(int(std::floor(column)) % 3, int(row));
        const float grain = noise.Fractal(u * 16.0f, v * 16.0f, 4, 16);
        Rgba c = Mix(Rgba{0.82f, 0.76f, 0.66f}, Rgba{0.95f, 0.90f, 0.80f}, 0.5f * block + 0.5f * grain);
        return Mix(Rgba{0.45f, 0.41f, 0.36f}, c, joint);
    });
}

// White marble with soft veins, and twelve flutes shaded across the width: a column's texture
// wraps once round it.
DemoImage Marble()
{
    const Noise noise(31);
    return Paint(256, 512, [&](float u, float v) {
        const float flute = 0.5f + 0.5f * std::cos(u * 12.0f * 2.0f * kPi);
        const float turbulence = noise.Fractal(u * 4.0f, v * 8.0f, 5, 4);
        const float vein = Smooth(0.04f, 0.0f, std::fabs(std::sin((u * 3.0f + v * 2.0f + turbulence * 3.0f) * kPi)));
        Rgba c = Mix(Rgba{0.93f, 0.91f, 0.87f}, Rgba{0.78f, 0.76f, 0.74f}, 0.6f * vein);
        return Scale(c, 0.8f + 0.2f * flute);
    });
}

// Irregular flagstones: the nearest of a jittered grid of centres owns each pixel, and the
// pixels where two owners meet are the joints.
DemoImage Flagstones()
{
    const Noise noise(41);
    constexpr int kCells = 6;
    auto centre = [&](int cx, int cy) {
        const int wx = ((cx % kCells) + kCells) % kCells, wy = ((cy % kCells) + kCells) % kCells;
        return Vec2{float(cx) + 0.15f + 0.7f * noise.Hash(wx, wy), float(cy) + 0.15f + 0.7f * noise.Hash(wy + 50, wx)};
    };
    return Paint(512, 512, [&](float u, float v) {
        const Vec2 p{u * kCells, v * kCells};
        float best = 1e9f, second = 1e9f;
        int owner = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int cx = int(std::floor(p.x)) + dx, cy = int(std::floor(p.y)) + dy;
                const float d = Vec2Length(p - centre(cx, cy));
                if (d < best) {
                    second = best;
                    best = d;
                    owner = (((cx % kCells) + kCells) % kCells) * 7 + (((cy % kCells) + kCells) % kCells);
                } else if (d < second) {
                    second = d;
                }
            }
        }
        const float tone = noise.Hash(owner, 3);
        const float grain = noise.Fractal(u * 24.0f, v * 24.0f, 3, 24);
        Rgba c = Mix(Rgba{0.62f, 0.58f, 0.52f}, Rgba{0.82f, 0.76f, 0.66f}, tone);
        c = Scale(c, 0.85f + 0.25f * grain);
        const float joint = Smooth(0.03f, 0.09f, second - best);
        return Mix(Rgba{0.30f, 0.34f, 0.22f}, c, joint);
    });
}

DemoImage Bark()
{
    const Noise noise(53);
    return Paint(256, 256, [&](float u, float v) {
        const float ridges = noise.Fractal(u * 24.0f, v * 3.0f, 4, 3);
        Rgba c = Mix(Rgba{0.20f, 0.14f, 0.09f}, Rgba{0.45f, 0.34f, 0.24f}, ridges);
        return Scale(c, 0.9f + 0.2f * noise.Value(u * 64.0f, v * 64.0f, 64));
    });
}

// Clumps of leaves: bright tops, darker gaps between them.
DemoImage Leaves()
{
    const Noise noise(61);
    return Paint(256, 256, [&](float u, float v) {
        const float clumps = noise.Fractal(u * 8.0f, v * 8.0f, 3, 8);
        const float leaf = noise.Value(u * 48.0f, v * 48.0f, 48);
        Rgba c = Mix(Rgba{0.12f, 0.30f, 0.10f}, Rgba{0.42f, 0.62f, 0.20f}, Smooth(0.3f, 0.8f, clumps));
        c = Scale(c, 0.75f + 0.45f * leaf);
        return Mix(c, Rgba{0.70f, 0.72f, 0.25f}, 0.25f * Smooth(0.75f, 0.95f, leaf * clumps + 0.3f));
    });
}

DemoImage Bronze()
{
    const Noise noise(71);
    return Paint(128, 128, [&](float u, float v) {
        const float patina = Smooth(0.55f, 0.8f, noise.Fractal(u * 6.0f, v * 6.0f, 4, 6));
        const Rgba metal = Scale(Rgba{0.36f, 0.27f, 0.17f}, 0.85f + 0.3f * noise.Value(u * 32.0f, v * 32.0f, 32));
        return Mix(metal, Rgba{0.30f, 0.45f, 0.38f}, 0.6f * patina);
    });
}

DemoImage Rock()
{
    const Noise noise(83);
    return Paint(256, 256, [&](float u, float v) {
        const float body = noise.Fractal(u * 6.0f, v * 6.0f, 5, 6);
        const float crack = Smooth(0.03f, 0.0f, std::fabs(noise.Fractal(u * 5.0f, v * 5.0f, 3, 5) - 0.5f));
        const float moss = Smooth(0.6f, 0.8f, noise.Fractal(u * 3.0f + 9.0f, v * 3.0f, 3, 3));
        Rgba c = Mix(Rgba{0.28f, 0.27f, 0.26f}, Rgba{0.48f, 0.46f, 0.42f}, body);
        c = Mix(c, Rgba{0.30f, 0.42f, 0.18f}, 0.7f * moss);
        return Scale(c, 1.0f - 0.45f * crack);
    });
}

// The lanterns' glass: drawn unlit, so its own colour is what the eye sees.
DemoImage LanternGlow()
{
    return Paint(64, 64, [](float u, float v) {
        const float r = std::min(1.0f, 2.0f * std::hypot(u - 0.5f, v - 0.5f));
        return Mix(Rgba{1.0f, 0.97f, 0.85f}, Rgba{1.0f, 0.70f, 0.32f}, r * r);
    });
}

// ---- the figure and the banner ------------------------------------------------------------

// Each face of the figure's limbs and trunk shows the whole picture: deep blue cloth with a
// gold hem round its border, so every panel reads as a piece of a tunic.
DemoImage Robe()
{
    const Noise noise(101);
    return Paint(128, 128, [&](float u, float v) {
        const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
        const float weave = noise.Value(u * 64.0f, v * 64.0f, 64);
        Rgba c = Scale(Rgba{0.16f, 0.26f, 0.46f}, 0.85f + 0.3f * weave);
        const float hem = Smooth(0.09f, 0.07f, edge) * Smooth(0.0f, 0.02f, edge);
        return Mix(c, Rgba{0.62f, 0.46f, 0.16f}, hem);
    });
}

// The head's sphere wraps this once round (u) from the crown down (v); its face looks along
// -Z, the way the figure walks, which is the middle of the picture.
DemoImage Skin()
{
    const Noise noise(103);
    return Paint(128, 64, [&](float u, float v) {
        Rgba c = Scale(Rgba{0.56f, 0.40f, 0.30f}, 0.94f + 0.12f * noise.Fractal(u * 8.0f, v * 8.0f, 3, 8));
        const float x = (u - 0.5f) * 4.0f, y = v;  // about a head's width across
        const float eyes = std::min(std::hypot(std::fabs(x) - 0.16f, (y - 0.45f) * 1.6f), 1.0f);
        const float smile = std::fabs(std::hypot(x, (y - 0.5f) * 1.6f) - 0.16f) + Smooth(0.55f, 0.5f, y);
        const float hair = Smooth(0.27f, 0.22f, v);
        c = Mix(c, Rgba{0.10f, 0.07f, 0.06f}, Smooth(0.07f, 0.045f, eyes));
        c = Mix(c, Rgba{0.35f, 0.15f, 0.12f}, Smooth(0.03f, 0.015f, smile) * Smooth(0.3f, 0.2f, std::fabs(x)));
        return Mix(c, Rgba{0.18f, 0.11f, 0.07f}, hair);
    });
}

// Crimson with a gold sun and a gold border; the cloth's coordinates run from the pole out
// (u) and from the bottom up (v = 1 at the bottom edge).
DemoImage Banner()
{
    return Paint(256, 160, [](float u, float v) {
        const float x = u * 1.6f, y = v;
        Rgba c{0.50f, 0.06f, 0.08f};
        const float border = std::min(std::min(x, 1.6f - x), std::min(y, 1.0f - y));
        c = Mix(c, Rgba{0.70f, 0.52f, 0.16f}, Smooth(0.075f, 0.06f, border) * Smooth(0.03f, 0.045f, border));
        const float dx = x - 0.8f, dy = y - 0.5f;
        const float r = std::hypot(dx, dy);
        const float angle = std::atan2(dy, dx);
        const float rays = Smooth(0.2f, 0.35f, 0.5f + 0.5f * std::cos(angle * 12.0f)) * Smooth(0.33f, 0.3f, r);
        const float sun = std::max(Smooth(0.17f, 0.15f, r), rays * Smooth(0.18f, 0.2f, r));
        return Mix(c, Rgba{0.80f, 0.60f, 0.18f}, sun);
    });
}

// ---- normal maps (tangent space, alpha = highlight strength) ------------------------------

// A normal map of a height field given over 0 ... 1 in both coordinates.
template <typename Height>
DemoImage NormalMap(int size, float strength, float shine, Height height)
{
    const float e = 1.0f / float(size);
    return Paint(size, size, [&](float u, float v) {
        const float dx = (height(u + e, v) - height(u - e, v)) * strength;
        const float dy = (height(u, v + e) - height(u, v - e)) * strength;
        const Vec3 n = Vec3Normalize({-dx, -dy, 1.0f});
        return Rgba{0.5f + 0.5f * n.x, 0.5f + 0.5f * n.y, 0.5f + 0.5f * n.z, shine};
    });
}

DemoImage FlatNormals()
{
    return NormalMap(8, 0.0f, 0.15f, [](float, float) { return 0.0f; });
}

// A fine weave: threads over and under each other.
DemoImage ClothNormals()
{
    return NormalMap(128, 6.0f, 0.1f, [](float u, float v) {
        const float a = std::sin(u * 32.0f * 2.0f * kPi), b = std::sin(v * 32.0f * 2.0f * kPi);
        return 0.5f + 0.25f * (a * a * (b > 0 ? 1.0f : 0.6f) + b * b * (a > 0 ? 0.6f : 1.0f));
    });
}

DemoImage LeafNormals()
{
    const Noise noise(107);
    return NormalMap(256, 14.0f, 0.12f, [&](float u, float v) { return noise.Fractal(u * 16.0f, v * 16.0f, 3, 16); });
}

DemoImage BumpNormals()
{
    const Noise noise(109);
    return NormalMap(256, 9.0f, 0.05f, [&](float u, float v) { return noise.Fractal(u * 8.0f, v * 8.0f, 4, 8); });
}

// ---- the ground's light map ---------------------------------------------------------------

// A soft dark spot: 1 outside `radius`, 1 - strength at its centre.
float Spot(float x, float z, float cx, float cz, float radius, float strength)
{
    const float d = std::hypot(x - cx, z - cz) / radius;
    return 1.0f - strength * Smooth(1.0f, 0.0f, d);
}

// Baked light over the ground mesh's square (row 0 at +Z, column 0 at -X, as its second
// coordinates map it): contact shade round the temple, trees and rocks, the trees' shadows thrown
// away from the sun and gentle patches. Towards the rim it turns into the light the terrain gets
// from the scene's sky and sun on level ground, which is where the terrain takes over.
DemoImage GroundLight()
{
    using namespace demo_layout;
    const Noise noise(97);
    const Vec3& sun = kSunDirection;
    const Vec3 terrainLight = kSkyLightColour + kSunLightColour * sun.y;
    // Shadows fall along -sun; on flat ground a point at height h lands this far off.
    const float throwX = -sun.x / sun.y, throwZ = -sun.z / sun.y;
    return Paint(512, 512, [&](float u, float v) {
        const float x = -kGroundHalfSize + 2.0f * kGroundHalfSize * u;
        const float z = kGroundHalfSize - 2.0f * kGroundHalfSize * v;
        float light = 0.9f + 0.1f * noise.Fractal(u * 5.0f, v * 5.0f, 3);
        const float r = std::hypot(x, z);
        light *= 1.0f - 0.45f * Smooth(kPlinthRadius + 1.6f, kPlinthRadius, r);
        light *= Spot(x, z, throwX * 2.5f, throwZ * 2.5f, kPlinthRadius + 2.0f, 0.25f);
        for (const Placement& tree : kTrees) {
            light *= Spot(x, z, tree.x, tree.z, tree.size * 0.18f, 0.35f);
            const float canopy = tree.size * 0.62f;
            light *= Spot(x, z, tree.x + throwX * canopy, tree.z + throwZ * canopy, tree.size * 0.33f, 0.45f);
        }
        for (const Placement& rock : kRocks) {
            light *= Spot(x, z, rock.x + throwX * rock.size * 0.3f, rock.z + throwZ * rock.size * 0.3f,
                          rock.size * 1.1f, 0.4f);
        }
        const float rim = DemoTerrain::GardenRim(std::atan2(z, x));
        const float edge = Smooth(rim - 6.0f, rim - 0.5f, r);
        const Vec3 garden = terrainLight * light;
        const Vec3 c = garden + (terrainLight - garden) * edge;
        return Rgba{c.x, c.y, c.z};
    });
}

// The models are drawn with the strong-ambient effect (colour x (0.7 + light)), which would
// wash pale stone out to white in the sun: their pictures are painted in full colour and then
// dimmed to the level that effect expects.
DemoImage Lit(DemoImage image)
{
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            image.At(x, y) = Scale(image.At(x, y), 0.6f);
        }
    }
    return image;
}

}  // namespace

bool WriteDemoTextures(const DemoSink& write)
{
    // Pictures whose names end in "a" (.tga) keep their exact pixels; the others may be
    // block-compressed when loaded, which smooth gradients like the sky's would show.
    return write("Meshes/ground_lm.tga", GroundLight().Tga(false)) && write("Meshes/grass.jpg", MeadowGrass().Jpeg()) &&
           write("Meshes/stone.jpg", Lit(Stone()).Jpeg()) && write("Meshes/marble.jpg", Lit(Marble()).Jpeg()) &&
           write("Meshes/flagstones.jpg", Lit(Flagstones()).Jpeg()) && write("Meshes/bark.jpg", Bark().Jpeg()) &&
           write("Meshes/leaves.jpg", Leaves().Jpeg()) && write("Meshes/bronze.jpg", Lit(Bronze()).Jpeg()) &&
           write("Meshes/rock.jpg", Rock().Jpeg()) && write("Meshes/lantern_glow.jpg", LanternGlow().Jpeg()) &&
           write("Meshes/robe.jpg", Robe().Jpeg()) && write("Meshes/skin.jpg", Skin().Jpeg()) &&
           write("Meshes/banner.jpg", Banner().Jpeg()) && write("Meshes/flat_nm.tga", FlatNormals().Tga()) &&
           write("Meshes/cloth_nm.tga", ClothNormals().Tga()) && write("Meshes/leaves_nm.tga", LeafNormals().Tga()) &&
           write("Meshes/bumps_nm.tga", BumpNormals().Tga());
}
