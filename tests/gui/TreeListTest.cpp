// The folder tree list: folders and items kept sorted, walks in row order, renames and removals
// with the selection following, presses on rows and folder marks, and drags with Left Shift
// held, driven through the GUI root.

#include <vector>

#include "WidgetTable.h"
#include "app/CInput.h"
#include "gui/GUI_ScrollBar.h"
#include "gui/GUI_TreeList.h"
#include "platform/InputSource.h"
#include "platform/KeyCodes.h"
#include "platform/UiServices.h"

namespace {

using widgettest::WidgetTable;

// The list 0.3 high shows 9 rows from 0.1 down; rows are 0.03 high, folder marks 0.0225 wide
// a level.
constexpr TGuiRect kTree{0.1f, 0.1f, 0.4f, 0.3f};
// Three quarters of the 0.03 row height, so 0.0225 a level; a press at kTree.x + kIndent / 2 lands
// in the middle of a top-level folder's mark.
constexpr float kIndent = 0.03f * 0.75f;

// Middle of a row, counted from the top of the list: row 2 is at 0.1 + 2.5 * 0.03 = 0.175. Row 8
// gives 0.355, still inside the list but below any rows these tests make.
float RowY(int row) { return kTree.y + (float(row) + 0.5f) * 0.03f; }

class TreeListTest : public WidgetTable {
protected:
    // The scripted source feeds g_Input, which HoldShift reads; the tree goes on the window the
    // base's SetUp made and reports through g_GuiCommand.
    void SetUp() override
    {
        WidgetTable::SetUp();
        platform::SetInputSource(&source_);
        platform::SetUiServices(&ui_);
        ASSERT_TRUE(g_Input.Initialize(false));
        tree = Put<GUI_TreeList>("Nodes", kTree);
    }
    // Undoes SetUp in reverse: g_Input is released before its source and services are taken away,
    // then the base empties the root.
    void TearDown() override
    {
        g_Input.Release();
        platform::SetInputSource(nullptr);
        platform::SetUiServices(nullptr);
        WidgetTable::TearDown();
    }
    // The key change is read into g_Input at once, so the next frame already sees Left Shift up or
    // down.
    void HoldShift(bool down)
    {
        source_.KeyChanged(DIK_LSHIFT, down);
        g_Input.ReadKeyboard();
    }
    // Every entry of a walk from `path` as "folder/name=id", a folder as "folder/".
    std::vector<std::string> Walk(const std::string& path = "")
    {
        std::vector<std::string> entries;
        tree->BeginWalk(path);
        std::string itemName, folderPath;
        int32_t id = 0;
        while (tree->NextEntry(itemName, folderPath, id)) {
            // A folder comes back with an empty item name, so folder "A" gives "A/" and an item at
            // the top gives "/top=2".
            entries.push_back(folderPath + "/" + (itemName.empty() ? "" : itemName + "=" + std::to_string(id)));
        }
        return entries;
    }
    // A selected folder has an empty item name and shows as "Folder/"; "none" when
    // GetTreeSelection finds nothing selected.
    std::string Selection() const
    {
        std::string itemName, folderPath;
        int32_t id = 0;
        if (!tree->GetTreeSelection(itemName, folderPath, id)) {
            return "none";
        }
        return folderPath + "/" + itemName;
    }

