// The node list dialog: the scene as a tree of folders and nodes, folders made and renamed,
// deletes that wait for Ok and vanish on Cancel, the folders list rebuilt in tree order on Ok,
// the highlighted node selected, and nodes deleted some other way while the list is open
// leaving nothing behind that points at them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorBench.h"
#include "gui/GUI_EditBoxWin.h"
#include "scene/SceneText.h"

namespace {

using editortest::BenchNode;
using editortest::EditorBench;
using editortest::Journal;

using Names = std::vector<std::string>;

class NodeListTest : public EditorBench {
protected:
    void SetUp() override
    {
        EditorBench::SetUp();
        AddFolder("props", 1);
        AddFolder("props/small", 1);
        AddFolder("lights", 1);
        Add("Box", "Crate", {}, "props");
        Add("Box", "Barrel", {}, "props/small");
        Add("Lamp", "Lantern", {}, "lights");
        Add("Box", "Ground");
        Add("Director", "Boss", {}, "lights");
    }
    void AddFolder(const char* path, int state)
    {
        TSceneFolder folder;
        scene::CopyText(folder.path, path);
        folder.state = state;
        scene.folders.push_back(folder);
    }
    // The tree's entries in order: folders as "path/", nodes as "path: name".
    Names Tree()
    {
        Names entries;
        g_GuiRoot.BeginWalkOf(CNodeList::kTree, "");
        std::string name, folder;
        int32_t id = 0;
        while (g_GuiRoot.NextEntryOf(CNodeList::kTree, name, folder, id)) {
            entries.push_back(id != 0 ? folder + ": " + name : folder + "/");
        }
        return entries;
    }
    Names Folders() const
    {
        Names paths;
        for (const TSceneFolder& folder : scene.folders) {
            paths.push_back(folder.path);
        }
        return paths;
    }
    TNode* Named(const char* name) const { return scene.FindNodeByName(name); }
};

TEST_F(NodeListTest, OpeningShowsEveryFolderAndNodeAndItsButtonsWork)
{
    ClickOn(CSceneEditor::kNodeList);
    ASSERT_TRUE(g_GuiRoot.IsVisibleOf(CNodeList::kWindow));
    EXPECT_TRUE(editor->NodeList().IsOpen());
    EXPECT_EQ(Tree(), (Names{"lights/", "lights: Boss", "lights: Lantern", "props/", "props/small/",
                             "props/small: Barrel", "props: Crate", ": Ground"}));
    ClickOn(CNodeList::kCancel);
    EXPECT_FALSE(g_GuiRoot.IsVisibleOf(CNodeList::kWindow));
    Keys({DIK_LCONTROL, DIK_A});
    EXPECT_TRUE(g_GuiRoot.IsVisibleOf(CNodeList::kWindow)) << "Ctrl+A opens it too";
}

TEST_F(NodeListTest, DeletedFolderNodesGoOnlyWhenTheListIsConfirmed)
{
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "Ok" : "Cancel");
        editor->OpenNodeList();
        ClickTreeRow("props");
        ClickOn(CNodeList::kDeleteFolder);
        ClickTreeRow("", "Ground");
        ClickOn(CNodeList::kDeleteFolder);
        EXPECT_EQ(Tree(), (Names{"lights/", "lights: Boss", "lights: Lantern"}));
        EXPECT_EQ(editor->NodeList().PendingDeletes().size(), 3u);
        EXPECT_EQ(ObjectNames(), (Names{"Crate", "Barrel", "Lantern", "Ground"})) << "nothing before Ok";
        ClickOn(confirm ? CNodeList::kConfirm : CNodeList::kCancel);
    }
    EXPECT_EQ(ObjectNames(), (Names{"Lantern"}));
    EXPECT_EQ(Journal(), (Names{"release Barrel", "release Crate", "release Ground"})) << "in tree order";
    EXPECT_EQ(Folders(), (Names{"lights"}));
}

TEST_F(NodeListTest, OkListsEachFolderOnceInTreeOrderAndSelectsTheHighlightedNode)
{
    AddFolder("props", 1);  // twice, and out of order
    AddFolder("zoo", 1);
    Named("Ground")->SetTreePath("attic/old");  // a folder the list has not got
    editor->OpenNodeList();
    ClickTreeRow("props/small");
    ClickOn(CNodeList::kNewFolder);
    ClickTreeRow("lights", "Lantern");
    ClickOn(CNodeList::kNewFolder);
    EXPECT_EQ(scene.folderIndex, 2);
    ClickTreeRow("lights", "Boss");
    ClickOn(CNodeList::kConfirm);
    EXPECT_EQ(Folders(), (Names{"attic", "attic/old", "lights", "lights/folder1", "props", "props/small",
                                "props/small/folder0", "zoo"}));
    EXPECT_EQ(scene.folders[0].state, 0);
    EXPECT_EQ(scene.folders[2].state, 1);
    EXPECT_EQ(scene.selectedNode, Named("Boss"));
    EXPECT_STREQ(Named("Ground")->GetTreePath(), "attic/old");
    EXPECT_STREQ(Named("Barrel")->GetTreePath(), "props/small");
}

