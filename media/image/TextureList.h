#pragma once
// Animated texture lists (".ifl"): one frame a line, an image name and optionally the seconds it
// shows for ("f0.tga 0.1"). Blank lines are skipped; a line may end in "\r\n". A list cannot
// name another list (one could name itself and never finish loading): such lines are left out
// and reported.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Parsed.h"

struct TTextureListFrame {
    std::string name;
    float duration = 0.0f;  // seconds; 0 when the line gives none

    bool operator==(const TTextureListFrame&) const = default;
};

struct TTextureList {
    std::vector<TTextureListFrame> frames;
    // Frames left out because they are lists themselves, in file order.
    std::vector<std::string> nestedLists;
};

// True when the name ends in ".ifl" in any case (the test the texture manager uses to tell a
// list from an image).
bool IsTextureListName(const std::string& name);

// Reads a list. Any text is a list, so nothing is refused; a list without frames (all left out,
// or none named) is the caller's to report.
TTextureList ReadTextureList(ByteSpan bytes);
