#include "gui/GUI_TabSheet.h"
