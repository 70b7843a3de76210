#pragma once
// What the parts of the scene editor (the node editor panel, the node list) ask of the editor
// that owns the selection.

class TNode;
class TNode_GFX;

class IEditorSelection {
public:
    virtual ~IEditorSelection() = default;
    virtual void Select(TNode* node, TNode_GFX* gfx) = 0;
    // Deletes the selected node.
    virtual void DeleteNode() = 0;
    // The scene was changed through the editor.
    virtual void MarkEdited() = 0;
};
