#pragma once
// Reads the GUI's text files the way the toolkit's "%i" and "%f" scans read them: white space
// before each number is skipped, a number is the longest prefix that reads as one (so "12=3"
// gives 12 and leaves "=3"), integers take C's base prefixes ("0x1F", "017") as "%i" does, and
// floats are read in the C locale whatever the user's locale is. Unlike a scan, a number that
// does not fit an int32 or a float that is not finite is refused rather than read as garbage.

#include <cstddef>
#include <cstdint>
#include <string_view>

class GuiTextScanner {
public:
    explicit GuiTextScanner(std::string_view text) : text_(text) {}

    // False (and nothing consumed but white space) when no number starts here.
    bool Int(int32_t& value);
    bool Float(float& value);
    // The next character is `c`, with no white space before it (as a literal in a scan format).
    bool Literal(char c);
    // True when only white space is left.
    bool AtEnd();

private:
    // Longer than any number the files hold.
    static constexpr size_t kWordSize = 64;

    void SkipSpace();
    // Up to the next white space, at most a number's length, as a terminated string.
    size_t Word(char (&word)[kWordSize]) const;

    std::string_view text_;
    size_t position_ = 0;
};
