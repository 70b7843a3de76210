/*
 * Bounded text copying, ASCII-only case folding, and strict number parsing and formatting built on
 * std::from_chars and std::to_chars, which never consult the locale. ParseInt and ParseFloat share
 * Trim, which strips blanks and the one '+' that from_chars would refuse. PanelFloat reuses
 * ParseFloat on ever shorter prefixes.
 */
#include "scene/SceneText.h"

#include <cstring>

namespace scene {

void CopyText(char* field, size_t size, const char* source)
{
    if (!field || size == 0) {
        return;
    }
    if (!source) {
        field[0] = '\0';
        return;
    }
    // At most size - 1 bytes are taken: with size 4 and source "hello" the field becomes "hel"
    // plus the terminator.
    size_t length = strnlen(source, size - 1);
    // memmove: callers sometimes hand a field its own text back.
    std::memmove(field, source, length);
    field[length] = '\0';
}

namespace {

inline unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

}  // namespace

bool EqualsNoCase(const char* a, const char* b)
{
    if (!a) {
        a = "";
    }
    if (!b) {
        b = "";
    }
    // Both pointers advance together; a mismatch ends the loop, and folded bytes that are equal
    // and zero mean both texts ended at once.
    for (;; ++a, ++b) {
        unsigned char ca = FoldAscii(static_cast<unsigned char>(*a));
        unsigned char cb = FoldAscii(static_cast<unsigned char>(*b));
        if (ca != cb) {
            return false;
        }
        if (ca == '\0') {
            return true;
        }
    }
}

}  // namespace scene

#include <charconv>
#include <cmath>
#include <system_error>

namespace scene {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text between leading and trailing blanks, with one leading '+' dropped.
bool Trim(const char* text, const char*& first, const char*& last)
{
    if (!text) {
        return false;
    }
    first = text;
    while (IsBlank(*first)) {
        ++first;
    }
    last = first + std::strlen(first);
    while (last > first && IsBlank(last[-1])) {
        --last;
    }
    // The sign is dropped because from_chars accepts no '+'; "+-3" is refused rather than read as
    // -3.
    if (first < last && *first == '+') {
        ++first;
        if (first < last && *first == '-') {
            return false;
        }
    }
    return first < last;
}

}  // namespace

bool ParseInt(const char* text, int32_t& value)
{
    const char *first, *last;
    if (!Trim(text, first, last)) {
        return false;
    }
    int32_t parsed = 0;
    auto [end, error] = std::from_chars(first, last, parsed, 10);
    if (error != std::errc() || end != last) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseFloat(const char* text, float& value)
{
    const char *first, *last;
    if (!Trim(text, first, last)) {
        return false;
    }
    // Through double, as the C library's conversion would.
    double parsed = 0.0;
    auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
    if (error != std::errc() || end != last) {
        return false;
    }
    // A value in double range but beyond float, such as "1e39", becomes infinite here and is
    // refused.
    auto narrowed = static_cast<float>(parsed);
    if (!std::isfinite(narrowed)) {
        return false;
    }
    value = narrowed;
    return true;
}

std::string FormatFloat(float value, int decimals)
{
    char buffer[96];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::fixed, decimals);
    // Reached only when the fixed text outgrows the 96-byte buffer, which a large `decimals` can
    // cause.
    if (error != std::errc()) {
        return "0.000000";
    }
    return std::string(buffer, end);
}

float PanelFloat(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return 0.0f;
    }
    // Tries the longest text first and drops one trailing character per step: "1.5cm" fails as
    // "1.5cm" and as "1.5c", then yields 1.5 from "1.5".
    for (size_t last = text.size(); last > first; --last) {
        float value = 0.0f;
        if (ParseFloat(text.substr(first, last - first).c_str(), value)) {
            return value;
        }
    }
    return 0.0f;
}

}  // namespace scene