TEST_F(NodeListTest, ARenamedFolderTakesItsNodesAlongOnOk)
{
    editor->OpenNodeList();
    ClickTreeRow("props/small");
    ClickOn(CNodeList::kRenameFolder);
    ASSERT_TRUE(g_GuiRoot.IsVisibleOf(GUI_EditBoxWin::kName));
    EXPECT_EQ(g_GuiRoot.GetTextOf(GUI_EditBoxWin::kName), "Rename Folder");
    EXPECT_EQ(g_GuiRoot.GetTextOf(GUI_EditBoxWin::kEditBox), "small");
    TypeInto(GUI_EditBoxWin::kEditBox, "tiny");
    ClickOn(GUI_EditBoxWin::kOk);
    EXPECT_EQ(Tree()[4], "props/tiny/");

    // A brother's name is refused.
    ClickTreeRow("props");
    ClickOn(CNodeList::kRenameFolder);
    TypeInto(GUI_EditBoxWin::kEditBox, "lights");
    ClickOn(GUI_EditBoxWin::kOk);
    EXPECT_EQ(Tree()[3], "props/");
    // After a cancelled rename the text dialog's next answer is somebody else's.
    ClickTreeRow("props/tiny");
    ClickOn(CNodeList::kRenameFolder);
    ClickOn(GUI_EditBoxWin::kCancel);
    g_GuiRoot.OpenTextInput("Something else", "elsewhere", 0);
    ClickOn(GUI_EditBoxWin::kOk);
    EXPECT_EQ(Tree()[4], "props/tiny/");

    ClickOn(CNodeList::kConfirm);
    EXPECT_STREQ(Named("Barrel")->GetTreePath(), "props/tiny");
    EXPECT_EQ(Folders(), (Names{"lights", "props", "props/tiny"}));
}

TEST_F(NodeListTest, ANodeDeletedElsewhereWhileTheListHoldsItLeavesNothingDangling)
{
    BenchNode* crate = static_cast<BenchNode*>(Named("Crate"));
    editor->OpenNodeList();
    ClickTreeRow("props", "Crate");
    EXPECT_EQ(editor->NodeList().HighlightedNode(), crate);
    // The node editor deletes it while the list still shows it.
    editor->Select(crate, nullptr);
    ClickOn(CSceneEditor::kDeleteNode);
    EXPECT_EQ(editor->NodeList().HighlightedNode(), nullptr);
    // Deleted in the list too, with its folder, and the list confirmed.
    ClickTreeRow("props", "Crate");
    ClickOn(CNodeList::kDeleteFolder);
    ClickTreeRow("props");
    ClickOn(CNodeList::kDeleteFolder);
    ClickOn(CNodeList::kConfirm);
    EXPECT_EQ(ObjectNames(), (Names{"Lantern", "Ground"}));
    EXPECT_EQ(Journal(), (Names{"release Crate", "release Barrel"})) << "each released once";

    // The other way round: deleted in the list first, then by the node editor, then Ok.
    editor->OpenNodeList();
    ClickTreeRow("", "Ground");
    ClickOn(CNodeList::kDeleteFolder);
    editor->Select(Named("Ground"), nullptr);
    Keys({DIK_DELETE});
    ClickOn(CNodeList::kConfirm);
    EXPECT_EQ(ObjectNames(), (Names{"Lantern"}));
    EXPECT_EQ(Journal().back(), "release Ground");
    EXPECT_EQ(Journal().size(), 3u);
}

TEST_F(NodeListTest, ClearingTheSceneClosesTheList)
{
    editor->OpenNodeList();
    ClickTreeRow("props");
    ClickOn(CNodeList::kDeleteFolder);
    scene.Clear();
    EXPECT_FALSE(editor->NodeList().IsOpen());
    EXPECT_TRUE(editor->NodeList().PendingDeletes().empty());
    EXPECT_FALSE(g_GuiRoot.IsVisibleOf(CNodeList::kWindow));
}

}  // namespace
