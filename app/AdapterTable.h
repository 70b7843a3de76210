#pragma once
// The adapters and display modes the video settings choose from, in fixed tables. Modes are
// filtered to the 4:3 and 5:4 shapes the scenes are framed for and sorted so that, for each
// size, the 16-bit mode comes first.

#include "platform/gpu/Adapter.h"
#include "platform/gpu/D3D9Types.h"

constexpr int kMaxAdapters = 10;
constexpr int kMaxModesPerAdapter = 150;
constexpr int kMaxCollectedModes = 99;
constexpr int kMultisampleTypeCount = 16;
// Multisample type of each flag; type 1 (non-maskable) is never offered.
constexpr int kMultisampleTypes[kMultisampleTypeCount] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// The three depth formats whose support is recorded, in flag order.
constexpr D3DFORMAT kDepthFormats[3] = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32};

struct VideoMode {
    int width = 0;
    int height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    bool operator==(const VideoMode&) const = default;
};

// A mode as the options panel steps through it.
struct ModeChoice {
    int width = 0;
    int height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    int bitCount = 0;
};

struct AdapterRecord {
    char description[512] = {};
    char driver[512] = {};
    char vendor[128] = {};
    gpu::Capabilities caps;
    char deviceTypeName[8] = "HAL";
    int modeCount = 0;
    VideoMode modes[kMaxModesPerAdapter];
    bool multisample[kMultisampleTypeCount] = {};
    bool depth[3] = {};  // D16, D24X8, D32

    bool SupportsMultisample(int type) const;
    bool SupportsDepth(D3DFORMAT format) const;
    // Index of the mode with this size and bit count, or -1.
    int FindMode(int width, int height, int bitCount) const;
};

// 32 for the 8-bit-per-channel formats, 16 otherwise.
int BitCountOf(D3DFORMAT format);

// Fills up to kMaxAdapters records from the source and returns how many were kept; adapters
// without a usable mode are dropped.
int EnumerateAdapters(const gpu::IAdapterSource& source, AdapterRecord* records);

// True when a mode has the shape the scenes are framed for.
bool IsAcceptedModeShape(int width, int height);
