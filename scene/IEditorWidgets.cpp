#include "scene/IEditorWidgets.h"

IEditorWidgets* g_EditorWidgets = nullptr;
