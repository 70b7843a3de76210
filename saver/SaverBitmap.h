#pragma once
// The saver's own decoder for the uncompressed Windows bitmaps it paints in its dialogs and in
// the preview. Only what those pictures use: 1, 4, 8 bits with a palette, 24 and 32 bits
// without one, bottom-up or top-down. Every size and offset is checked against the bytes given.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Parsed.h"
#include "platform/dialogs/DialogToolkit.h"

Parsed<platform::dialogs::Picture> DecodeBitmap(ByteSpan bytes);
