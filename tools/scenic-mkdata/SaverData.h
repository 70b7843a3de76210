#pragma once
// The export settings of the saver export ("SaverData" beside "Data"): Defaults.ini, which has
// no sections and so exports with every default, and Demo.ini, which names every key; with the
// clock digits, loading pictures, dialog bitmaps and icon they name. The dialog texts and the
// saver settings (cfg/) are copied from the source tree's Data/cfg by the build.

#include "tools/scenic-mkdata/DemoData.h"

bool WriteSaverData(const DemoSink& write);
