/*
 * Maps the input scripts' key names to DirectInput key codes and back, through one constant table
 * that both lookups search linearly from its start. A name matches in any case: the table's names
 * are lowercase, and each character of the name asked for is lowered before it is compared. Where
 * several names share a code, as "ctrl" and "lctrl" do, the lookup by code answers with the name
 * listed first, so a code turns back into the bare modifier name.
 */
#include "app/ScriptKeyNames.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/KeyCodes.h"

namespace {

// Letters, digits and function keys by their own names; the numeric pad's keys with "kp" before
// theirs, so that "kp5" and "5" are the two different keys they are.
constexpr TScriptKeyName kKeyNames[] = {
    {"a", DIK_A},
    {"b", DIK_B},
    {"c", DIK_C},
    {"d", DIK_D},
    {"e", DIK_E},
    {"f", DIK_F},
    {"g", DIK_G},
    {"h", DIK_H},
    {"i", DIK_I},
    {"j", DIK_J},
    {"k", DIK_K},
    {"l", DIK_L},
    {"m", DIK_M},
    {"n", DIK_N},
    {"o", DIK_O},
    {"p", DIK_P},
    {"q", DIK_Q},
    {"r", DIK_R},
    {"s", DIK_S},
    {"t", DIK_T},
    {"u", DIK_U},
    {"v", DIK_V},
    {"w", DIK_W},
    {"x", DIK_X},
    {"y", DIK_Y},
    {"z", DIK_Z},
    {"0", DIK_0},
    {"1", DIK_1},
    {"2", DIK_2},
    {"3", DIK_3},
    {"4", DIK_4},
    {"5", DIK_5},
    {"6", DIK_6},
    {"7", DIK_7},
    {"8", DIK_8},
    {"9", DIK_9},
    {"f1", DIK_F1},
    {"f2", DIK_F2},
    {"f3", DIK_F3},
    {"f4", DIK_F4},
    {"f5", DIK_F5},
    {"f6", DIK_F6},
    {"f7", DIK_F7},
    {"f8", DIK_F8},
    {"f9", DIK_F9},
    {"f10", DIK_F10},
    {"f11", DIK_F11},
    {"f12", DIK_F12},
    {"f13", DIK_F13},
    {"f14", DIK_F14},
    {"f15", DIK_F15},
    {"escape", DIK_ESCAPE},
    {"enter", DIK_RETURN},
    {"tab", DIK_TAB},
    {"space", DIK_SPACE},
    {"backspace", DIK_BACK},
    {"insert", DIK_INSERT},
    {"delete", DIK_DELETE},
    {"home", DIK_HOME},
    {"end", DIK_END},
    {"pageup", DIK_PRIOR},
    {"pagedown", DIK_NEXT},
    {"left", DIK_LEFT},
    {"right", DIK_RIGHT},
    {"up", DIK_UP},
    {"down", DIK_DOWN},
    {"ctrl", DIK_LCONTROL},
    {"lctrl", DIK_LCONTROL},
    {"rctrl", DIK_RCONTROL},
    {"shift", DIK_LSHIFT},
    {"lshift", DIK_LSHIFT},
    {"rshift", DIK_RSHIFT},
    {"alt", DIK_LMENU},
    {"lalt", DIK_LMENU},
    {"ralt", DIK_RMENU},
    {"lwin", DIK_LWIN},
    {"rwin", DIK_RWIN},
    {"apps", DIK_APPS},
    {"capslock", DIK_CAPITAL},
    {"numlock", DIK_NUMLOCK},
    {"scrolllock", DIK_SCROLL},
    {"pause", DIK_PAUSE},
    {"printscreen", DIK_SYSRQ},
    {"minus", DIK_MINUS},
    {"equals", DIK_EQUALS},
    {"lbracket", DIK_LBRACKET},
    {"rbracket", DIK_RBRACKET},
    {"semicolon", DIK_SEMICOLON},
    {"apostrophe", DIK_APOSTROPHE},
    {"grave", DIK_GRAVE},
    {"backslash", DIK_BACKSLASH},
    {"comma", DIK_COMMA},
    {"period", DIK_PERIOD},
    {"slash", DIK_SLASH},
    {"oem102", DIK_OEM_102},
    {"kp0", DIK_NUMPAD0},
    {"kp1", DIK_NUMPAD1},
    {"kp2", DIK_NUMPAD2},
    {"kp3", DIK_NUMPAD3},
    {"kp4", DIK_NUMPAD4},
    {"kp5", DIK_NUMPAD5},
    {"kp6", DIK_NUMPAD6},
    {"kp7", DIK_NUMPAD7},
    {"kp8", DIK_NUMPAD8},
    {"kp9", DIK_NUMPAD9},
    {"kpmultiply", DIK_MULTIPLY},
    {"kpminus", DIK_SUBTRACT},
    {"kpplus", DIK_ADD},
    {"kpdivide", DIK_DIVIDE},
    {"kpdecimal", DIK_DECIMAL},
    {"kpenter", DIK_NUMPADENTER},
    {"kpequals", DIK_NUMPADEQUALS},
    {"mute", DIK_MUTE},
    {"volumedown", DIK_VOLUMEDOWN},
    {"volumeup", DIK_VOLUMEUP},
    {"playpause", DIK_PLAYPAUSE},
    {"mediastop", DIK_MEDIASTOP},
    {"nexttrack", DIK_NEXTTRACK},
    {"prevtrack", DIK_PREVTRACK},
};

// Only the second argument is lowered, so the first must already be lowercase, as every table name
// is. The four-iterator std::equal also compares lengths, so "f1" does not match "f12", and an
// empty name matches no entry, since every table name has characters. The cast to unsigned char
// keeps bytes above 127 within the range tolower accepts.
bool SameIgnoringCase(std::string_view lowercase, std::string_view name)
{
    return std::equal(lowercase.begin(), lowercase.end(), name.begin(), name.end(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

// The span covers the whole table in its listed order, which is the order the lookup by code
// depends on for its first match.
std::span<const TScriptKeyName> ScriptKeyNames() { return kKeyNames; }

int KeyCodeFromScriptName(std::string_view name)
{
    // The search runs in table order, and "Ctrl" or "CTRL" stops at the "ctrl" entry, giving
    // DIK_LCONTROL. A name absent from the table gives 0.
    const auto* found = std::find_if(std::begin(kKeyNames), std::end(kKeyNames),
                                     [name](const TScriptKeyName& key) { return SameIgnoringCase(key.name, name); });
    return found == std::end(kKeyNames) ? 0 : found->keyCode;
}

std::string_view ScriptNameOfKey(int keyCode)
{
    // The first entry with the code wins, so DIK_LCONTROL comes back as "ctrl" rather than
    // "lctrl". The view points into the table's string literals, so it stays valid for the whole
    // run; a code with no entry gives an empty view.
    const auto* found = std::find_if(std::begin(kKeyNames), std::end(kKeyNames),
                                     [keyCode](const TScriptKeyName& key) { return key.keyCode == keyCode; });
    return found == std::end(kKeyNames) ? std::string_view() : found->name;
}
