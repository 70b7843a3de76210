#pragma once
// The words of a GUI description file: runs of bytes between blanks, tabs and line ends, each at
// most 255 characters, read one at a time with the line they are on. Captions and image names
// are several words in double quotes; numbers are one word each, read in the C locale's form
// whatever the user's locale, so that a German desktop reads "12.5" as twelve and a half.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Parsed.h"

// Limits of the format: a word, a caption with its quotes and a widget name as the widgets hold
// them (their text and name fields are char[256] and char[128]).
constexpr size_t kGuiMaxWordLength = 255;
constexpr size_t kGuiMaxCaptionLength = 255;
constexpr size_t kGuiMaxNameLength = 127;

struct TGuiWord {
    std::string text;
    int line = 0;
};

class CGuiDescriptionTokens {
public:
    explicit CGuiDescriptionTokens(ByteSpan bytes) : bytes_(bytes) {}

    // The next word into `word`, or false at the end of the text. A word longer than the limit
    // or a NUL byte (which would cut a name short in the widgets' fixed fields) stops the
    // reading: Next keeps returning false and Failed() tells why.
    bool Next(TGuiWord& word);
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    // The line the reading has reached (the last line at the end of the text).
    int Line() const { return line_; }

private:
    void SkipBlanks();

    ByteSpan bytes_;
    size_t position_ = 0;
    int line_ = 1;
    std::string failure_;
};

// A whole word as a decimal integer ("-12", "+3") or a number with an optional fraction and
// exponent ("1.5", "-2e3"), always with "." as the decimal point. False for anything else, for
// integers outside 32 bits and for numbers beyond float range; `value` is then left as it was.
bool ParseGuiInteger(std::string_view word, int32_t& value);
bool ParseGuiFloat(std::string_view word, float& value);
