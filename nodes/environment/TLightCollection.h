#pragma once
// What lit drawing reads of the scene's lights each frame: the ambient colour of the first
// ambient light and up to four direction lights, in the order they were created. Lights carry no
// shading of their own; the lit model modifier and the lit terrain read this.
//
// Directions are the way the light travels (a light pointing down has (0, -1, 0)): a surface is
// lit by -direction · normal, so what faces the light's source is bright. A direction light
// turned like the sun shines on what faces the sun.

class TScene;

struct TLightSet {
    static constexpr int kMaxDirectionLights = 4;

    bool hasAmbient = false;
    float ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // R, G, B, 1 when there is an ambient light
    int directionCount = 0;
    // Four entries each, zero beyond directionCount: (R, G, B, 0) and (x, y, z, 0), unit length.
    float colours[kMaxDirectionLights][4] = {};
    float directions[kMaxDirectionLights][4] = {};
};

TLightSet CollectLights(const TScene& scene);
