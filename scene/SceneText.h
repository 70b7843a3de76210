#pragma once
// Fixed-size text fields and the case rules of names. Scene texts are 8-bit bytes kept as they
// are; only ASCII letters fold when a comparison ignores case, whatever the user's locale.

#include <cstddef>
#include <cstdint>
#include <string>

namespace scene {

// Copies `source` into a field of `size` bytes, cutting it so that the terminator always fits.
// A null source empties the field.
void CopyText(char* field, size_t size, const char* source);

template <size_t N>
void CopyText(char (&field)[N], const char* source)
{
    CopyText(field, N, source);
}

// ASCII case-insensitive equality; null counts as "".
bool EqualsNoCase(const char* a, const char* b);

// Numbers in scene files and panels, always in the C locale's form. A parse succeeds only when
// the whole text (blanks around it aside) is one number in range; on failure `value` is left
// as it was.
bool ParseInt(const char* text, int32_t& value);
bool ParseFloat(const char* text, float& value);  // finite values only
// "%.Nf" with N = `decimals` (six by default, as "%f").
std::string FormatFloat(float value, int decimals = 6);
// A number typed in an editor panel, read as "%f" reads it: the leading number, 0 when none.
float PanelFloat(const std::string& text);

}  // namespace scene
