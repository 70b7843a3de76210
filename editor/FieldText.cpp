/*
 * Formats floats for edit boxes by trying more and more decimals until the text parses back
 * unchanged, and parses typed text with the same scene parser.
 */
#include "editor/FieldText.h"

#include "scene/SceneText.h"

namespace {

constexpr int kFewestDecimals = 2;
constexpr int kMostDecimals = 9;

}  // namespace

std::string FieldText(float value)
{
    std::string text;
    // The first count that reads back equal wins; if none from two to nine does, the nine-decimal
    // text is kept.
    for (int decimals = kFewestDecimals; decimals <= kMostDecimals; ++decimals) {
        text = scene::FormatFloat(value, decimals);
        float back = 0.0f;
        if (scene::ParseFloat(text.c_str(), back) && back == value) {
            break;
        }
    }
    return text;
}

bool ParseField(const std::string& text, float& value) { return scene::ParseFloat(text.c_str(), value); }
