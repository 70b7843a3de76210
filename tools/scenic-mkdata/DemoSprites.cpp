#include "tools/scenic-mkdata/DemoSprites.h"

#include <algorithm>
#include <cmath>

#include "tools/scenic-mkdata/DemoImage.h"
#include "tools/scenic-mkdata/Noise.h"
#include "tools/scenic-mkdata/PixelFont.h"

namespace {

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// White light fading to black at the rim: drawn added to the frame, black adds nothing.
DemoImage ParticleDot()
{
    return Paint(64, 64, [](float u, float v) {
        const float r = std::min(1.0f, 2.0f * std::hypot(u - 0.5f, v - 0.5f));
        const float light = std::pow(1.0f - Smooth(0.0f, 1.0f, r), 2.0f);
        return Rgba{light, light, light, 1.0f};
    });
}

// A grey puff, its alpha soft at the edges and uneven inside.
DemoImage SmokePuff()
{
    const Noise noise(17);
    return Paint(64, 64, [&noise](float u, float v) {
        const float r = std::min(1.0f, 2.0f * std::hypot(u - 0.5f, v - 0.5f));
        const float body = 0.6f + 0.4f * noise.Fractal(u * 4.0f, v * 4.0f, 4, 4);
        const float alpha = (1.0f - Smooth(0.3f, 1.0f, r)) * body;
        return Rgba{0.78f, 0.76f, 0.74f, std::clamp(alpha, 0.0f, 1.0f)};
    });
}

// The name over a soft dark band in the lower third, on a transparent card the shape of the
// screen (a layer covers the whole of it), laid over the opening shots.
DemoImage TitleCard()
{
    constexpr int kWidth = 512, kHeight = 384;
    constexpr float kBand = 0.7f;  // the band's middle, as a fraction of the height
    DemoImage card = Paint(kWidth, kHeight, [](float, float v) {
        const float band = 1.0f - Smooth(0.04f, 0.09f, std::fabs(v - kBand));
        return Rgba{0.0f, 0.0f, 0.0f, 0.5f * band};
    });
    const char* title = "Morvel Scenic";
    const float height = 30.0f;
    const float x = (float(kWidth) - PixelFont::Width(title, height)) / 2.0f;
    const float y = kBand * float(kHeight) - height / 2.0f;
    PixelFont::Draw(card, title, x + 2.0f, y + 2.0f, height, Rgba{0.0f, 0.0f, 0.0f, 0.7f});
    PixelFont::Draw(card, title, x, y, height, Rgba{1.0f, 0.93f, 0.78f, 1.0f});
    return card;
}

// Dusk over dark hills, a picture for a full-screen backdrop.
DemoImage Backdrop()
{
    const Noise noise(5);
    return Paint(512, 384, [&noise](float u, float v) {
        const Rgba sky = Mix(Rgba{0.10f, 0.12f, 0.30f}, Rgba{0.95f, 0.55f, 0.30f}, Smooth(0.1f, 0.75f, v));
        const float ridge = 0.68f + 0.08f * noise.Fractal(u * 6.0f, 0.5f, 4, 6) + 0.03f * std::sin(u * 9.0f);
        return v > ridge ? Rgba{0.05f, 0.06f, 0.08f} : sky;
    });
}

}  // namespace

bool WriteDemoSprites(const DemoSink& write)
{
    return write("Textures/particle.jpg", ParticleDot().Jpeg()) && write("Textures/smoke.png", SmokePuff().Png()) &&
           write("Textures/title.png", TitleCard().Png()) && write("Textures/backdrop.jpg", Backdrop().Jpeg());
}
