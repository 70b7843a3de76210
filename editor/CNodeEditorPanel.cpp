/*
 * Keeps the node editor panel's widgets in step with the scene's selected node and turns their
 * events into edits. FillLists and ShowNode write the node's name, its flags, the modifier types
 * it may take and its modifier rows. ProcessCommands handles a flag click and then at most one
 * name or modifier event a frame, and every accepted edit calls the selection's MarkEdited. The
 * modifier list runs from the last modifier to the first with the node's own type as the final
 * row, so row r stands for modifiers[count-1-r] and row count for the node itself.
 */
#include "editor/CNodeEditorPanel.h"

#include <algorithm>
#include <cstring>

#include "editor/EditorKeys.h"
#include "editor/EditorNodes.h"
#include "editor/IEditorSelection.h"
#include "gui/GUI_Root.h"
#include "scene/TNode.h"
#include "scene/TNode_Desc.h"
#include "scene/TNode_GFX.h"
#include "scene/TNode_GFX_Desc.h"
#include "scene/TScene.h"
#include "scene/TTypeRegistry.h"

namespace {

constexpr int kEnter = 5;
constexpr int kSelectionChanged = 9;
constexpr int kChoiceChanged = 10;

// Gives an empty string when the node has no description, so CanAttach and strcmp always get a
// valid string.
const char* TypeNameOf(const TNode& node)
{
    const TNode_Desc* desc = node.GetDesc();
    return desc ? desc->GetTypeName() : "";
}

const char* TypeNameOf(const TNode_GFX& gfx)
{
    const TNode_GFX_Desc* desc = gfx.GetDesc();
    return desc ? desc->GetTypeName() : "";
}

}  // namespace

std::string CNodeEditorPanel::TypedName() const { return g_GuiRoot.GetTextOf(kName); }

void CNodeEditorPanel::ClearLists()
{
    g_GuiRoot.ClearItemsOf(kModifierChoice);
    g_GuiRoot.ClearItemsOf(kModifierList);
}

void CNodeEditorPanel::FillLists(const TNode& node, const TNode_GFX* gfx)
{
    g_GuiRoot.AddItemOf(kModifierChoice, kChoiceHeading);
    for (int i = 0; i < registry_.GfxDescCount(); ++i) {
        const char* gfxType = registry_.GfxTypeName(i);
        if (registry_.CanAttach(TypeNameOf(node), gfxType)) {
            g_GuiRoot.AddItemOf(kModifierChoice, gfxType);
        }
    }
    // The heading stays on row 0, and AddModifier treats row 0 as no choice.
    g_GuiRoot.SetSelectedOf(kModifierChoice, 0);

    // With 3 modifiers, modifiers[2] is row 0 and modifiers[0] is row 2, hence count-1-i. chosen
    // starts at count, the node's own row, which stays selected when gfx is null or is not one of
    // the node's modifiers.
    const int count = int(node.modifiers.size());
    int chosen = count;
    for (int i = count - 1; i >= 0; --i) {
        g_GuiRoot.AddItemOf(kModifierList, TypeNameOf(*node.modifiers[size_t(i)]));
        if (node.modifiers[size_t(i)] == gfx) {
            chosen = count - 1 - i;
        }
    }
    g_GuiRoot.AddItemOf(kModifierList, TypeNameOf(node));
    g_GuiRoot.SetSelectedOf(kModifierList, chosen);
}

void CNodeEditorPanel::ShowNode(const TNode& node)
{
    g_GuiRoot.SetTextOf(kName, node.GetName());
    g_GuiRoot.SetValueOf(kActive, node.activeOnStartUp ? 1 : 0);
    g_GuiRoot.SetValueOf(kShow, node.showOnStartUp ? 1 : 0);
}

void CNodeEditorPanel::ProcessCommands()
{
    // The flag boxes are handled before the node check because ToggleFlag itself resets the box
    // when no node is selected.
    if (Activated(kActive)) {
        ToggleFlag(&TNode::activeOnStartUp, kActive);
    } else if (Activated(kShow)) {
        ToggleFlag(&TNode::showOnStartUp, kShow);
    }
    TNode* node = scene_.selectedNode;
    if (!node) {
        return;
    }
    if (g_GuiRoot.IsEvent(kName, kEnter)) {
        Rename(*node);
    } else if (g_GuiRoot.IsEvent(kModifierChoice, kSelectionChanged)) {
        // A selection change on the choice box only puts it back on the heading; a modifier is
        // added on the kChoiceChanged event alone.
        g_GuiRoot.SetSelectedOf(kModifierChoice, 0);
    } else if (g_GuiRoot.IsEvent(kModifierChoice, kChoiceChanged)) {
        AddModifier(*node);
    } else if (g_GuiRoot.IsEvent(kModifierList, kSelectionChanged)) {
        ChooseRow(*node);
    } else if (Activated(kDeleteModifier)) {
        DeleteModifier(*node);
    }
}

