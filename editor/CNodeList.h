#pragma once
// The node list dialog "IDD_NODELIST": the scene as a tree of folders in "IDNL_LIST", where the
// user makes ("IDNL_NewFolder"), renames ("IDNL_RenameFolder" or a double click, through the
// GUI's text-input window) and deletes ("IDNL_DeleteFolder") folders and nodes, moves nodes
// between folders, and picks a node. Nothing applies until "IDNL_Sel": then the nodes deleted in
// the list are deleted, the highlighted node is selected and the scene's folders and the nodes'
// folders are taken from the tree. "IDNL_Cancel" drops it all.
//
// The tree's items and the deletes waiting for "IDNL_Sel" hold node ids, never pointers: a node
// deleted some other way while the list is open is just not found any more.
//
// How the editor drives it: Open for "IDCP_NodeList" and Ctrl+A; ProcessCommands once a frame
// in the command pass; HighlightedNode when drawing; Close when the scene is cleared.

#include <cstdint>
#include <string>
#include <vector>

class IEditorSelection;
class TNode;
class TScene;

class CNodeList {
public:
    static constexpr const char* kWindow = "IDD_NODELIST";
    static constexpr const char* kTree = "IDNL_LIST";
    static constexpr const char* kNewFolder = "IDNL_NewFolder";
    static constexpr const char* kRenameFolder = "IDNL_RenameFolder";
    static constexpr const char* kDeleteFolder = "IDNL_DeleteFolder";
    static constexpr const char* kConfirm = "IDNL_Sel";
    static constexpr const char* kCancel = "IDNL_Cancel";
    static constexpr const char* kRenameCaption = "Rename Folder";
    static constexpr int kDoubleClicked = 11;
    static constexpr int kExpanded = 1;

    CNodeList(TScene& scene, IEditorSelection& selection) : scene_(scene), selection_(selection) {}

    void Open();
    // Closes without applying anything.
    void Close();
    bool IsOpen() const { return open_; }
    void ProcessCommands();
    // The node item highlighted in the tree, when it still exists.
    TNode* HighlightedNode() const;
    const std::vector<int32_t>& PendingDeletes() const { return pendingDeletes_; }

private:
    struct TreeSelection {
        bool any = false;
        std::string name;
        std::string folder;
        int32_t id = 0;  // 0 for a folder
    };
    TreeSelection Selection() const;
    void Fill();
    void NewFolder();
    void StartRename();
    void FinishRename();
    void DeleteSelected();
    void Confirm();
    void RebuildFolders();

    TScene& scene_;
    IEditorSelection& selection_;
    bool open_ = false;
    bool renaming_ = false;
    std::vector<int32_t> pendingDeletes_;
};
