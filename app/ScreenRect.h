#pragma once
// A rectangle on the screen in normalised units: 0 to 1 across the back buffer's width and
// height, from its top left corner. The GUI places its widgets in these units.

struct TScreenRect {
    float x = 0.0f, y = 0.0f;
    float width = 0.0f, height = 0.0f;
};
