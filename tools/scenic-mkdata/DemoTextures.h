#pragma once
// The garden's pictures in Meshes/: the sky, grass, stone, marble, flagstones, bark, leaves,
// bronze, rock, the lanterns' glow and the ground's baked light map.

#include "tools/scenic-mkdata/DemoData.h"

bool WriteDemoTextures(const DemoSink& write);
