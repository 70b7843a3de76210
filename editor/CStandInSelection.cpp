/*
 * Keeps a plain node selection. Select leaves the old node by renaming it from the name box,
 * hiding its panel and unbinding its value container, then enters the new node by binding the
 * container, showing the panel and filling the widgets, name box and start-up flag boxes.
 */
#include "editor/CStandInSelection.h"

#include <string>

#include "gui/GUI_Root.h"
#include "scene/IEditorWidgets.h"
#include "scene/TNode.h"
#include "scene/TNode_Desc.h"
#include "scene/TScene.h"
#include "scene/TValueContainer.h"

namespace {

constexpr const char* kNameBox = "IDNE_NAME";
constexpr const char* kActiveBox = "IDNE_Active";
constexpr const char* kShowBox = "IDNE_Show";
// The event kind HandleNameBox treats as Enter in the name box.
constexpr int kEnter = 5;

}  // namespace

void CStandInSelection::Select(TNode* node)
{
    if (scene_.selectedNode) {
        Leave(*scene_.selectedNode);
    }
    scene_.selectedNode = node;
    // This selection never holds a modifier.
    scene_.selectedGfx = nullptr;
    if (node) {
        Enter(*node);
    }
}

void CStandInSelection::Leave(TNode& node)
{
    const std::string name = gui_.GetTextOf(kNameBox);
    // An empty name box leaves the old node's name unchanged.
    if (!name.empty()) {
        node.SetName(name.c_str());
    }
    node.SetSelected(false);
    node.ShowPanel(false);
    if (TValueContainer* container = node.GetDesc() ? node.GetDesc()->GetValueContainer() : nullptr) {
        // Unbinding keeps the container from writing into a node that is no longer selected.
        container->BindTo(nullptr);
    }
}

void CStandInSelection::Enter(TNode& node)
{
    TValueContainer* container = node.GetDesc() ? node.GetDesc()->GetValueContainer() : nullptr;
    if (container) {
        container->BindTo(&node);
    }
    node.ShowPanel(true);
    node.SetSelected(true);
    if (container && g_EditorWidgets) {
        container->FillWidgets(*g_EditorWidgets);
    }
    gui_.SetTextOf(kNameBox, node.GetName());
    gui_.SetValueOf(kActiveBox, node.activeOnStartUp ? 1 : 0);
    gui_.SetValueOf(kShowBox, node.showOnStartUp ? 1 : 0);
}

bool CStandInSelection::HandleNameBox()
{
    if (!scene_.selectedNode || !gui_.IsEvent(kNameBox, kEnter)) {
        return false;
    }
    scene_.selectedNode->SetName(gui_.GetTextOf(kNameBox).c_str());
    return true;
}
