/*
 * Forwards show or hide to the installed toolkit; without one returns false.
 */
#include "scene/IEditorWidgets.h"

IEditorWidgets* g_EditorWidgets = nullptr;

bool ShowEditorPanel(const char* panel, bool show)
{
    if (!g_EditorWidgets) {
        return false;
    }
    g_EditorWidgets->ShowPanel(panel, show);
    return show;
}
