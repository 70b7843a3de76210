#pragma once
// The editors' bitmap font: "GUI/Font.tga" (512 x 256 pixels, 16 x 8 cells of 32 x 32, glyph g
// in column g mod 16 and row g div 16 showing character 32 + g; white, the ink in alpha, so the
// text takes the colour it is drawn in) and "GUI/FontWidth.ini", the width of each glyph's ink
// measured from the same pictures.

#include "tools/scenic-mkdata/DemoData.h"

bool WriteGuiFont(const DemoSink& write);
