#include "tools/scenic-mkdata/DemoWater.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/scenic-mkdata/Noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTurn = 2.0f * kPi;
constexpr int kWaterSize = 128;

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

int Wrap(int i, int period) { return ((i % period) + period) % period; }

// ---- noise that loops in time ---------------------------------------------------------------
// A loop of frames must end where it began, so nothing in the sea may drift: everything moves
// round circles. Each lattice point of the gradient noise turns its gradient a whole number of
// times while `phase` runs from 0 to 1, and each cell's point wanders once round its own circle.
// Both lattices wrap, so the pictures tile as well.

// Gradient noise over a lattice that repeats every `periodX` by `periodY` cells, about -0.7 ... 0.7.
float LoopingGradient(const Noise& noise, float x, float y, int periodX, int periodY, float phase)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    auto corner = [&](int dx, int dy) {
        const int i = Wrap(int(fx) + dx, periodX), j = Wrap(int(fy) + dy, periodY);
        // One turn a loop, either way round, so neighbours seldom turn in step.
        const float spin = noise.Hash(i + 911, j) < 0.5f ? -1.0f : 1.0f;
        const float angle = kTurn * (noise.Hash(i, j) + spin * phase);
        return std::cos(angle) * (tx - float(dx)) + std::sin(angle) * (ty - float(dy));
    };
    auto fade = [](float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); };
    const float sx = fade(tx), sy = fade(ty);
    const float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx;
    const float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

// Octaves of LoopingGradient over the picture (u, v in 0 ... 1), `cells` lattice cells across at
// the first; each octave doubles the cells and halves the weight.
float LoopingFractal(const Noise& noise, float u, float v, int cellsX, int cellsY, int octaves, float phase)
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * LoopingGradient(noise, u * float(cellsX), v * float(cellsY), cellsX, cellsY, phase);
        total += weight;
        cellsX *= 2;
        cellsY *= 2;
        weight *= 0.5f;
    }
    return sum / total;
}

// How far (u, v) lies from the border between the two nearest of a set of wandering points, one
// in each of `cells` by `cells` cells, in cell widths. Light bent by the waves gathers along such
// borders, which draws the net of bright lines seen through shallow water.
float CellBorder(const Noise& noise, float u, float v, int cells, float phase)
{
    const float px = u * float(cells), py = v * float(cells);
    const int cx = int(std::floor(px)), cy = int(std::floor(py));
    float nearest = 9.0f, second = 9.0f;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int i = Wrap(cx + dx, cells), j = Wrap(cy + dy, cells);
            const float spin = noise.Hash(i + 313, j + 71) < 0.5f ? -1.0f : 1.0f;
            const float angle = kTurn * (noise.Hash(i + 41, j + 13) + spin * phase);
            const float radius = 0.1f + 0.1f * noise.Hash(i + 7, j + 229);
            // Circles round scattered centres, so the net never lines up with the cells.
            const float x = float(cx + dx) + 0.2f + 0.6f * noise.Hash(i + 503, j) + radius * std::cos(angle) - px;
            const float y = float(cy + dy) + 0.2f + 0.6f * noise.Hash(i, j + 887) + radius * std::sin(angle) - py;
            const float d = std::hypot(x, y);
            if (d < nearest) {
                second = nearest;
                nearest = d;
            } else if (d < second) {
                second = d;
            }
        }
    }
    return second - nearest;
}

// ---- the platform ----------------------------------------------------------------------------
// Radii in halves of the picture's width: the iron pivot plate in the middle, rings of paving,
// the iron rail the gun carriage runs round, and kerb stones to the rim. The picture fades out
// just inside its edge, since the projection draws it with border addressing.

constexpr int kPlatformSize = 256;
constexpr float kPivotRadius = 0.17f;
constexpr float kRailRadius = 0.72f;
constexpr float kRailHalfWidth = 0.025f;
constexpr float kEdge = 0.97f;

struct Ring {
    float inner, outer;
    int stones;
};
// Each ring's stones about as long as they are deep.
constexpr Ring kRings[] = {{kPivotRadius, 0.36f, 9},
                           {0.36f, 0.54f, 15},
                           {0.54f, kRailRadius - kRailHalfWidth, 21},
                           {kRailRadius + kRailHalfWidth, 0.985f, 30}};

// Light falls from the upper left of the picture.
constexpr float kLightX = -0.7071f, kLightY = -0.7071f;

