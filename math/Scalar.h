#pragma once

constexpr float kPi = 3.14159265f;
constexpr float kDegreesToRadians = 0.017453292f;

constexpr float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

constexpr int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// Unclamped on purpose: callers use t outside [0, 1] to extrapolate.
constexpr float Lerp(float from, float to, float t) { return from + (to - from) * t; }
