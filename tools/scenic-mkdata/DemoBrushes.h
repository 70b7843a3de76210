#pragma once
// The terrain editor's brushes ("Editor/Brushes.txt"): four round brushes of 1, 3, 5 and 7
// vertices a side, offered as "1x1" to "7x7". Each entry's weight (how fast a vertex rises or
// sinks under it) falls off smoothly from the centre; its paint flag is 1 inside the round
// footprint, so painting a material leaves a round patch rather than a square one.

#include <string>

#include "tools/scenic-mkdata/DemoData.h"

// The file's text: the number of brushes, then per brush its size n and n × n pairs of weight
// and paint flag, row by row.
std::string DemoBrushesText();

bool WriteDemoBrushes(const DemoSink& write);
