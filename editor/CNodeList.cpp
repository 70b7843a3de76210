/*
 * Runs the node list dialog as an edit of the GUI tree that reaches the scene only on Confirm.
 * Open fills the tree from the scene's folders, controllers and objects, and ProcessCommands
 * dispatches one button or rename event a frame. Folder edits touch only the tree, and node
 * deletions wait as ids in pendingDeletes_. Confirm deletes those nodes through the selection,
 * selects the highlighted node and rebuilds the scene's folders and each node's tree path from the
 * tree. open_ gates every command and the highlight; renaming_ ties a text-input answer to the
 * rename that asked for it.
 */
#include "editor/CNodeList.h"

#include "editor/EditorKeys.h"
#include "editor/EditorNodes.h"
#include "editor/IEditorSelection.h"
#include "gui/GUI_EditBoxWin.h"
#include "gui/GUI_Root.h"
#include "scene/SceneText.h"
#include "scene/TNode.h"
#include "scene/TScene.h"

namespace {

// The last folder name of a path.
std::string LastComponent(const std::string& path)
{
    // Either slash counts. A path with none comes back whole.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text-input window is the GUI's shared one, so this answer is used only while renaming_ is
// set.
bool RenameConfirmed() { return g_GuiRoot.IsEvent(GUI_EditBoxWin::kName, GUI_Root::kTextInputConfirmed); }

}  // namespace

void CNodeList::Open()
{
    open_ = true;
    renaming_ = false;
    // Deletes queued in an earlier opening that was never confirmed are dropped.
    pendingDeletes_.clear();
    if (Base_Widget* window = g_GuiRoot.FindByName(kWindow)) {
        window->BringToFront();
        window->Show();
    }
    Fill();
}

void CNodeList::Close()
{
    open_ = false;
    renaming_ = false;
    pendingDeletes_.clear();
    g_GuiRoot.ShowWidget(kWindow, false);
}

void CNodeList::Fill()
{
    g_GuiRoot.ClearItemsOf(kTree);
    for (const TSceneFolder& folder : scene_.folders) {
        g_GuiRoot.AddFolderOf(kTree, folder.path);
        g_GuiRoot.SetExpandedOf(kTree, folder.path, folder.state);
    }
    // Controllers come before objects. Each item carries the node's id, and every later lookup
    // finds the node by that id.
    for (const std::vector<TNode*>* list : {&scene_.Controllers(), &scene_.Objects()}) {
        for (const TNode* node : *list) {
            g_GuiRoot.AddTreeItemOf(kTree, node->GetTreePath(), node->GetName(), node->Id());
        }
    }
}

CNodeList::TreeSelection CNodeList::Selection() const
{
    TreeSelection selection;
    selection.any = g_GuiRoot.GetTreeSelectionOf(kTree, selection.name, selection.folder, selection.id);
    return selection;
}

TNode* CNodeList::HighlightedNode() const
{
    // A closed list highlights nothing, even if the tree still holds a selection.
    const TreeSelection selection = open_ ? Selection() : TreeSelection{};
    return selection.any && selection.id != 0 ? FindNodeById(scene_, selection.id) : nullptr;
}

void CNodeList::ProcessCommands()
{
    if (!open_) {
        return;
    }
    if (Activated(kNewFolder)) {
        NewFolder();
    } else if (Activated(kRenameFolder) || g_GuiRoot.IsEvent(kTree, kDoubleClicked)) {
        StartRename();
    } else if (renaming_ && RenameConfirmed()) {
        FinishRename();
    } else if (Activated(kDeleteFolder)) {
        DeleteSelected();
    } else if (Activated(kConfirm)) {
        Confirm();
    } else if (Activated(kCancel)) {
        Close();
    }
    // The text-input window was cancelled: its next answer is somebody else's.
    if (renaming_ && g_GuiRoot.dialogState != 2) {
        renaming_ = false;
    }
}

void CNodeList::NewFolder()
{
    const TreeSelection selection = Selection();
    // folderIndex grows with each new folder, giving folder3 and then folder4. The folder goes
    // under the selected item's folder (a node's own folder when a node is selected), or at the
    // root when that is empty.
    const std::string name = "folder" + std::to_string(scene_.folderIndex);
    ++scene_.folderIndex;
    const std::string& current = selection.any ? selection.folder : std::string();
    g_GuiRoot.AddFolderOf(kTree, current.empty() ? name : current + "/" + name);
    selection_.MarkEdited();
}

void CNodeList::StartRename()
{
    const TreeSelection selection = Selection();
    // Only folders can be renamed: id 0 with a non-empty path. Nodes and the root are skipped.
    if (!selection.any || selection.id != 0 || selection.folder.empty()) {
        return;
    }
    g_GuiRoot.OpenTextInput(kRenameCaption, LastComponent(selection.folder), 0);
    renaming_ = g_GuiRoot.dialogState == 2;
}

void CNodeList::FinishRename()
{
    // The flag drops first so that one answer is used once. The folder renamed is the one
    // highlighted now, checked again to be a folder.
    renaming_ = false;
    const TreeSelection selection = Selection();
    if (selection.any && selection.id == 0 && !selection.folder.empty()) {
        // The tree refuses an empty name and a brother's name.
        g_GuiRoot.RenameFolderOf(kTree, selection.folder, g_GuiRoot.TextInputResult());
    }
}

void CNodeList::DeleteSelected()
{
    const TreeSelection selection = Selection();
    if (!selection.any) {
        return;
    }
    // A node leaves the tree at once but leaves the scene only on Confirm.
    if (selection.id != 0) {
        pendingDeletes_.push_back(selection.id);
        g_GuiRoot.RemoveTreeItemOf(kTree, selection.name, selection.folder);
        return;
    }
    // Every node id under the folder is queued, so Confirm deletes all nodes inside it.
    g_GuiRoot.BeginWalkOf(kTree, selection.folder);
    std::string name, folder;
    int32_t id = 0;
    while (g_GuiRoot.NextEntryOf(kTree, name, folder, id)) {
        if (id != 0) {
            pendingDeletes_.push_back(id);
        }
    }
    g_GuiRoot.RemoveFolderOf(kTree, selection.folder);
}

void CNodeList::Confirm()
{
    open_ = false;
    renaming_ = false;
    // Each id is looked up again, so a node already gone is skipped. DeleteNode acts on the
    // selection, hence the Select before it.
    for (int32_t id : pendingDeletes_) {
        if (TNode* node = FindNodeById(scene_, id)) {
            selection_.Select(node, nullptr);
            selection_.DeleteNode();
        }
    }
    pendingDeletes_.clear();
    // The selection is cleared first, so a deleted node or a highlighted folder leaves nothing
    // selected.
    selection_.Select(nullptr, nullptr);
    const TreeSelection highlighted = Selection();
    if (highlighted.any && highlighted.id != 0) {
        if (TNode* node = FindNodeById(scene_, highlighted.id)) {
            selection_.Select(node, nullptr);
        }
    }
    g_GuiRoot.ShowWidget(kWindow, false);
    // The folders are rebuilt after the deletions, so removed nodes are no longer found when paths
    // are assigned.
    RebuildFolders();
    selection_.MarkEdited();
}

void CNodeList::RebuildFolders()
{
    // The folder list is rebuilt from nothing in the tree's walk order. A node's entry sets its
    // tree path to the folder it now sits in, which is how moves between folders reach the scene.
    scene_.folders.clear();
    g_GuiRoot.BeginWalkOf(kTree, "");
    std::string name, folderPath;
    int32_t id = 0;
    while (g_GuiRoot.NextEntryOf(kTree, name, folderPath, id)) {
        if (id != 0) {
            if (TNode* node = FindNodeById(scene_, id)) {
                node->SetTreePath(folderPath.c_str());
            }
            continue;
        }
        bool listed = false;
        for (const TSceneFolder& folder : scene_.folders) {
            listed = listed || folderPath == folder.path;
        }
        // A folder path met twice is added once.
        if (!listed) {
            TSceneFolder folder;
            scene::CopyText(folder.path, folderPath.c_str());
            // Only the expanded state is kept from the tree.
            folder.state = g_GuiRoot.IsExpandedOf(kTree, folderPath) ? kExpanded : 0;
            scene_.folders.push_back(folder);
        }
    }
}
