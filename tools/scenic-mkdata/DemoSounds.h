#pragma once
// The demo's sounds in Sound/ (16-bit mono WAV at 22 050 Hz): a pad intro and a seamless music
// loop, the chime the walker's wave rings, and looped birdsong and wind.

#include "tools/scenic-mkdata/DemoData.h"

bool WriteDemoSounds(const DemoSink& write);
