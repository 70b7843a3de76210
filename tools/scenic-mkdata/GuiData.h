#pragma once
// Everything the editors' GUI toolkit reads from "GUI/": the skin (GuiSkin.h), the font
// (GuiFont.h), the colour picker's palette "Pallete.jpg" (computed with the picker's own colour
// model, so the colour under its pointer is the colour picked), the picker's pointer
// "Pointer.tga" and brightness arrow "ColorArrow.tga", and the editors' mouse pointer:
// "Cur.BMP" (its colour, added to the screen) and "Cur_alpha.BMP" (its mask, white where it
// darkens the screen first).

#include "tools/scenic-mkdata/DemoData.h"

bool WriteGuiData(const DemoSink& write);
