/*
 * Forwards the frame's pointer and keys to root_, asking inUse_ on every call.
 */
#include "gui/CGuiFrameClient.h"

#include "gui/GUI_Root.h"

void CGuiFrameClient::OnPointer(const float* pointer) { root_.Update(pointer, inUse_()); }

void CGuiFrameClient::OnKeys()
{
    if (inUse_()) {
        root_.ProcessFocusKeys();
    }
}

void CGuiFrameClient::OnShutdown()
{
    root_.DeleteChildren();
    root_.dialogState = 0;
}
