// The fade every fading node shares: what each command aims at and how fast, parameters that
// are missing or no numbers, both rate rules, and steps that never overshoot.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "math/Scalar.h"
#include "nodes/objects/TFade.h"

namespace {

// A fade command as a node receives it: the command name and its parameters as text, in order.
struct Command {
    std::string name;
    std::vector<std::string> params;
};

// Runs a command on a fade starting at `current`; false when it was not a fade command.
bool RunCommand(const Command& command, float current, TFade& fade, FadeRule rule = FadeRule::kWholeDistance)
{
    // Five parameter slots, all zeroed first, so any slot past the given parameters reads as an
    // empty string.
    TCommandText texts[5] = {};
    for (size_t i = 0; i < command.params.size(); ++i) {
        // Copying at most kCommandTextSize - 1 characters leaves the slot's last byte as the zero
        // from the initialiser, so a long parameter is cut short but still terminated.
        std::strncpy(texts[i], command.params[i].c_str(), kCommandTextSize - 1);
    }
    // The count passed is the number of parameters actually given, which is how FadeCommand sees
    // too few of them (see TooFewParametersAndOtherCommandsChangeNothing).
    return FadeCommand(command.name.c_str(), int(command.params.size()), texts, current, fade, rule);
}

TEST(Fade, CommandsAimAtTheirTargetAtTheirRate)
{
    struct Case {
        Command command;
        float current;
        FadeRule rule;
        float target, rate;
    };
    // Under kWholeDistance the rate is the distance over the time: "appear" from 0.5 in 2 s gives
    // 0.5 / 2 = 0.25. Under kUnitRange it is 1 / seconds, whatever the distance. setPower 0.25
    // from 1 in 0.5 s gives 0.75 / 0.5 = 1.5, and 3 from 1 in 1 s gives 2 even under kUnitRange. A
    // zero, negative or unreadable time gives a rate of 1, and an unreadable target gives 0.
    const Case cases[] = {
        {{"appear", {"2"}}, 0.0f, FadeRule::kWholeDistance, 1.0f, 0.5f},
        {{"APPEAR", {"2"}}, 0.5f, FadeRule::kWholeDistance, 1.0f, 0.25f},  // the rest of the way in 2 s
        {{"appear", {"2"}}, 0.5f, FadeRule::kUnitRange, 1.0f, 0.5f},       // billboards: 1 / seconds
        {{"vanish", {"4"}}, 1.0f, FadeRule::kWholeDistance, 0.0f, 0.25f},
        {{"Vanish", {"0"}}, 1.0f, FadeRule::kWholeDistance, 0.0f, 1.0f},  // no time: one unit a second
        {{"vanish", {"-3"}}, 1.0f, FadeRule::kUnitRange, 0.0f, 1.0f},
        {{"setPower", {"0.25", "0.5"}}, 1.0f, FadeRule::kWholeDistance, 0.25f, 1.5f},
        {{"setpower", {"3", "1"}}, 1.0f, FadeRule::kUnitRange, 3.0f, 2.0f},  // setPower always arrives in its time
        // "%f" reads the leading number; what is none takes the stated fallback.
        {{"setPower", {"0.5 bright", "2s"}}, 0.0f, FadeRule::kWholeDistance, 0.5f, 0.25f},
        {{"appear", {"soon"}}, 0.0f, FadeRule::kWholeDistance, 1.0f, 1.0f},
        {{"vanish", {"never"}}, 1.0f, FadeRule::kWholeDistance, 0.0f, 1.0f},
        {{"setPower", {"half", "nan"}}, 1.0f, FadeRule::kWholeDistance, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        TFade fade;
        // Begin comes first so the fade starts from the same value that is passed as `current`.
        fade.Begin(c.current);
        ASSERT_TRUE(RunCommand(c.command, c.current, fade, c.rule)) << c.command.name;
        EXPECT_FLOAT_EQ(fade.target, c.target) << c.command.name << " " << c.command.params[0];
        EXPECT_FLOAT_EQ(fade.rate, c.rate) << c.command.name << " " << c.command.params[0];
    }
}

TEST(Fade, TooFewParametersAndOtherCommandsChangeNothing)
{
    const Command cases[] = {{"appear", {}}, {"vanish", {}}, {"setPower", {"0.5"}}, {"Show", {"1"}}};
    for (const Command& command : cases) {
        TFade fade;
        fade.Begin(0.75f);
        // Only "Show" is expected to be refused; the short "appear", "vanish" and "setPower" are
        // still recognised but leave the fade as Begin set it, aimed at 0.75 at rate 1.
        const bool fadeCommand = command.name != "Show";
        EXPECT_EQ(RunCommand(command, 0.75f, fade), fadeCommand) << command.name;
        EXPECT_EQ(fade.target, 0.75f) << command.name;
        EXPECT_EQ(fade.rate, 1.0f) << command.name;
    }
}

TEST(Fade, StepsArriveInTheirTimeAndNeverOvershoot)
{
    TFade fade;
    float power = 1.0f;
    fade.Begin(power);
    ASSERT_TRUE(RunCommand({"vanish", {"2"}}, power, fade));
    // Vanishing in 2 s from 1 is a rate of 0.5 a second, so each half-second step takes 0.25 off.
    // The fifth step would reach -0.25 but holds at 0.
    for (float expected : {0.75f, 0.5f, 0.25f, 0.0f, 0.0f}) {
        fade.Step(power, 0.5f);
        EXPECT_FLOAT_EQ(power, expected);
    }
    // From 0 to 0.6 in 0.1 s is a rate of 6; the 10 s frame would move 60 but stops at 0.6.
    ASSERT_TRUE(RunCommand({"setPower", {"0.6", "0.1"}}, power, fade));
    fade.Step(power, 10.0f);  // a very long frame
    EXPECT_FLOAT_EQ(power, 0.6f);
    fade.Step(power, -1.0f);
    EXPECT_FLOAT_EQ(power, 0.6f) << "at the target nothing moves";
}

TEST(Fade, SetColorFadesEachChannelTowardItsByte)
{
    TFade fades[3];
    const float current[3] = {1.0f, 0.0f, 0.5f};
    for (int c = 0; c < 3; ++c) {
        fades[c].Begin(current[c]);
    }
    // Each colour parameter is a byte, so its target is byte / 255, and the fourth parameter is
    // the time in seconds. From 1, 0 and 0.5 toward 0, 1 and 0.5 in 2 s, the rates are 0.5, 0.5
    // and 0, since the third channel is already there.
    TCommandText params[5] = {"0", "255", "127.5", "2"};
    ASSERT_TRUE(ColourFadeCommand("SETCOLOR", 4, params, current, fades));
    EXPECT_FLOAT_EQ(fades[0].target, 0.0f);
    EXPECT_FLOAT_EQ(fades[1].target, 1.0f);
    EXPECT_FLOAT_EQ(fades[2].target, 0.5f);
    EXPECT_FLOAT_EQ(fades[0].rate, 0.5f);
    EXPECT_FLOAT_EQ(fades[1].rate, 0.5f);
    EXPECT_FLOAT_EQ(fades[2].rate, 0.0f);
    TFade untouched[3];
    // With only three parameters the command is still recognised but leaves the default-made fades
    // as they were, expected here to keep a target of 1.
    EXPECT_TRUE(ColourFadeCommand("setColor", 3, params, current, untouched));
    EXPECT_EQ(untouched[0].target, 1.0f);
    EXPECT_FALSE(ColourFadeCommand("setPower", 4, params, current, untouched));
}

TEST(Fade, ColourBytesHoldAtTheEnds)
{
    // 0.5 maps to 127, not 128, so 127.5 is truncated. Values past either end, infinities
    // included, hold at 0 or 255, and NaN gives 0.
    const std::pair<float, unsigned> cases[] = {{0.0f, 0u},       {0.5f, 127u},    {1.0f, 255u},
                                                {1.01f, 255u},    {4.0f, 255u},    {-0.2f, 0u},
                                                {INFINITY, 255u}, {-INFINITY, 0u}, {NAN, 0u}};
    for (auto [value, byte] : cases) {
        EXPECT_EQ(UnitToByte(value), byte) << value;
    }
}

}  // namespace
