#pragma once
// The water's pictures: the animated sea surface "Textures/Water2/water.ifl" with its frames
// water_00.tga ... (the FFT ocean's foam, the flat ocean's own picture when there are no shaders,
// and the projected texture's second layer), and the projected texture's first layer, a round
// stone platform seen from above, "Textures/Decals/cannon_plat.tga".
//
// The flat ocean asks for "Water.ifl" where the others ask for "water.ifl". Names are looked up
// without regard to letter case, so one list serves both and no second spelling is written.

#include <string>

#include "tools/scenic-mkdata/DemoData.h"
#include "tools/scenic-mkdata/DemoImage.h"

// How many frames the sea loops through, and how long each shows.
constexpr int kWaterFrames = 32;
constexpr float kWaterFrameSeconds = 0.1f;

// Frame `index` of the sea (0 ... kWaterFrames - 1): dark blue-green water crossed by a net of
// light caustic lines and soft foam, tiling in both directions; frame kWaterFrames would be frame
// 0 again, so the list loops without a jump. Alpha is how much foam a pixel carries.
DemoImage WaterFrame(int index);

// The list naming every frame with its duration, one a line.
std::string WaterFrameList();

// A round platform of fitted stones with a rim of kerb stones, on a transparent ground whose
// colour runs on beyond the alpha so filtering draws no dark fringe.
DemoImage CannonPlatform();

bool WriteDemoWater(const DemoSink& write);
