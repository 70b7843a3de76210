/*
 * Implements the fade helper and the command parsers that aim it. Begin pins the target at a
 * value, Aim turns a duration into a rate, and Step moves a value toward the target by that rate
 * each frame. The command functions read their parameters with CommandFloat and then call Aim.
 */
#include "nodes/objects/TFade.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "scene/SceneText.h"

void TFade::Begin(float value)
{
    saved = target = value;
    rate = 1.0f;
}

void TFade::Aim(float current, float to, float seconds, FadeRule rule)
{
    target = to;
    // Written as a negation so that NaN also takes this branch, since NaN fails both seconds > 0
    // and seconds <= 0.
    if (!(seconds > 0.0f)) {
        rate = 1.0f;
    } else if (rule == FadeRule::kUnitRange) {
        rate = 1.0f / seconds;
    } else {
        // Going from 0.2 to 1 in 2 seconds gives a rate of 0.4, which arrives at 2 s. Under
        // kUnitRange the rate is 0.5, which arrives at 1.6 s.
        rate = std::fabs(to - current) / seconds;
    }
}

void TFade::Step(float& value, float seconds) const
{
    const float step = rate * seconds;
    if (value < target) {
        // The clamp stops at the target: a value of 0.9 with a step of 0.4 toward 1 becomes 1, not
        // 1.3.
        value = value + step > target ? target : value + step;
    } else if (value > target) {
        value = value - step < target ? target : value - step;
    }
}

float CommandFloat(const char* text, float otherwise)
{
    if (!text) {
        return otherwise;
    }
    // A parameter block holds 31 characters and may lack its terminator.
    char copy[kCommandTextSize + 1] = {};
    std::memcpy(copy, text, kCommandTextSize);
    char* end = nullptr;
    const float value = std::strtof(copy, &end);
    // "2.5s" gives 2.5, while "abc" leaves end at the start and gives `otherwise`.
    return end == copy || std::isnan(value) ? otherwise : value;
}

bool FadeCommand(const char* command, int count, const TCommandText* params, float current, TFade& fade,
                 FadeRule appearRule)
{
    if (scene::EqualsNoCase(command, "appear")) {
        if (count >= 1) {
            fade.Aim(current, 1.0f, CommandFloat(params[0], 1.0f), appearRule);
        }
        return true;
    }
    if (scene::EqualsNoCase(command, "vanish")) {
        if (count >= 1) {
            // An unreadable p1 gives 0 seconds, so Aim's non-positive path moves one unit a
            // second.
            fade.Aim(current, 0.0f, CommandFloat(params[0], 0.0f), appearRule);
        }
        return true;
    }
    if (scene::EqualsNoCase(command, "setPower")) {
        if (count >= 2) {
            fade.Aim(current, CommandFloat(params[0], 0.0f), CommandFloat(params[1], 0.0f));
        }
        return true;
    }
    return false;
}

bool ColourFadeCommand(const char* command, int count, const TCommandText* params, const float current[3],
                       TFade fades[3])
{
    if (!scene::EqualsNoCase(command, "setColor")) {
        return false;
    }
    if (count >= 4) {
        const float seconds = CommandFloat(params[3], 0.0f);
        for (int c = 0; c < 3; ++c) {
            // All three channels share p4's duration with whole-distance rates, so they arrive
            // together. For example, 128 aims at 128/255, about 0.502.
            fades[c].Aim(current[c], CommandFloat(params[c], 0.0f) / 255.0f, seconds);
        }
    }
    return true;
}
