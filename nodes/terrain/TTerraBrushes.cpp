/*
 * Turns the text of a brush file into brushes: a brush count, then for each brush a side length
 * followed by side × side pairs of weight and paint flag. A local reader splits the text on
 * whitespace and reads integers and floats strictly, so a token with anything left after its
 * number fails. Parsing stops at the first problem and puts a message in error that names the
 * brush by its 1-based number; brushes read before that stay in the result.
 */
#include "nodes/terrain/TTerraBrushes.h"

#include <locale.h>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// Whitespace-separated tokens, numbers read in the C locale whatever the program's locale is.
class TokenReader {
public:
    explicit TokenReader(std::string_view text) : text_(text) {}

    bool Int(int& value)
    {
        std::string token;
        if (!Next(token)) {
            return false;
        }
        char* end = nullptr;
        const long parsed = std::strtol(token.c_str(), &end, 10);
        // A partial parse leaves end short of the terminator and fails. The ±1000000 bound keeps
        // the long inside int range before the cast.
        if (*end != '\0' || parsed < -1000000 || parsed > 1000000) {
            return false;
        }
        value = int(parsed);
        return true;
    }

    bool Float(float& value)
    {
        std::string token;
        if (!Next(token)) {
            return false;
        }
        // The locale is created once on the first call and then reused, so the decimal point is
        // always '.', and "0.5" reads as a half even under a locale that writes commas.
        static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        char* end = nullptr;
        value = strtof_l(token.c_str(), &end, cLocale);
        return *end == '\0';
    }

private:
    bool Next(std::string& token)
    {
        while (position_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[position_]))) {
            ++position_;
        }
        const size_t start = position_;
        while (position_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[position_]))) {
            ++position_;
        }
        // Numbers are short; a longer token is no number.
        if (position_ == start || position_ - start > 32) {
            return false;
        }
        token.assign(text_.substr(start, position_ - start));
        return true;
    }

    std::string_view text_;
    size_t position_ = 0;
};

// Turns the 0-based loop index into the number the message shows, so b = 0 gives "… of brush 1".
std::string At(const char* what, int brush) { return std::string(what) + " of brush " + std::to_string(brush + 1); }

}  // namespace

TTerraBrushesResult ParseTerraBrushes(std::string_view text)
{
    TTerraBrushesResult result;
    TokenReader reader(text);
    int count = 0;
    if (!reader.Int(count)) {
        result.error = "the brush count is missing or not a number";
        return result;
    }
    if (count < 1 || count > kMaxBrushes) {
        result.error = "brush count " + std::to_string(count) + " is outside 1.." + std::to_string(kMaxBrushes);
        return result;
    }
    for (int b = 0; b < count; ++b) {
        TTerraBrush brush;
        if (!reader.Int(brush.size)) {
            result.error = At("the size is missing or not a number", b);
            return result;
        }
        if (brush.size < 1 || brush.size > kMaxBrushSize) {
            result.error = At(
                ("size " + std::to_string(brush.size) + " is outside 1.." + std::to_string(kMaxBrushSize)).c_str(), b);
            return result;
        }
        // A brush of size 3 takes 9 entries, each a weight followed by a paint integer.
        brush.entries.resize(size_t(brush.size) * size_t(brush.size));
        for (TTerraBrushEntry& entry : brush.entries) {
            if (!reader.Float(entry.weight) || !reader.Int(entry.paint)) {
                result.error = At("an entry is missing or not a number", b);
                return result;
            }
            // The isfinite test rejects NaN and infinite weights as well as weights too large.
            if (!std::isfinite(entry.weight) || std::fabs(entry.weight) > kMaxBrushWeight) {
                result.error = At("a weight is outside ±100", b);
                return result;
            }
            // Any nonzero paint value, such as 5 or -1, is stored as 1.
            entry.paint = entry.paint != 0 ? 1 : 0;
        }
        result.brushes.push_back(std::move(brush));
    }
    return result;
}
