#pragma once
// The saver shell's pictures: the clock digits (Digits/), the loading screen and its corners
// (Notification/) and the dialog bitmaps (Bitmap/).

#include "tools/scenic-mkdata/DemoData.h"

bool WriteShellPictures(const DemoSink& write);
