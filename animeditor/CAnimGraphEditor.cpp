/*
 * Sets up the animation-graph editor core. It registers the node types and adds three frame
 * clients in a fixed order. It applies the editor render states with its fields of view. Each
 * frame it clears to black, presents an empty scene and counts the frame. Widget and item
 * rectangles are looked up in the global GUI root.
 */
#include "animeditor/CAnimGraphEditor.h"

#include "app/CVideoDevice.h"
#include "app/EditorRenderStates.h"
#include "gui/GUI_Root.h"
#include "gui/GuiWidgetLocator.h"
#include "nodes/NodeFactories.h"
#include "scene/TScene.h"

// The media client is bound to this editor and the scene client to the global scene. Members are
// built in declaration order, which matches the order they are registered.
CAnimGraphEditor::CAnimGraphEditor() : mediaClient_(*this), sceneClient_(g_Scene)
{
    InitNodeTypes();
    // The order the frame needs them in: resources, sound, then the scene.
    AddFrameClient(&mediaClient_);
    AddFrameClient(&soundClient_);
    AddFrameClient(&sceneClient_);
}

void CAnimGraphEditor::SetupRenderStates() { SetEditorRenderStates(g_VideoDevice, kHorizontalFov, kVerticalFov); }

void CAnimGraphEditor::Render()
{
    // Clears colour to black and depth to 1.0. Nothing is drawn between BeginScene and EndScene.
    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DColorXrgb(0, 0, 0), 1.0f, 0);
    g_VideoDevice.BeginScene();
    g_VideoDevice.EndScene();
    g_VideoDevice.Present();
    frameCounter_ += 1.0f;
}

std::optional<TScreenRect> CAnimGraphEditor::VisibleWidgetRect(const std::string& name)
{
    return FindVisibleWidgetRect(g_GuiRoot, name);
}

std::optional<TScreenRect> CAnimGraphEditor::VisibleItemRect(const std::string& name, const std::string& item)
{
    return FindVisibleItemRect(g_GuiRoot, name, item);
}
