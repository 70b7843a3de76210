/*
 * Splits the description text into blank-separated words, counting lines as it goes, and turns
 * single words into 32-bit integers or floats with std::from_chars, which takes no notice of the
 * locale. Next stops for good at the first over-long word or NUL byte by setting the failure text,
 * which every later call checks first.
 */
#include "gui/GuiDescriptionTokens.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// The blanks the C library's "%s" stops at, fixed here so the user's locale cannot widen them.
bool IsBlank(uint8_t byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

// from_chars takes no "+", while the format's writers may put one before a number.
std::string_view WithoutPlus(std::string_view word)
{
    // Only a single plus before a digit or point is dropped: "+-3", "++3" and a lone "+" keep
    // theirs, so from_chars refuses them.
    if (word.size() > 1 && word.front() == '+' && word[1] != '-' && word[1] != '+') {
        word.remove_prefix(1);
    }
    return word;
}

}  // namespace

void CGuiDescriptionTokens::SkipBlanks()
{
    while (position_ < bytes_.size() && IsBlank(bytes_[position_])) {
        // Only "\n" counts a line, so "\r\n" counts once and a lone "\r" not at all.
        if (bytes_[position_] == '\n') {
            ++line_;
        }
        ++position_;
    }
}

bool CGuiDescriptionTokens::Next(TGuiWord& word)
{
    if (Failed()) {
        return false;
    }
    SkipBlanks();
    if (position_ == bytes_.size()) {
        return false;
    }
    const size_t start = position_;
    while (position_ < bytes_.size() && !IsBlank(bytes_[position_])) {
        if (bytes_[position_] == 0) {
            failure_ = "line " + std::to_string(line_) + ": a NUL byte in the text";
            return false;
        }
        ++position_;
    }
    // The whole word is scanned before its length is judged; since line ends are blanks, line_ is
    // still the word's own line here.
    if (position_ - start > kGuiMaxWordLength) {
        failure_ = "line " + std::to_string(line_) + ": a word longer than " + std::to_string(kGuiMaxWordLength) +
                   " characters";
        return false;
    }
    word.text.assign(reinterpret_cast<const char*>(bytes_.data()) + start, position_ - start);
    word.line = line_;
    return true;
}

bool ParseGuiInteger(std::string_view word, int32_t& value)
{
    word = WithoutPlus(word);
    int32_t parsed = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), parsed, 10);
    // A remainder such as "12px" leaves end short of the word's end and is refused; a value
    // outside 32 bits gives result_out_of_range.
    if (error != std::errc() || end != word.data() + word.size() || word.empty()) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseGuiFloat(std::string_view word, float& value)
{
    word = WithoutPlus(word);
    // Through double, as the C library's conversion would, then refused when float cannot hold it.
    double parsed = 0.0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), parsed, std::chars_format::general);
    if (error != std::errc() || end != word.data() + word.size() || word.empty()) {
        return false;
    }
    // from_chars reads "inf" and "nan" too; these, and values beyond float such as "1e39", are
    // refused here.
    if (!std::isfinite(parsed) || std::fabs(parsed) > std::numeric_limits<float>::max()) {
        return false;
    }
    value = static_cast<float>(parsed);
    return true;
}
