#pragma once
// The selected node's own widgets in the node editor panel "IDD_NODEED": its name
// ("IDNE_NAME"), its start-up activity and visibility ("IDNE_Active", "IDNE_Show"), the
// modifier types it may get ("IDNE_GFXSel", headed "Modificators": choosing one adds it), its
// modifiers from the last to the first and then its own type ("IDNE_GFXLIST": choosing a row
// selects that modifier or the node itself) and the deletion of the selected modifier
// ("IDNE_GFXDel"). A name is taken only when it is not empty and no other node has it.
//
// How the editor drives it: ClearLists, FillLists and ShowNode while selecting; TypedName when
// a node is left; ProcessCommands once a frame in the command pass.

#include <string>

class IEditorSelection;
class TNode;
class TNode_GFX;
class TScene;
class TTypeRegistry;

class CNodeEditorPanel {
public:
    static constexpr const char* kPanel = "IDD_NODEED";
    static constexpr const char* kName = "IDNE_NAME";
    static constexpr const char* kActive = "IDNE_Active";
    static constexpr const char* kShow = "IDNE_Show";
    static constexpr const char* kModifierChoice = "IDNE_GFXSel";
    static constexpr const char* kModifierList = "IDNE_GFXLIST";
    static constexpr const char* kDeleteModifier = "IDNE_GFXDel";
    static constexpr const char* kChoiceHeading = "Modificators";

    CNodeEditorPanel(TScene& scene, const TTypeRegistry& registry, IEditorSelection& selection)
        : scene_(scene), registry_(registry), selection_(selection)
    {
    }

    // What "IDNE_NAME" holds now.
    std::string TypedName() const;
    void ClearLists();
    void FillLists(const TNode& node, const TNode_GFX* gfx);
    // The name and the two start-up flags.
    void ShowNode(const TNode& node);
    void ProcessCommands();

private:
    void Rename(TNode& node);
    void ToggleFlag(bool TNode::*flag, const char* widget);
    void AddModifier(TNode& node);
    void ChooseRow(TNode& node);
    void DeleteModifier(TNode& node);
    bool Carries(const TNode& node, const char* gfxTypeName) const;

    TScene& scene_;
    const TTypeRegistry& registry_;
    IEditorSelection& selection_;
};
