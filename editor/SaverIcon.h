#pragma once
// The exported saver's icon. Desktops on Linux take icons as PNG files, while export settings
// name Windows icons ("Bitmap/icon.ico"), so the icon file is turned into a PNG: a PNG is kept as
// it is, an ICO gives its largest picture (stored as PNG, or as a 32-bit bitmap), and any other
// picture stb_image reads is re-encoded.

#include <string>

#include "platform/Parsed.h"

Parsed<std::string> IconAsPng(ByteSpan bytes);