// The pivot the gun turns on: a dark iron disc with a raised collar, bolts round it and a pin.
Rgba PivotPlate(const Noise& noise, float x, float y, float r, float bearing)
{
    const Rgba iron{0.23f, 0.24f, 0.25f};
    const float rust = Smooth(0.55f, 0.8f, noise.Fractal(x * 6.0f + 9.0f, y * 6.0f + 9.0f, 3));
    Rgba c = Mix(iron, Rgba{0.36f, 0.22f, 0.13f}, 0.6f * rust);
    c = Scale(c, 0.9f + 0.2f * noise.Value(x * 40.0f, y * 40.0f));
    // Raised rims catch the light on their lit side and shade the other.
    const float facing = r > 0.0f ? (x * kLightX + y * kLightY) / r : 0.0f;
    auto rim = [&](float radius, float width) { return std::exp(-std::pow((r - radius) / width, 2.0f)); };
    c = Scale(c, 1.0f + 0.5f * facing * (rim(kPivotRadius - 0.012f, 0.008f) + rim(0.05f, 0.006f)));
    c = Scale(c, 1.0f - 0.5f * rim(kPivotRadius, 0.006f));
    // Eight bolt heads, round and lit from the same side.
    const float around = bearing * 8.0f;
    const float boltAngle = (std::floor(around) + 0.5f) / 8.0f * kTurn - kPi;
    const float bx = x - 0.115f * std::cos(boltAngle), by = y - 0.115f * std::sin(boltAngle);
    const float bolt = std::hypot(bx, by) / 0.017f;
    if (bolt < 1.0f) {
        const float dome = std::sqrt(1.0f - bolt * bolt);
        const float lit = std::clamp(-(bx * kLightX + by * kLightY) / 0.017f + dome, 0.0f, 1.6f);
        c = Scale(Rgba{0.30f, 0.30f, 0.31f}, 0.5f + 0.6f * lit);
    }
    // The pin in the middle.
    if (r < 0.03f) {
        const float lit = std::clamp(-(x * kLightX + y * kLightY) / 0.03f, -1.0f, 1.0f);
        c = Scale(Rgba{0.42f, 0.42f, 0.43f}, 0.8f + 0.4f * lit);
    }
    return c;
}

// The iron rail: a bright worn top between darker sides, lit from the upper left.
Rgba Rail(float r, float x, float y)
{
    const float across = (r - kRailRadius) / kRailHalfWidth;  // -1 ... 1
    const float facing = (x * kLightX + y * kLightY) / r;
    if (std::fabs(across) > 0.8f) {
        return Rgba{0.10f, 0.10f, 0.10f};  // the gap between rail and stone
    }
    const float top = Smooth(0.55f, 0.1f, std::fabs(across));
    return Scale(Rgba{0.32f, 0.30f, 0.28f}, 0.7f + 0.5f * top + 0.25f * facing * across);
}

// A paving stone of one of the rings: its tone, its edges bevelled and lit from the upper left,
// dark mortar between the stones with moss in it here and there.
Rgba Paving(const Noise& noise, float x, float y, float r, float bearing)
{
    const Ring* ring = &kRings[0];
    int index = 0;
    for (const Ring& candidate : kRings) {
        if (r >= candidate.inner && r < candidate.outer) {
            ring = &candidate;
            break;
        }
        ++index;
    }
    // Rings are laid with their joints staggered.
    const float around = bearing * float(ring->stones) + 0.5f * float(index);
    const int stone = Wrap(int(std::floor(around)), ring->stones);
    const float circumference = kTurn * r;
    const float jointGap =
        std::min(around - std::floor(around), std::ceil(around) - around) * circumference / float(ring->stones);
    const float ringGap = std::min(r - ring->inner, ring->outer - r);
    const float gap = std::min(jointGap, ringGap);
    const float mortar = Smooth(0.012f, 0.004f, gap);
    const float tone = noise.Hash(stone, index + 50);
    Rgba c = Mix(Rgba{0.46f, 0.44f, 0.40f}, Rgba{0.70f, 0.66f, 0.58f}, tone);
    c = Mix(c, Rgba{0.60f, 0.52f, 0.40f}, 0.6f * noise.Hash(stone + 80, index));
    // Each stone was cut from its own block: its grain is a part of the noise of its own.
    const float shift = 37.0f * float(stone + 11 * index);
    const float grain = noise.Fractal(x * 12.0f + shift, y * 12.0f, 4);
    c = Scale(c, 0.8f + 0.4f * grain);
    // Bevel: the edge nearest the light is bright, the far one shaded. Radial edges face along
    // the ring; the ring's own edges face in or out.
    const float bevel = Smooth(0.035f, 0.005f, gap);
    float facing;
    if (jointGap < ringGap) {
        const float side = (around - std::floor(around)) < 0.5f ? -1.0f : 1.0f;
        const float angle = (bearing - 0.5f) * kTurn;
        facing = side * (-std::sin(angle) * kLightX + std::cos(angle) * kLightY);
    } else {
        const float side = (r - ring->inner) < (ring->outer - r) ? -1.0f : 1.0f;
        const float angle = (bearing - 0.5f) * kTurn;
        facing = side * (std::cos(angle) * kLightX + std::sin(angle) * kLightY);
    }
    c = Scale(c, 1.0f + 0.55f * bevel * facing);
    const Rgba joint = Mix(Rgba{0.16f, 0.15f, 0.13f}, Rgba{0.20f, 0.27f, 0.12f},
                           Smooth(0.5f, 0.7f, noise.Fractal(x * 20.0f, y * 20.0f, 2)));
    return Mix(c, joint, mortar);
}

}  // namespace

