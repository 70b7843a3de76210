/*
 * Decides whether the event latched in the GUI this frame changed the scene. Presses are ignored,
 * a few named widgets count wherever they are, and any other event counts when its widget sits
 * inside one of the node editing windows, except selection changes in the two lists that only
 * choose what to show.
 */
#include "editor/SceneEditEvents.h"

#include <string>

#include "gui/GUI_ColorPicker.h"
#include "gui/GUI_Root.h"
#include "scene/TScene.h"

namespace {

// Event kinds as GUI_Root reports them; only these five are compared here.
constexpr int kLeftPressed = 1;
constexpr int kClicked = 2;
constexpr int kRightPressed = 3;
constexpr int kEnter = 5;
constexpr int kSelectionChanged = 9;

// Windows every report of which edits the selected node or its neighbours.
constexpr const char* kEditingWindows[] = {"IDD_NODEED", "IDD_NODEMOVE", "IDD_NODEROTATE", "IDD_NODESCALE"};

// A click and the Enter key both confirm a widget.
bool Activated(const GUI_Root& gui, const char* widget)
{
    return gui.IsEvent(widget, kClicked) || gui.IsEvent(widget, kEnter);
}

bool LiesIn(Base_Widget* widget, const char* windowName)
{
    // Walks up the parents; a null start, such as a name that was not found, gives false.
    for (; widget; widget = widget->GetParent()) {
        if (widget->GetName() == windowName) {
            return true;
        }
    }
    return false;
}

// Showing a modifier's panel or the node's own is no change.
bool ChoosesWhatToShow(const GUI_Root& gui)
{
    return gui.IsEvent("IDNE_GFXLIST", kSelectionChanged) || gui.IsEvent("IDNE_GFXSel", kSelectionChanged);
}

bool InEditingWindow(GUI_Root& gui)
{
    // The event's widget is looked up by name in the whole tree.
    Base_Widget* widget = gui.FindByName(gui.EventName());
    for (const char* window : kEditingWindows) {
        if (LiesIn(widget, window)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsSceneEditEvent(GUI_Root& gui, const TScene& scene)
{
    const int kind = gui.EventKind();
    if (kind == 0 || kind == kLeftPressed || kind == kRightPressed) {
        return false;  // a press changes nothing until its release
    }
    // A colour change or a confirmed node list counts wherever its widget lies.
    if (gui.IsEvent(GUI_ColorPicker::kName, GUI_Root::kColourChanged) || Activated(gui, "IDNL_Sel")) {
        return true;
    }
    // Copy and delete only change the scene when a node is selected.
    if (scene.selectedNode && (Activated(gui, "IDCP_CopyNode") || Activated(gui, "IDCP_DelNode"))) {
        return true;
    }
    // Selection changes in the two part lists are excluded even when their widgets lie inside an
    // editing window.
    return !ChoosesWhatToShow(gui) && InEditingWindow(gui);
}