    GUI_TreeList* tree = nullptr;

private:
    platform::ScriptedInputSource source_;
    platform::HeadlessUiServices ui_;
};

// Names compare byte by byte, so "Lamp" < "la" < "lamp". At each level folders come before items,
// and a backslash in a path separates folders as a slash does.
TEST_F(TreeListTest, FoldersAndItemsStaySortedByBytesAndWalkInRowOrder)
{
    tree->AddTreeItem("", "lamp", 1);
    tree->AddTreeItem("Props\\Chairs", "stool", 2);
    tree->AddTreeItem("Props", "barrel", 3);
    // The extreme ids check that ids come back whole.
    tree->AddTreeItem("", "Lamp", INT32_MIN);
    tree->AddTreeItem("", "la", INT32_MAX);
    tree->AddFolder("Lights/Spot");
    tree->AddFolder("Props/Chairs");
    EXPECT_EQ(Walk(),
              (std::vector<std::string>{"Lights/", "Lights/Spot/", "Props/", "Props/Chairs/", "Props/Chairs/stool=2",
                                        "Props/barrel=3", "/Lamp=" + std::to_string(INT32_MIN),
                                        "/la=" + std::to_string(INT32_MAX), "/lamp=1"}))
        << "upper case first, a name before the names it begins; ids whole";
    EXPECT_EQ(Walk("Props"), (std::vector<std::string>{"Props/Chairs/", "Props/Chairs/stool=2", "Props/barrel=3"}));
    // A walk from a folder that does not exist yields nothing.
    EXPECT_TRUE(Walk("Nowhere").empty());

    // Folders start closed: only the two folders and the three top items show.
    EXPECT_EQ(tree->Rows().size(), 5u);
    // Opening Props adds two rows, Chairs and barrel; Chairs stays closed, so stool stays hidden.
    tree->SetExpanded("Props", 1);
    EXPECT_TRUE(tree->IsExpanded("Props"));
    EXPECT_EQ(tree->Rows().size(), 7u);
    EXPECT_FALSE(tree->IsExpanded("Nowhere"));
}

TEST_F(TreeListTest, FolderNamesRefuseSeparatorsAndTakenNamesAndARenameResortsWithTheSelection)
{
    tree->AddFolder("B/Inner");
    tree->AddFolder("C");
    tree->AddTreeItem("B/Inner", "node", 5);
    tree->SetExpanded("B", 1);
    tree->SetExpanded("B/Inner", 1);
    // Rows are 0 B, 1 B/Inner, 2 node, 3 C, so the press picks node.
    Click(0.3f, RowY(2));
    ASSERT_EQ(Selection(), "B/Inner/node");
    struct Case {
        std::string path, newName;
        bool renamed;
    };
    // Refused: an empty name, either separator, a name C already has, a folder that does not
    // exist, and the root. Only B to D goes through, and each refused case leaves the tree as it
    // was.
    const Case cases[] = {
        {"B", "", false},        {"B", "x/y", false}, {"B", "x\\y", false}, {"B", "C", false},
        {"Nowhere", "D", false}, {"", "Root", false}, {"B", "D", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tree->RenameFolder(c.path, c.newName), c.renamed) << c.path << " -> " << c.newName;
    }
    // D sorts after C, and the selection and Inner's open state move with the rename.
    EXPECT_EQ(Walk(), (std::vector<std::string>{"C/", "D/", "D/Inner/", "D/Inner/node=5"}));
    EXPECT_EQ(Selection(), "D/Inner/node");
    EXPECT_TRUE(tree->IsExpanded("D/Inner"));
}

TEST_F(TreeListTest, RemovingWhatIsSelectedClearsTheSelection)
{
    struct Case {
        const char* what;
        bool removeFolder;
        std::string path, itemName;
        std::string selection;
    };
    const Case cases[] = {
        {"the selected item", false, "F", "b", "none"},      {"another item of its folder", false, "F", "a", "F/b"},
        {"the folder holding it", true, "F", "", "none"},    {"another folder", true, "G", "", "F/b"},
        {"nothing that exists", true, "Nowhere", "", "F/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty tree; the lines after the loop check that ClearItems also
        // drops the selection.
        tree->ClearItems();
        tree->AddTreeItem("F", "a", 1);
        tree->AddTreeItem("F", "b", 2);
        tree->AddFolder("G");
        tree->SetExpanded("F", 1);
        // Rows are 0 F, 1 F/a, 2 F/b, 3 G, so the press picks b.
        Click(0.3f, RowY(2));
        ASSERT_EQ(Selection(), "F/b");
        if (c.removeFolder) {
            tree->RemoveFolder(c.path);
        } else {
            tree->RemoveTreeItem(c.itemName, c.path);
        }
        EXPECT_EQ(Selection(), c.selection);
    }
    tree->ClearItems();
    EXPECT_EQ(Selection(), "none");
    EXPECT_TRUE(Walk().empty());
}

TEST_F(TreeListTest, APressPicksARowOrOpensAFolderByItsMarkAndADoubleClickRaisesKind11)
{
    tree->AddFolder("Folder");
    tree->AddTreeItem("Folder", "inside", 1);
    tree->AddTreeItem("", "top", 2);
    struct Press {
        float x;
        int row;
        std::string events;
        std::string selection;
        size_t rows;
    };
    // Rows are 0 Folder and 1 top while Folder is closed. A first pick raises kind 9 on the press,
    // and picking the selected row again raises nothing. A press on Folder's mark selects and
    // opens it (3 rows), and a second press on the mark closes it silently. A press below the rows
    // picks the last row, top.
    const Press presses[] = {
        {0.3f, 1, "Nodes 9|", "/top", 2},
        {0.3f, 1, "|", "/top", 2},
        {kTree.x + kIndent / 2.0f, 0, "Nodes 9|", "Folder/", 3},
        {kTree.x + kIndent / 2.0f, 0, "|", "Folder/", 2},
        {0.3f, 0, "|", "Folder/", 2},
        {0.3f, 7, "Nodes 9|", "/top", 2},
    };
    for (const Press& p : presses) {
        EXPECT_EQ(Click(p.x, RowY(p.row)), p.events) << "row " << p.row;
        EXPECT_EQ(Selection(), p.selection);
        EXPECT_EQ(tree->Rows().size(), p.rows);
        // The tree holds no capture once a click is over.
        EXPECT_EQ(g_GuiRoot.capture, nullptr);
    }
    // The jump keeps this press from pairing with the last click. The second press comes 32 ms
    // after the first, on the same spot, so it is a double click.
    now += 1000;
    Frame(0.3f, RowY(0), true);
    Frame(0.3f, RowY(0), false);
    EXPECT_EQ(Frame(0.3f, RowY(0), true), "Nodes 11");
    Frame(0.3f, RowY(0), false);
    EXPECT_EQ(g_GuiRoot.capture, nullptr);

    // The wheel moves the pick a row.
    tree->SetFocus(true);
    EXPECT_EQ(Frame(0.9f, 0.9f, false, -120.0f), "Nodes 9");
    EXPECT_EQ(Selection(), "/top");

    tree->ClearItems();
    EXPECT_EQ(Click(0.3f, RowY(0)), "|") << "an empty tree raises nothing";
    EXPECT_EQ(Selection(), "none");
}

TEST_F(TreeListTest, ADragWithShiftMovesTheRowIntoTheFolderLetGoOverButNeverAFolderIntoItself)
{
    struct Case {
        const char* what;
        int from;
        float toX, toY;
        std::vector<std::string> walk;
    };
    // Rows: 0 A, 1 A/Inner, 2 A/a, 3 B, 4 top.
    const std::vector<std::string> unchanged{"A/", "A/Inner/", "A/a=1", "B/", "/top=2"};
    // Below the rows means the top level. A folder dropped on another goes inside it with its
    // contents. A folder on itself or its child, or a drop outside, leaves the walk unchanged.
    const Case cases[] = {
        {"an item onto a folder", 4, 0.3f, RowY(3), {"A/", "A/Inner/", "A/a=1", "B/", "B/top=2"}},
        {"an item below the rows goes to the top", 2, 0.3f, RowY(8), {"A/", "A/Inner/", "B/", "/a=1", "/top=2"}},
        {"a folder onto another", 3, 0.3f, RowY(1), {"A/", "A/Inner/", "A/Inner/B/", "A/a=1", "/top=2"}},
        {"a folder onto itself", 0, 0.3f, RowY(0), unchanged},
        {"a folder into its own child", 0, 0.3f, RowY(1), unchanged},
        {"let go outside the list", 4, 0.8f, 0.8f, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree->ClearItems();
        tree->AddFolder("A/Inner");
        tree->AddFolder("B");
        tree->AddTreeItem("A", "a", 1);
        tree->AddTreeItem("", "top", 2);
        tree->SetExpanded("A", 1);
        // Shift must be down on the press frame to start the drag; letting it go before the drop
        // does not end the drag.
        HoldShift(true);
        // Keeps this case's press from pairing with the last case's.
        now += 1000;
        Frame(0.3f, RowY(c.from), true);
        EXPECT_TRUE(tree->IsDragging());
        HoldShift(false);
        // The button stays held as the pointer reaches the target, and the release on the next
        // frame drops there.
        Frame(c.toX, c.toY, true);
        Frame(c.toX, c.toY, false);
        EXPECT_FALSE(tree->IsDragging());
        EXPECT_EQ(g_GuiRoot.capture, nullptr);
        EXPECT_EQ(Walk(), c.walk);
    }
}

}  // namespace
