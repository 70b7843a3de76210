#include "tools/scenic-mkdata/DemoSky.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/scenic-mkdata/DemoLayout.h"
#include "tools/scenic-mkdata/Noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// ---- the sky by direction -----------------------------------------------------------------

// `sunFacing`: the cosine between the view's and the sun's bearings round the horizon.
Rgba SkyGradient(const Vec3& d, float sunFacing)
{
    const Rgba zenith{0.20f, 0.40f, 0.76f};
    const Rgba horizonCool{0.70f, 0.82f, 0.94f};
    const Rgba horizonWarm{0.98f, 0.86f, 0.68f};
    const Rgba horizon = Mix(horizonCool, horizonWarm, 0.5f + 0.5f * sunFacing);
    const float up = std::max(d.y, 0.0f);
    return Mix(horizon, zenith, 1.0f - std::pow(1.0f - up, 2.6f));
}

Rgba SunGlow(const Rgba& sky, float sunCos)
{
    const float angle = std::acos(std::clamp(sunCos, -1.0f, 1.0f)) * 180.0f / kPi;
    const float corona = 0.55f * std::exp(-angle / 6.0f);
    const float haze = 0.22f * std::exp(-angle / 28.0f);
    Rgba c = sky;
    c.r += corona * 1.0f + haze * 1.0f;
    c.g += corona * 0.88f + haze * 0.8f;
    c.b += corona * 0.62f + haze * 0.5f;
    return c;
}

Rgba Clouds(const Noise& noise, const Rgba& sky, const Vec3& d, float sunCos)
{
    if (d.y < 0.015f) {
        return sky;
    }
    // Clouds lie on a plane above the viewer, so they crowd and flatten towards the horizon.
    const float px = d.x / d.y * 1.6f, pz = d.z / d.y * 1.6f;
    const float shape = noise.Fractal(px + 31.0f, pz + 17.0f, 5, 0, 0.55f);
    const float density = Smooth(0.52f, 0.72f, shape) * Smooth(0.015f, 0.2f, d.y);
    const float thickness = Smooth(0.5f, 0.9f, noise.Fractal(px * 2.0f + 5.0f, pz * 2.0f, 3));
    const Rgba lit{1.0f, 0.97f, 0.92f};
    const Rgba shade{0.62f, 0.66f, 0.76f};
    Rgba cloud = Mix(lit, shade, 0.65f * thickness);
    cloud = Mix(cloud, Rgba{1.0f, 0.9f, 0.75f}, 0.35f * std::max(sunCos, 0.0f));
    return Mix(sky, cloud, 0.85f * density);
}

// Two rows of distant hills, blued by the air between; `azimuth` in radians, `elevation` in
// degrees.
Rgba Hills(const Noise& noise, const Rgba& sky, float azimuth, float elevation)
{
    const float around = azimuth / (2.0f * kPi) * 24.0f;
    const float far = 1.2f + 5.0f * noise.Fractal(around, 3.0f, 4, 24);
    const float near = -0.6f + 3.2f * noise.Fractal(around * 2.0f, 9.0f, 4, 48);
    Rgba c = sky;
    const Rgba farColour = Mix(sky, Rgba{0.42f, 0.52f, 0.66f}, 0.45f);
    const Rgba nearColour = Mix(sky, Rgba{0.26f, 0.38f, 0.40f}, 0.55f);
    c = Mix(c, farColour, Smooth(far + 0.15f, far - 0.15f, elevation));
    c = Mix(c, nearColour, Smooth(near + 0.15f, near - 0.15f, elevation));
    return c;
}

// Fields and woods below the hills, seen from high above: as flat as the clouds (a plane below
// the viewer) and lost in the haze towards the horizon.
Rgba Land(const Noise& noise, const Rgba& haze, const Vec3& d)
{
    const float down = -d.y;
    if (down <= 0.0f) {
        return haze;
    }
    const float px = d.x / std::max(down, 0.02f) * 2.5f, pz = d.z / std::max(down, 0.02f) * 2.5f;
    const float woods = Smooth(0.5f, 0.62f, noise.Fractal(px + 13.0f, pz + 41.0f, 5));
    const float fields = noise.Hash(int(std::floor(px * 2.0f)), int(std::floor(pz * 3.0f)));
    const float grain = noise.Fractal(px * 8.0f, pz * 8.0f, 3);
    Rgba land = Mix(Rgba{0.38f, 0.46f, 0.26f}, Rgba{0.52f, 0.53f, 0.33f}, fields);
    land = Mix(land, Rgba{0.20f, 0.30f, 0.18f}, 0.75f * woods);
    land = Scale(land, 0.9f + 0.2f * grain);
    return Mix(haze, land, 0.7f * Smooth(0.0f, 0.7f, down));
}

