#pragma once
// Which GUI events change the scene, so that the editor knows it has unsaved changes: every event
// of the node editor, its panels and the numeric transform dialogs (a name confirmed, a box
// ticked, a value typed, a modifier added or removed), except choosing which of the node's parts
// to show; a colour picked for a property; the node list confirmed; and copying or deleting the
// selected node. Counting one event too many only costs a question; one too few could lose work.

class GUI_Root;
class TScene;

// The event the GUI latched this frame changes `scene`.
bool IsSceneEditEvent(GUI_Root& gui, const TScene& scene);
