/*
 * Checks the two-way translation between SDL scancodes and DirectInput key codes. Every mapped
 * value must round-trip, a table of physical keys must give the expected code in both directions,
 * and keys with no counterpart, as well as values just outside either range, must give 0. Zero
 * stands for "no key" on both sides, so the round-trip loops skip it.
 */
#include <gtest/gtest.h>

#include "platform/KeyCodes.h"

namespace {

using platform::DikFromScancode;
using platform::ScancodeFromDik;

TEST(InputKeyCodes, EveryMappedKeyTranslatesBackToItself)
{
    // A nonzero key code must lead back to the same scancode, which also rules out two scancodes
    // sharing one key code.
    for (int scancode = 0; scancode < platform::kScancodeCount; ++scancode) {
        const int dik = DikFromScancode(scancode);
        if (dik != 0) {
            EXPECT_EQ(ScancodeFromDik(dik), scancode) << "scancode " << scancode;
        }
    }
    // The reverse walk catches two key codes that map to the same scancode, a case the first loop
    // cannot see.
    for (int dik = 0; dik < platform::kKeyCodeCount; ++dik) {
        const int scancode = ScancodeFromDik(dik);
        if (scancode != 0) {
            EXPECT_EQ(DikFromScancode(scancode), dik) << "key code 0x" << std::hex << dik;
        }
    }
}

// SDL scancodes are USB HID usage numbers, fixed by the USB standard, so they can be written out.
TEST(InputKeyCodes, PhysicalKeysGetDirectInputCodes)
{
    struct Case {
        int scancode;
        int dik;
    };
    // Each pair is checked both ways, so this table fixes the inverse mapping as well, for example
    // scancode 4 gives DIK_A and DIK_A gives 4.
    const Case cases[] = {
        {4, DIK_A},          {20, DIK_Q},           {29, DIK_Z},        {30, DIK_1},
        {38, DIK_9},         {39, DIK_0},           {40, DIK_RETURN},   {41, DIK_ESCAPE},
        {42, DIK_BACK},      {43, DIK_TAB},         {44, DIK_SPACE},    {45, DIK_MINUS},
        {46, DIK_EQUALS},    {47, DIK_LBRACKET},    {48, DIK_RBRACKET}, {49, DIK_BACKSLASH},
        {51, DIK_SEMICOLON}, {52, DIK_APOSTROPHE},  {53, DIK_GRAVE},    {54, DIK_COMMA},
        {55, DIK_PERIOD},    {56, DIK_SLASH},       {57, DIK_CAPITAL},  {58, DIK_F1},
        {67, DIK_F10},       {68, DIK_F11},         {69, DIK_F12},      {70, DIK_SYSRQ},
        {71, DIK_SCROLL},    {72, DIK_PAUSE},       {73, DIK_INSERT},   {74, DIK_HOME},
        {75, DIK_PRIOR},     {76, DIK_DELETE},      {77, DIK_END},      {78, DIK_NEXT},
        {79, DIK_RIGHT},     {80, DIK_LEFT},        {81, DIK_DOWN},     {82, DIK_UP},
        {83, DIK_NUMLOCK},   {84, DIK_DIVIDE},      {85, DIK_MULTIPLY}, {86, DIK_SUBTRACT},
        {87, DIK_ADD},       {88, DIK_NUMPADENTER}, {89, DIK_NUMPAD1},  {90, DIK_NUMPAD2},
        {91, DIK_NUMPAD3},   {92, DIK_NUMPAD4},     {93, DIK_NUMPAD5},  {94, DIK_NUMPAD6},
        {95, DIK_NUMPAD7},   {96, DIK_NUMPAD8},     {97, DIK_NUMPAD9},  {98, DIK_NUMPAD0},
        {99, DIK_DECIMAL},   {100, DIK_OEM_102},    {101, DIK_APPS},    {224, DIK_LCONTROL},
        {225, DIK_LSHIFT},   {226, DIK_LMENU},      {227, DIK_LWIN},    {228, DIK_RCONTROL},
        {229, DIK_RSHIFT},   {230, DIK_RMENU},      {231, DIK_RWIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DikFromScancode(c.scancode), c.dik) << "scancode " << c.scancode;
        EXPECT_EQ(ScancodeFromDik(c.dik), c.scancode) << "key code 0x" << std::hex << c.dik;
    }
}

TEST(InputKeyCodes, KeysWithoutACounterpartMapToZero)
{
    // Scancodes: unknown, ISO hash (desktops send backslash), Hangul toggle, out of range.
    for (int scancode : {0, 50, 144, -1, platform::kScancodeCount}) {
        // Both -1 and kScancodeCount lie just outside the valid range, so the lookup has to
        // bounds-check them rather than index with them.
        EXPECT_EQ(DikFromScancode(scancode), 0) << "scancode " << scancode;
    }
    // Key codes: none, PC-98 only (AT, KANJI), beyond the keyboard state.
    for (int dik : {0, 0x91, 0x94, -1, platform::kKeyCodeCount}) {
        // The same boundary check on the key-code side, using -1 and kKeyCodeCount.
        EXPECT_EQ(ScancodeFromDik(dik), 0) << "key code " << dik;
    }
}

}  // namespace