// ---- the sky box ----------------------------------------------------------------------------

// The box round the camera: wider than it is high.
constexpr float kHalfWidth = 1000.0f;
constexpr float kHalfHeight = 750.0f;

// A side of the box as the engine maps its picture: the box point at the top left corner
// (u = v = 0) and how far the point moves as u, then v, runs from 0 to 1.
struct BoxSide {
    const char* file;
    Vec3 corner;
    Vec3 across;
    Vec3 down;
};

constexpr float W = kHalfWidth, H = kHalfHeight;
const BoxSide kBoxSides[] = {
    {"sky_ft.jpg", {W, H, W}, {-2 * W, 0, 0}, {0, -2 * H, 0}},
    {"sky_bk.jpg", {-W, H, -W}, {2 * W, 0, 0}, {0, -2 * H, 0}},
    {"sky_rt.jpg", {W, H, -W}, {0, 0, 2 * W}, {0, -2 * H, 0}},
    {"sky_lf.jpg", {-W, H, W}, {0, 0, -2 * W}, {0, -2 * H, 0}},
    {"sky_up.jpg", {-W, H, -W}, {0, 0, 2 * W}, {2 * W, 0, 0}},
    {"sky_dn.jpg", {-W, -H, W}, {2 * W, 0, 0}, {0, 0, -2 * W}},
};

Vec3 BoxPoint(const BoxSide& side, float u, float v) { return side.corner + side.across * u + side.down * v; }

// The edge texels sit exactly on the box's edges (u = 0 and 1 at the outer texel centres), so
// two sides that meet hold the same colours there and clamped, filtered sampling shows no seam.
DemoImage BoxPicture(const BoxSide& side)
{
    constexpr int kSize = 512;
    DemoImage image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Vec3 point = BoxPoint(side, float(x) / float(kSize - 1), float(y) / float(kSize - 1));
            image.At(x, y) = SkyColour(point);
        }
    }
    return image;
}

// ---- the sun's pictures -----------------------------------------------------------------------

// They are added to the frame through their alpha and tinted by the vertex colours, so they are
// white and their alpha is the shape; it is nothing well inside the rim, so no quad's edge shows.
template <typename Shape>
DemoImage SunPicture(Shape shape)
{
    return Paint(128, 128, [&shape](float u, float v) {
        const float r = 2.0f * std::hypot(u - 0.5f, v - 0.5f);
        const float alpha = shape(r) * (1.0f - Smooth(0.86f, 0.96f, r));
        return Rgba{1.0f, 1.0f, 1.0f, std::clamp(alpha, 0.0f, 1.0f)};
    });
}

// The glow round the disc: a bright core and a long soft fall-off.
float Corona(float r) { return std::max(Smooth(0.24f, 0.08f, r), 0.75f * std::exp(-r * 4.5f)); }

// A faint round blob, a little brighter towards its edge like a lens reflection.
float FlareCircle(float r) { return (0.22f + 0.1f * r * r) * Smooth(0.8f, 0.7f, r); }

// A thin soft ring.
float FlareRing(float r)
{
    const float offset = (r - 0.72f) / 0.05f;
    return 0.75f * std::exp(-offset * offset);
}

}  // namespace

Rgba SkyColour(const Vec3& direction)
{
    const Noise noise(7);
    const Vec3 d = Vec3Normalize(direction);
    const Vec3& sun = demo_layout::kSunDirection;
    const float sunCos = Vec3Dot(d, sun);
    const float level = std::hypot(d.x, d.z);
    const float sunFacing = level > 1e-6f ? (d.x * sun.x + d.z * sun.z) / (level * std::hypot(sun.x, sun.z)) : 0.0f;
    const float azimuth = std::atan2(d.z, d.x);
    const float elevation = std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 180.0f / kPi;
    Rgba c = SkyGradient(d, sunFacing);
    c = Clouds(noise, c, d, sunCos);
    c = SunGlow(c, sunCos);
    c = Hills(noise, c, azimuth, elevation);
    return Land(noise, c, d);
}

bool WriteDemoSky(const DemoSink& write)
{
    for (const BoxSide& side : kBoxSides) {
        if (!write(std::string("Textures/SkyBox/") + side.file, BoxPicture(side).Jpeg())) {
            return false;
        }
    }
    return write("Textures/Sun/corona.tga", SunPicture(Corona).Tga(true)) &&
           write("Textures/Sun/coronacircle.tga", SunPicture(FlareCircle).Tga(true)) &&
           write("Textures/Sun/coronaringa.tga", SunPicture(FlareRing).Tga(true));
}
