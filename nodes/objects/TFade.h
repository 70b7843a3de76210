#pragma once
// A value that commands fade toward a target while the scene plays: a layer's Power, a model's
// Alpha and colour, an emitter's brightness, a billboard set's overall power. The value itself
// stays with its node, where the scene file and the panels keep it; the fade holds where it is
// going, how fast, and what it was when play started.

#include "scene/TNode.h"

// How a fade command turns a duration into a speed.
enum class FadeRule {
    kWholeDistance,  // |target - current| / seconds: arrives in that time from wherever it is
    kUnitRange,      // 1 / seconds: a full 0 … 1 swing takes that time, however far it has to go
};

struct TFade {
    float target = 1.0f;
    float rate = 1.0f;   // units a second
    float saved = 1.0f;  // the value at play start

    // Play start: remember the value and stay at it.
    void Begin(float value);
    // Aims at `to`, to be reached in `seconds` by `rule`; a duration that is not positive (or not
    // a number) moves one unit a second.
    void Aim(float current, float to, float seconds, FadeRule rule = FadeRule::kWholeDistance);
    // Moves `value` toward the target by rate · seconds, never past it.
    void Step(float& value, float seconds) const;
};

// A command parameter read as "%f" reads it: its leading number, or `otherwise` when it starts
// with none (or is not a number at all).
float CommandFloat(const char* text, float otherwise);

// "appear" (p1 seconds, toward 1), "vanish" (p1 seconds, toward 0) and "setPower" (p1 target, p2
// seconds). True when `command` is one of them; one given fewer parameters than it needs changes
// nothing. `appearRule` is how appear and vanish time their fade; setPower always arrives in its
// time.
bool FadeCommand(const char* command, int count, const TCommandText* params, float current, TFade& fade,
                 FadeRule appearRule = FadeRule::kWholeDistance);

// "setColor" (p1, p2, p3 red, green, blue in 0 … 255, p4 seconds): each channel fades toward its
// value / 255. True when `command` is setColor; with fewer than four parameters it changes nothing.
bool ColourFadeCommand(const char* command, int count, const TCommandText* params, const float current[3],
                       TFade fades[3]);
