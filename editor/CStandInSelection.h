#pragma once
// The selection the application keeps for the nodes it makes, until the scene editor's own
// selection takes over (see C_App::ProcessCommands): selecting shows the node's panel with its
// properties and puts its name and start-up flags into the node editor; Enter in the name box
// renames it. It does no more than that: picking, modifiers and the transform cursor belong to
// the scene editor.

class GUI_Root;
class TNode;
class TScene;

class CStandInSelection {
public:
    CStandInSelection(TScene& scene, GUI_Root& gui) : scene_(scene), gui_(gui) {}

    // `node` (or nothing) becomes the scene's selected node; the node that was selected first
    // takes the name the name box holds.
    void Select(TNode* node);
    // Enter in the name box renames the selected node; true when it did.
    bool HandleNameBox();

private:
    void Leave(TNode& node);
    void Enter(TNode& node);

    TScene& scene_;
    GUI_Root& gui_;
};
