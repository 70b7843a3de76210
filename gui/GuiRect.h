#pragma once
// A rectangle of the GUI: position and size. Description files give them in virtual pixels of a
// 1024 x 768 screen; widgets hold them in normalised screen units (0 … 1 across the back buffer
// each way).

// The virtual screen that files give places and sizes on.
constexpr float kGuiVirtualWidth = 1024.0f;
constexpr float kGuiVirtualHeight = 768.0f;

struct TGuiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // From virtual pixels to normalised screen units: x and width / 1024, y and height / 768.
    TGuiRect Normalised() const;
    bool operator==(const TGuiRect&) const = default;
};
