#pragma once

#include <cmath>

constexpr float kPi = 3.14159265f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29577951f;

constexpr float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

constexpr int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// Unclamped on purpose: callers use t outside [0, 1] to extrapolate.
constexpr float Lerp(float from, float to, float t) { return from + (to - from) * t; }

// A colour channel of 0 … 1 as a byte: truncated like a cast, but held at 0 and 255 instead of
// keeping the low 8 bits (1.01 stays bright instead of wrapping to almost black).
constexpr unsigned UnitToByte(float value)
{
    const float scaled = value * 255.0f;
    return scaled >= 255.0f ? 255u : (scaled > 0.0f ? unsigned(scaled) : 0u);
}

// The direction of an axis (x, z) in the ground plane, in radians 0 … 2π counted from +x towards
// +z; `fallback` when the axis has no direction there.
inline float AxisAngle(float axisX, float axisZ, float fallback)
{
    if (axisX == 0.0f && axisZ == 0.0f) {
        return fallback;
    }
    const float angle = std::atan2(axisZ, axisX);
    const float turned = angle < 0.0f ? angle + 2.0f * kPi : angle;
    return turned >= 2.0f * kPi ? 0.0f : turned;
}
