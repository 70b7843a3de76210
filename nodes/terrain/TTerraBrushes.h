#pragma once
// The editor's terrain brushes, read from "Data/Editor/Brushes.txt": whitespace-separated text
// giving the number of brushes, then for each its size n and n × n entries (a weight and a paint
// flag), row by row.

#include <string>
#include <string_view>
#include <vector>

struct TTerraBrushEntry {
    float weight = 0.0f;
    int paint = 0;
};

struct TTerraBrush {
    int size = 0;
    std::vector<TTerraBrushEntry> entries;  // size × size, row by row
};

// One vertex under the brush.
struct TTerraFootprintItem {
    int column = 0;
    int row = 0;
    float weight = 0.0f;
    int paint = 0;
};

struct TTerraBrushesResult {
    std::vector<TTerraBrush> brushes;
    // Empty when the text was read whole; otherwise why not, with the brushes read before the
    // fault kept.
    std::string error;
};

// Brush sizes run 1..kMaxBrushSize (odd or even) and at most kMaxBrushes brushes are read;
// weights must be finite and within ±kMaxBrushWeight.
constexpr int kMaxBrushes = 16;
constexpr int kMaxBrushSize = 33;
constexpr float kMaxBrushWeight = 100.0f;

TTerraBrushesResult ParseTerraBrushes(std::string_view text);
