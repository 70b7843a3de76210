#pragma once
// The sprites and screen pictures of the demo: the particle dot ("Textures/particle.jpg", also
// what billboards and lights use by default), a soft smoke puff with alpha, the title card the
// demo opens with, and a dusk backdrop for screen layers.

#include "tools/scenic-mkdata/DemoData.h"

bool WriteDemoSprites(const DemoSink& write);