DemoImage WaterFrame(int index)
{
    const Noise noise(613);
    const float phase = float(index) / float(kWaterFrames);
    const Rgba deep{0.025f, 0.11f, 0.14f}, shallow{0.06f, 0.22f, 0.25f};
    const Rgba light{0.38f, 0.62f, 0.64f}, foam{0.78f, 0.88f, 0.88f};
    return Paint(kWaterSize, kWaterSize, [&](float u, float v) {
        // Broad swells of lighter and darker water.
        const float swell = std::clamp(0.5f + 0.9f * LoopingFractal(noise, u, v, 2, 2, 3, phase), 0.0f, 1.0f);
        // The lines bend with the water above them, in long swings and in small ripples.
        const float wu = u + 0.08f * LoopingFractal(noise, u + 0.37f, v, 2, 2, 2, phase) +
                         0.025f * LoopingGradient(noise, u * 7.0f, v * 7.0f, 7, 7, phase);
        const float wv = v + 0.08f * LoopingFractal(noise, u, v + 0.61f, 2, 2, 2, phase) +
                         0.025f * LoopingGradient(noise, v * 7.0f + 3.0f, u * 7.0f, 7, 7, phase);
        const float cells = CellBorder(noise, wu, wv, 4, phase);
        // Finer, fainter threads where a second ripple's slope turns.
        const float thread = std::fabs(LoopingFractal(noise, wv + 0.23f, wu, 5, 5, 2, -phase));
        // A sharp core with a soft glow round it; brighter where the swell focuses the light.
        auto line = [](float d, float core) {
            return std::exp(-(d * d) / (core * core)) + 0.25f * Smooth(0.3f, 0.0f, d);
        };
        const float focus = 0.45f + 0.55f * Smooth(0.2f, 0.8f, swell);
        const float caustic = std::clamp(focus * (0.7f * line(cells, 0.05f) + 0.3f * line(thread, 0.04f)), 0.0f, 1.0f);
        // Foam gathers in streaks along the wind (along u) where the swell is high.
        const float ridge = 1.0f - std::fabs(LoopingFractal(noise, u, v, 2, 6, 3, phase) * 2.2f);
        const float streak = Smooth(0.72f, 0.95f, ridge) * Smooth(0.45f, 0.75f, swell);
        Rgba c = Mix(deep, shallow, swell);
        c = Mix(c, light, 0.75f * caustic);
        c = Mix(c, foam, 0.6f * streak);
        c.a = std::clamp(0.2f + 0.6f * caustic + 0.75f * streak, 0.0f, 1.0f);
        return c;
    });
}

std::string WaterFrameList()
{
    // Lines end in CR LF, as lists written by the authors' tools do; the reader takes either.
    std::string list;
    char line[64];
    for (int i = 0; i < kWaterFrames; ++i) {
        std::snprintf(line, sizeof line, "water_%02d.tga %.2f\r\n", i, double(kWaterFrameSeconds));
        list += line;
    }
    return list;
}

DemoImage CannonPlatform()
{
    const Noise noise(641);
    return Paint(kPlatformSize, kPlatformSize, [&](float u, float v) {
        const float x = 2.0f * u - 1.0f, y = 2.0f * v - 1.0f;
        const float r = std::hypot(x, y);
        const float bearing = std::atan2(y, x) / kTurn + 0.5f;  // 0 ... 1 round the centre
        const float stain = noise.Fractal(u * 5.0f, v * 5.0f, 4);
        Rgba c;
        if (r < kPivotRadius) {
            c = PivotPlate(noise, x, y, r, bearing);
        } else if (std::fabs(r - kRailRadius) < kRailHalfWidth) {
            c = Rail(r, x, y);
        } else {
            // Past the kerb the outer stones run on under the clear border.
            c = Paving(noise, x, y, std::min(r, kEdge - 0.02f), bearing);
        }
        // Weather: dark stains, and wet, darker stone towards the water.
        c = Scale(c, (0.82f + 0.25f * stain) * (1.0f - 0.3f * Smooth(0.88f, 0.97f, r)));
        // The colour runs on past the edge, so a filtered edge blends into stone, not black.
        c.a = Smooth(kEdge, kEdge - 0.035f, r);
        return c;
    });
}

bool WriteDemoWater(const DemoSink& write)
{
    for (int i = 0; i < kWaterFrames; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Textures/Water2/water_%02d.tga", i);
        if (!write(name, WaterFrame(i).Tga(true))) {
            return false;
        }
    }
    const std::string list = WaterFrameList();
    return write("Textures/Water2/water.ifl", std::vector<uint8_t>(list.begin(), list.end())) &&
           write("Textures/Decals/cannon_plat.tga", CannonPlatform().Tga(true));
}
