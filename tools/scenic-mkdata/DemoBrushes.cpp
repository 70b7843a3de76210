#include "tools/scenic-mkdata/DemoBrushes.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

constexpr int kSizes[] = {1, 3, 5, 7};

// One brush: a vertex at distance d from the centre lies inside the footprint when d is within
// half the brush's width, and its weight is a smooth bump, 1 at the centre and 0 just past the
// footprint's rim.
std::string Brush(int size)
{
    std::string text = std::to_string(size) + "\n";
    const float centre = float(size / 2);
    const float radius = 0.5f * float(size);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const float d = std::hypot(float(column) - centre, float(row) - centre);
            const float s = std::fmin(d / (radius + 0.5f), 1.0f);
            const float weight = (1.0f - s * s) * (1.0f - s * s);
            char entry[32];
            std::snprintf(entry, sizeof entry, "%s%.4f %d", column == 0 ? "" : "  ", double(weight),
                          d <= radius ? 1 : 0);
            text += entry;
        }
        text += "\n";
    }
    return text;
}

}  // namespace

std::string DemoBrushesText()
{
    std::string text = std::to_string(std::size(kSizes)) + "\n";
    for (int size : kSizes) {
        text += Brush(size);
    }
    return text;
}

bool WriteDemoBrushes(const DemoSink& write)
{
    const std::string text = DemoBrushesText();
    return write("Editor/Brushes.txt", std::vector<uint8_t>(text.begin(), text.end()));
}
