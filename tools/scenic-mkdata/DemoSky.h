#pragma once
// The demo's sky: one colour for every direction, painted on the six sides of the sky box
// ("Textures/SkyBox/sky_ft/bk/rt/lf/up/dn.jpg"), and the sun's pictures ("Textures/Sun/":
// corona.tga round the disc, coronacircle.tga and coronaringa.tga for the lens flares).

#include "math/Vector.h"
#include "tools/scenic-mkdata/DemoData.h"
#include "tools/scenic-mkdata/DemoImage.h"

// The sky seen along `direction` (any length; +Y up): a gradient from a warm horizon round the
// sun to a deep blue zenith, clouds, the glow round the sun, two rows of distant hills and the
// hazy land below them. The sun's place shows only its glow: the Sun node draws the disc.
Rgba SkyColour(const Vec3& direction);

bool WriteDemoSky(const DemoSink& write);