void CNodeEditorPanel::Rename(TNode& node)
{
    // Only an accepted name marks the scene edited.
    if (RenameNode(scene_, node, TypedName())) {
        selection_.MarkEdited();
    }
    // A refused name gives way to the one the node keeps.
    g_GuiRoot.SetTextOf(kName, node.GetName());
}

void CNodeEditorPanel::ToggleFlag(bool TNode::*flag, const char* widget)
{
    TNode* node = scene_.selectedNode;
    if (!node) {
        g_GuiRoot.SetValueOf(widget, 0);
        return;
    }
    // The pointer to member lets one method flip either start-up flag.
    node->*flag = !(node->*flag);
    // The box shows the node's flag, however the click reached it.
    g_GuiRoot.SetValueOf(widget, node->*flag ? 1 : 0);
    selection_.MarkEdited();
}

// Used to refuse a second modifier of a type whose description does not AllowSeveral.
bool CNodeEditorPanel::Carries(const TNode& node, const char* gfxTypeName) const
{
    return std::any_of(node.modifiers.begin(), node.modifiers.end(),
                       [&](const TNode_GFX* m) { return std::strcmp(TypeNameOf(*m), gfxTypeName) == 0; });
}

void CNodeEditorPanel::AddModifier(TNode& node)
{
    const int chosen = g_GuiRoot.GetSelectedOf(kModifierChoice);
    const std::string gfxType = g_GuiRoot.GetItemOf(kModifierChoice, chosen);
    // Row 0 is the heading, so chosen <= 0 finds no description. An unknown type, a refused
    // duplicate or a failed CreateGfx each put the box back on the heading and leave the node
    // unchanged.
    const TNode_GFX_Desc* desc = chosen > 0 ? registry_.FindGfxDesc(gfxType.c_str()) : nullptr;
    if (!desc || (!desc->AllowSeveral() && Carries(node, gfxType.c_str()))) {
        g_GuiRoot.SetSelectedOf(kModifierChoice, 0);
        return;
    }
    TNode_GFX* gfx = registry_.CreateGfx(gfxType.c_str());
    if (!gfx) {
        g_GuiRoot.SetSelectedOf(kModifierChoice, 0);
        return;
    }
    gfx->AttachTo(&node);
    // Appended last, the new modifier becomes the top row of the list and is selected.
    node.modifiers.push_back(gfx);
    selection_.Select(&node, gfx);
    selection_.MarkEdited();
}

void CNodeEditorPanel::ChooseRow(TNode& node)
{
    const int row = g_GuiRoot.GetSelectedOf(kModifierList);
    const int count = int(node.modifiers.size());
    // With 3 modifiers, row 0 selects modifiers[2] and row 3 the node. Any other row, such as -1,
    // changes nothing.
    if (row == count) {
        selection_.Select(&node, nullptr);
    } else if (row >= 0 && row < count) {
        selection_.Select(&node, node.modifiers[size_t(count - row - 1)]);
    }
}

void CNodeEditorPanel::DeleteModifier(TNode& node)
{
    // Only the selected modifier is deleted, and only when it belongs to this node.
    TNode_GFX* gfx = scene_.selectedGfx;
    auto found = std::find(node.modifiers.begin(), node.modifiers.end(), gfx);
    if (!gfx || found == node.modifiers.end()) {
        return;
    }
    // The modifier's panel, selection and edit cursor are switched off and it is released. It is
    // then cleared from scene_.selectedGfx and erased from the node before delete, so neither
    // still holds it when it is freed.
    gfx->ShowPanel(false);
    gfx->SetSelected(false);
    gfx->SetEditCursor(nullptr);
    gfx->Release();
    scene_.selectedGfx = nullptr;
    node.modifiers.erase(found);
    delete gfx;
    selection_.Select(&node, nullptr);
    selection_.MarkEdited();
}
