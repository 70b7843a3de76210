#pragma once
// The saver shell's pictures: the clock digits (Digits/), the loading screen and its corners
// (Notification/) and the dialog bitmaps (Bitmap/).

#include "tools/scenic-mkdata/DemoData.h"

#include "tools/scenic-mkdata/DemoImage.h"

bool WriteShellPictures(const DemoSink& write);
// The picture of the logo, which the exported demo saver's icon shows too.
DemoImage SaverIconPicture();
