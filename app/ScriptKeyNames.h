#pragma once
// The names input scripts give keys ("a", "f11", "pagedown", "kpenter", "ctrl"), each standing
// for one physical key's DirectInput code. The bare modifier names mean the left-hand key,
// because that is the one the editors' shortcuts are pressed with.

#include <span>
#include <string_view>

struct TScriptKeyName {
    std::string_view name;  // lowercase
    int keyCode;            // DirectInput code (platform/KeyCodes.h)
};

// Every name, each a different key except the modifiers' bare names and their left-hand ones.
std::span<const TScriptKeyName> ScriptKeyNames();

// The key code of `name` in any case; 0 for a name no key has.
int KeyCodeFromScriptName(std::string_view name);

// The first name of `keyCode` in the table; empty for a code no name stands for.
std::string_view ScriptNameOfKey(int keyCode);
