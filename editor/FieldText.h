#pragma once
// Numbers in the transform dialogs' edit boxes. A value is written with as many decimals as it
// takes (two at least) to read back as the very same float, so that a field nobody typed in
// never moves anything when it is read again.

#include <string>

std::string FieldText(float value);
// The whole text as one finite number; false, leaving `value` as it was, otherwise.
bool ParseField(const std::string& text, float& value);
