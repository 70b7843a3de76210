/*
 * Reads numbers from a text span with a position that only moves forward. Each read skips white
 * space, copies the next word into a fixed buffer, parses it there, and advances by only the
 * characters the parse used, so "12=3" leaves "=3" for the next read.
 */
#include "gui/GuiTextScanner.h"

#include <locale.h>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A number that runs to the end of a full word buffer may go on beyond it; reading it in two
// pieces would give two wrong numbers, so it is refused instead.
bool Overlong(const char* word, size_t size, size_t length, const char* end)
{
    // length + 1 == size means Word stopped at the buffer's 63-character limit; end - word ==
    // length means the parse used all of it, so the number may go on past the buffer.
    return length + 1 == size && size_t(end - word) == length;
}

}  // namespace

void GuiTextScanner::SkipSpace()
{
    while (position_ < text_.size() && IsSpace(text_[position_])) {
        ++position_;
    }
}

size_t GuiTextScanner::Word(char (&word)[kWordSize]) const
{
    size_t length = 0;
    while (length + 1 < sizeof word && position_ + length < text_.size() && !IsSpace(text_[position_ + length])) {
        word[length] = text_[position_ + length];
        ++length;
    }
    word[length] = '\0';
    return length;
}

bool GuiTextScanner::Int(int32_t& value)
{
    SkipSpace();
    char word[kWordSize];
    const size_t length = Word(word);
    char* end = nullptr;
    // Cleared first because strtoll sets errno only on failure, so an old ERANGE would otherwise
    // refuse a good number.
    errno = 0;
    const long long parsed = std::strtoll(word, &end, 0);
    if (end == word || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX ||
        Overlong(word, kWordSize, length, end)) {
        return false;
    }
    // Advances by what the parse used rather than by the whole word.
    position_ += size_t(end - word);
    value = int32_t(parsed);
    return true;
}

bool GuiTextScanner::Float(float& value)
{
    SkipSpace();
    char word[kWordSize];
    const size_t length = Word(word);
    // Made on the first call and kept for the process, so '.' is the decimal point whatever locale
    // the user has.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    char* end = nullptr;
    const float parsed = strtof_l(word, &end, cLocale);
    if (end == word || !std::isfinite(parsed) || Overlong(word, kWordSize, length, end)) {
        return false;
    }
    position_ += size_t(end - word);
    value = parsed;
    return true;
}

bool GuiTextScanner::Literal(char c)
{
    // No white space is skipped, so "= 3" does not match '=' after a number.
    if (position_ < text_.size() && text_[position_] == c) {
        ++position_;
        return true;
    }
    return false;
}

bool GuiTextScanner::AtEnd()
{
    SkipSpace();
    return position_ == text_.size();
}
