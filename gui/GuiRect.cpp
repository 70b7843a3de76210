/*
 * Scales virtual pixels to screen fractions: x 512 becomes 0.5.
 */
#include "gui/GuiRect.h"

TGuiRect TGuiRect::Normalised() const
{
    return {x / kGuiVirtualWidth, y / kGuiVirtualHeight, width / kGuiVirtualWidth, height / kGuiVirtualHeight};
}
