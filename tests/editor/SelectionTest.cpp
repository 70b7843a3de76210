// Selecting in the scene editor: what selection does to the node editor panel and to the node,
// names typed and confirmed (or left unconfirmed), modifiers added, chosen and deleted through
// the panel, copies and their names, the Shift-drag copy, deleting, picking in the 3D view, and
// the keys and commands that wait while the user types or a dialog is open.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EditorBench.h"
#include "editor/EditorNodes.h"
#include "gui/GUI_EditBoxWin.h"

namespace {

using editortest::BenchGfx;
using editortest::BenchNode;
using editortest::EditorBench;
using editortest::Journal;
using editortest::kFreeX;
using editortest::kFreeY;
using editortest::ScreenOf;

class SelectionTest : public EditorBench {
protected:
    // Reads a list's or combo's entries by index through g_GuiRoot.
    std::vector<std::string> Items(const char* list)
    {
        std::vector<std::string> items;
        for (int i = 0; i < g_GuiRoot.ItemCountOf(list); ++i) {
            items.push_back(g_GuiRoot.GetItemOf(list, i));
        }
        return items;
    }
    bool Shown(const char* panel) { return g_GuiRoot.IsVisibleOf(panel); }
    std::string Selected() const
    {
        // An empty selection shows as (nothing), so it fits the same string comparisons as node
        // names.
        return scene.selectedNode ? scene.selectedNode->GetName() : std::string("(nothing)");
    }
    // A Ctrl+left click at a screen point, after the picker's rest.
    void CtrlClick(const Vec2& at, int ctrl = DIK_LCONTROL)
    {
        // Waiting first lets the picker's rest pass, so a click right after an earlier pick is not
        // ignored. The press and the release take one frame each, and Idle then lets the editor
        // settle.
        Wait(1000);
        source.KeyChanged(ctrl, true, now);
        Frame(at.x, at.y, true);
        Frame(at.x, at.y, false);
        source.KeyChanged(ctrl, false, now);
        Idle();
    }
};

using Names = std::vector<std::string>;

// ---- selection and the node editor panel ----------------------------------------------------

TEST_F(SelectionTest, SelectingFillsTheNodeEditorAndShowsTheNodesPanelWithItsCursor)
{
    BenchNode* lamp = Add("Lamp", "Lantern", {1.0f, 2.0f, 3.0f});
    lamp->activeOnStartUp = false;
    lamp->glow = 0.25f;
    Attach(lamp, "Glint");
    BenchGfx* beam = Attach(lamp, "Beam");
    // The lamp starts inactive, with glow 0.25 and two modifiers, so each panel field below holds
    // a value that differs from a fresh node.
    editor->Select(lamp, nullptr);

    EXPECT_EQ(g_GuiRoot.GetTextOf("IDNE_NAME"), "Lantern");
    EXPECT_EQ(g_GuiRoot.GetValueOf("IDNE_Active"), 0);
    EXPECT_EQ(g_GuiRoot.GetValueOf("IDNE_Show"), 1);
    EXPECT_EQ(Items("IDNE_GFXSel"), (Names{"Modificators", "Glint", "Beam"})) << "what a lamp may carry";
    EXPECT_EQ(g_GuiRoot.GetSelectedOf("IDNE_GFXSel"), 0);
    EXPECT_EQ(Items("IDNE_GFXLIST"), (Names{"Beam", "Glint", "Lamp"})) << "modifiers last first, then the node";
    // Row 2 is the node itself, the last row after its two modifiers.
    EXPECT_EQ(g_GuiRoot.GetSelectedOf("IDNE_GFXLIST"), 2);
    EXPECT_TRUE(Shown("IDD_BenchLamp"));
    EXPECT_TRUE(lamp->selected);
    // glow is shown with four decimals.
    EXPECT_EQ(g_GuiRoot.GetTextOf(lampValues.properties[0].widgetName), "0.2500") << "the value container's rollout";
    EXPECT_TRUE(editor->Cursor().enabled);
    EXPECT_EQ(editor->Cursor().position, (Vec3{1.0f, 2.0f, 3.0f}));

    // Selecting the beam moves the list to row 0, since the beam was attached last.
    editor->Select(lamp, beam);
    EXPECT_EQ(g_GuiRoot.GetSelectedOf("IDNE_GFXLIST"), 0);
    EXPECT_EQ(scene.selectedGfx, beam);
    EXPECT_TRUE(beam->selected);
    EXPECT_FALSE(lamp->selected) << "the modifier is what is selected now";
    EXPECT_FALSE(editor->Cursor().enabled) << "the beam has no cursor";

    // A marker has a panel but no cursor; switching to it hides the lamp's panel and clears the
    // beam's selected flag.
    BenchNode* marker = Add("Marker", "Flag");
    editor->Select(marker, nullptr);
    EXPECT_FALSE(Shown("IDD_BenchLamp"));
    EXPECT_FALSE(beam->selected);
    EXPECT_TRUE(Shown("IDD_BenchMarker")) << "a node without a gizmo still shows its panel";
    EXPECT_FALSE(editor->Cursor().enabled);

    // With nothing selected, both lists are empty and every node panel is hidden.
    editor->Select(nullptr, nullptr);
    EXPECT_FALSE(Shown("IDD_BenchMarker"));
    EXPECT_EQ(Items("IDNE_GFXSel"), Names{});
    EXPECT_EQ(Items("IDNE_GFXLIST"), Names{});
    EXPECT_EQ(scene.selectedNode, nullptr);
}

TEST_F(SelectionTest, ANameIsTakenOnEnterOrOnLeavingTheNodeUnlessEmptyOrAnotherNodesName)
{
    BenchNode* box = Add("Box", "Crate");
    BenchNode* lamp = Add("Lamp", "Lantern");
    Add("Director", "Boss");
    struct Case {
        const char* typed;
        bool enter;  // else another node is selected
        const char* kept;
    };
    // The cases run in order on the same box, so each starts from the name the one before kept.
    // Barrel is taken, and lantern clashes with Lantern despite the letter case. BOSS clashes with
    // the controller Boss, and an empty name is refused. Chest is taken on leaving without Enter,
    // and chest is the box's own name in other letters, so it is taken.
    const Case cases[] = {
        {"Barrel", true, "Barrel"}, {"lantern", true, "Barrel"},  // another node's, whatever the case
        {"BOSS", false, "Barrel"},                                // a controller's
        {"", true, "Barrel"},       {"Chest", false, "Chest"},    // an unconfirmed name still counts
        {"chest", true, "chest"},                                 // its own name in other letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        editor->Select(box, nullptr);
        TypeInto("IDNE_NAME", c.typed);
        if (c.enter) {
            Keys({DIK_RETURN});
            EXPECT_EQ(g_GuiRoot.GetTextOf("IDNE_NAME"), c.kept) << "the box shows the name kept";
        } else {
            // Selecting another node is the other way a typed name is confirmed or refused.
            editor->Select(lamp, nullptr);
        }
        EXPECT_STREQ(box->GetName(), c.kept);
        EXPECT_STREQ(lamp->GetName(), "Lantern");
    }
}

TEST_F(SelectionTest, TheActiveAndShowBoxesToggleTheNodesStartUpFlags)
{
    BenchNode* box = Add("Box", "Crate");
    editor->Select(box, nullptr);
    // Each click on a box counts as one edit, so the three clicks below add three.
    const uint64_t edits = editor->EditCount();
    ClickOn("IDNE_Active");
    EXPECT_FALSE(box->activeOnStartUp);
    EXPECT_EQ(g_GuiRoot.GetValueOf("IDNE_Active"), 0);
    ClickOn("IDNE_Show");
    // Two clicks on Show turn it off and back on.
    ClickOn("IDNE_Show");
    EXPECT_TRUE(box->showOnStartUp);
    EXPECT_EQ(editor->EditCount(), edits + 3);
    editor->Select(nullptr, nullptr);
    // With no node selected the click has nothing to change, and the box stays unchecked.
    ClickOn("IDNE_Active");
    EXPECT_EQ(g_GuiRoot.GetValueOf("IDNE_Active"), 0) << "nothing selected: unchecked";
}

TEST_F(SelectionTest, ModifiersAreAddedOnceChosenInTheListAndDeleted)
{
    BenchNode* box = Add("Box", "Crate");
    editor->Select(box, nullptr);
    // Entry 0 is the Modificators heading, then Glint at 1 and Halo at 2, so choosing 2 adds a
    // Halo.
    ASSERT_EQ(Items("IDNE_GFXSel"), (Names{"Modificators", "Glint", "Halo"}));
    ChooseInCombo("IDNE_GFXSel", 2);
    ASSERT_EQ(box->modifiers.size(), 1u);
    EXPECT_EQ(scene.selectedGfx, box->modifiers[0]) << "the new modifier is selected";
    EXPECT_EQ(Items("IDNE_GFXLIST"), (Names{"Halo", "Box"}));
    ChooseInCombo("IDNE_GFXSel", 1);
    // After each choice the combo goes back to 0; choosing Halo again is refused because the box
    // already carries one.
    ChooseInCombo("IDNE_GFXSel", 2);
    EXPECT_EQ(Items("IDNE_GFXLIST"), (Names{"Glint", "Halo", "Box"})) << "a second Halo is refused";
    EXPECT_EQ(g_GuiRoot.GetSelectedOf("IDNE_GFXSel"), 0);

    // Rows: 0 Glint (the last), 1 Halo, 2 the box itself.
    ClickListRow("IDNE_GFXLIST", 1);
    // Row 1 is Halo, which is modifiers[0] because it was added first.
    EXPECT_EQ(scene.selectedGfx, box->modifiers[0]);
    ClickOn("IDNE_GFXDel");
    EXPECT_EQ(Items("IDNE_GFXLIST"), (Names{"Glint", "Box"}));
    EXPECT_EQ(scene.selectedGfx, nullptr);
    EXPECT_EQ(scene.selectedNode, box);
    EXPECT_EQ(Journal(), (Names{"release Halo of Crate"})) << "released once";
    ClickOn("IDNE_GFXDel");
    EXPECT_EQ(box->modifiers.size(), 1u) << "with no modifier selected nothing goes";
}

// ---- copy and delete ------------------------------------------------------------------------

TEST_F(SelectionTest, ACopyHasItsOwnModifiersAndTheFirstNameNoNodeHas)
{
    BenchNode* box = Add("Box", "Crate", {1.0f, 0.0f, 0.0f});
    box->glow = 0.75f;
    Attach(box, "Glint", 5);
    Attach(box, "Halo", 9);
    Add("Box", "box_2");       // in other letters, still taken
    Add("Director", "Box_3");  // a controller's name is taken too
    Keys({DIK_LCONTROL, DIK_W});
    editor->Select(box, nullptr);
    ClickOn("IDCP_CopyNode");
    // Since box_2 and Box_3 are both taken, the copy is named Box_4 and is appended to the
    // objects.
    ASSERT_EQ(ObjectNames(), (Names{"Crate", "box_2", "Box_4"}));
    auto* copy = static_cast<BenchNode*>(scene.Objects().back());
    EXPECT_EQ(scene.selectedNode, copy);
    EXPECT_EQ(copy->position, box->position);
    EXPECT_EQ(copy->glow, 0.75f);
    ASSERT_EQ(copy->modifiers.size(), 2u);
    // Each modifier is a new object owned by the copy, with the same type and setting as the one
    // it copies.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy->modifiers[i], box->modifiers[i]);
        EXPECT_EQ(copy->modifiers[i]->owner, copy);
        EXPECT_STREQ(copy->modifiers[i]->GetDesc()->GetTypeName(), box->modifiers[i]->GetDesc()->GetTypeName());
        EXPECT_EQ(static_cast<BenchGfx*>(copy->modifiers[i])->setting,
                  static_cast<BenchGfx*>(box->modifiers[i])->setting);
    }
    EXPECT_EQ(editor->TransformMode(), 1) << "the copy command goes to move mode";

    BenchNode* marker = Add("Marker", "Flag");
    editor->Select(marker, nullptr);
    ClickOn("IDCP_CopyNode");
    BenchNode* director = static_cast<BenchNode*>(scene.Controllers().front());
    editor->Select(director, nullptr);
    ClickOn("IDCP_CopyNode");
    EXPECT_EQ(scene.Objects().size(), 4u) << "markers cannot be copied, controllers are not";
    EXPECT_EQ(scene.Controllers().size(), 1u);
}

TEST_F(SelectionTest, ShiftDraggingAHandleMakesExactlyOneCopyAndMovesIt)
{
    BenchNode* box = Add("Box", "Crate");
    Add("Lamp", "Lantern");
    editor->Select(box, nullptr);
    for (int shift : {DIK_LSHIFT, DIK_RSHIFT}) {
        SCOPED_TRACE(shift == DIK_LSHIFT ? "left Shift" : "right Shift");
        Idle();
        const size_t before = scene.Objects().size();
        // On the second pass the selected node is the first pass's copy, so that copy is the one
        // copied and dragged.
        TNode* original = scene.selectedNode;
        const Vec3 from = original->position;
        // 0.8 of the cursor size along x lies on the cursor's x handle, projected to the screen
        // through the current view.
        const Vec2 handle = ScreenOf(from + Vec3{0.8f * editor->Cursor().size, 0.0f, 0.0f}, view);
        // A frame without the button first puts the mouse over the handle, before Shift and the
        // press.
        Frame(handle.x, handle.y, false);
        source.KeyChanged(shift, true, now);
        Frame(handle.x, handle.y, true);
        // Six held frames move right in steps of 0.01; the copy must be made once, not once per
        // frame.
        for (int step = 1; step <= 6; ++step) {
            Frame(handle.x + 0.01f * float(step), handle.y, true);
        }
        Frame(handle.x + 0.06f, handle.y, false);
        source.KeyChanged(shift, false, now);
        ASSERT_EQ(scene.Objects().size(), before + 1);
        TNode* copy = scene.Objects().back();
        // With before objects, the copy is Box_<before> and the next free name is one higher. On
        // the first pass, 2 objects give a copy named Box_2 and a next free name of Box_3.
        EXPECT_EQ(FreeNodeName(scene, "Box"), "Box_" + std::to_string(before + 1));
        EXPECT_STREQ(copy->GetName(), ("Box_" + std::to_string(before)).c_str());
        EXPECT_EQ(scene.selectedNode, copy) << "the drag goes on with the copy";
        EXPECT_EQ(original->position, from) << "the original stays";
        // The drag of 0.06 screen units moves the copy more than 0.3 along x in this view.
        EXPECT_GT(copy->position.x, from.x + 0.3f);
        // Away from the handle the latch opens for the next drag.
        Frame(kFreeX, 0.1f, false);
        EXPECT_FALSE(editor->CopyLatched());
    }
}

TEST_F(SelectionTest, DeletingReleasesTheModifiersThenTheNodeOnceByButtonOrKeyButNotWhileTyping)
{
    BenchNode* box = Add("Box", "Crate");
    Attach(box, "Glint");
    Attach(box, "Halo");
    BenchNode* lamp = Add("Lamp", "Lantern");
    editor->Select(box, nullptr);
    ClickOn("IDCP_DelNode");
    // Modifiers are released in attach order, before the node itself.
    EXPECT_EQ(Journal(), (Names{"release Glint of Crate", "release Halo of Crate", "release Crate"}));
    EXPECT_EQ(ObjectNames(), (Names{"Lantern"}));
    EXPECT_EQ(scene.selectedNode, nullptr);

    editor->Select(lamp, nullptr);
    ClickOn("IDNE_NAME");
    // Clicking the name box gives it the keys, so Delete goes to the text and not to the scene.
    Keys({DIK_DELETE});
    EXPECT_EQ(ObjectNames(), (Names{"Lantern"})) << "Delete while an edit box has the keys";
    Keys({DIK_RETURN});  // the name box lets the keys go
    // An open text dialog holds back both the Delete key and the delete button.
    g_GuiRoot.OpenTextInput("Question", "", 0);
    Keys({DIK_DELETE});
    ClickOn("IDCP_DelNode");
    EXPECT_EQ(ObjectNames(), (Names{"Lantern"})) << "editor commands wait for the text dialog";
    ClickOn(GUI_EditBoxWin::kCancel);
    // A frame with the mouse on free space runs after the dialog closes and before the last
    // Delete.
    Frame(kFreeX, kFreeY, false);
    Keys({DIK_DELETE});
    EXPECT_EQ(ObjectNames(), Names{});
    EXPECT_EQ(Journal().back(), "release Lantern");
}

// ---- picking --------------------------------------------------------------------------------

TEST_F(SelectionTest, CtrlClicksOnOneSpotGoRoundOverlappingNodesNearestFirst)
{
    // The camera at z = -10 looks toward the origin, so a box with a larger z is farther away.
    SetView(editortest::LookFrom({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}));
    Add("Box", "Middle", {0.0f, 0.0f, 2.0f});
    Add("Box", "Far", {0.0f, 0.0f, 6.0f});
    Add("Box", "Near", {0.0f, 0.0f, -3.0f});
    BenchNode* hidden = Add("Box", "Hidden", {0.0f, 0.0f, 0.0f});
    hidden->visible = false;
    Add("Box", "Behind", {0.0f, 0.0f, -12.0f});
    Add("Director", "Boss");
    // Every object gets the same bounds: 1 at indices 0, 2 and 4, and -1 at indices 1, 3 and 5.
    for (TNode* node : scene.Objects()) {
        std::fill(std::begin(node->bounds), std::end(node->bounds), 1.0f);
        node->bounds[1] = node->bounds[3] = node->bounds[5] = -1.0f;
    }
    // Inside every box, away from the cursor's handles at the middle of the screen.
    const Vec2 spot{0.47f, 0.53f};
    struct Step {
        Vec2 at;
        int ctrl;
        const char* selected;
    };
    // Near, Middle and Far are the three candidates. Hidden is invisible, Behind lies behind the
    // camera at z = -12, and the Director is not among the objects. Repeated clicks go through the
    // candidates nearest first and wrap back to Near.
    const Step steps[] = {
        {spot, DIK_LCONTROL, "Near"},
        {{0.473f, 0.527f}, DIK_RCONTROL, "Middle"},  // within a hundredth: the same spot
        {spot, DIK_LCONTROL, "Far"},
        {spot, DIK_LCONTROL, "Near"},
        {{0.65f, 0.2f}, DIK_LCONTROL, "(nothing)"},  // empty space
        {spot, DIK_LCONTROL, "Near"},                // a new spot: the nearest again
    };
    for (const Step& step : steps) {
        CtrlClick(step.at, step.ctrl);
        EXPECT_EQ(Selected(), step.selected);
        // The picker holds three candidates while a spot is hit and none after a click on empty
        // space.
        EXPECT_EQ(editor->Picker().Count(), std::string(step.selected) == "(nothing)" ? 0 : 3);
    }
    Frame(spot.x, spot.y, true);
    EXPECT_EQ(Selected(), "Near") << "without Ctrl a click picks nothing";
    Frame(spot.x, spot.y, false);
}

TEST_F(SelectionTest, AHeldCtrlClickPicksOnceAndAgainOnlyAfterTheRest)
{
    SetView(editortest::LookFrom({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}));
    Add("Box", "Near", {0.0f, 0.0f, -3.0f});
    Add("Box", "Far", {0.0f, 0.0f, 3.0f});
    // Waiting 1000 first lets any earlier rest run out, so the first held frame picks.
    Wait(1000);
    source.KeyChanged(DIK_LCONTROL, true, now);
    std::vector<std::string> picks;
    // 30 frames of 16 ms with the button held: picks at 0 ms, then once 200 ms have passed.
    for (int frame = 0; frame < 30; ++frame) {
        Frame(0.47f, 0.53f, true);
        // Only changes of selection are recorded, so a frame that picks nothing new adds nothing.
        if (picks.empty() || picks.back() != Selected()) {
            picks.push_back(Selected());
        }
    }
    source.KeyChanged(DIK_LCONTROL, false, now);
    Frame(0.47f, 0.53f, false);
    // The 30 frames last about 480 ms. The held button picks at the start and after each 200 ms
    // rest, giving three picks that wrap from Far back to Near.
    EXPECT_EQ(picks, (Names{"Near", "Far", "Near"}));
}

TEST_F(SelectionTest, TheCursorFollowsOnlyObjectsThatHaveOne)
{
    BenchNode* marker = Add("Marker", "Flag", {4.0f, 0.0f, 0.0f});
    editor->Select(marker, nullptr);
    // Ctrl+Q is a mode key, and for a marker it must leave the cursor off.
    Keys({DIK_LCONTROL, DIK_Q});
    EXPECT_FALSE(editor->Cursor().enabled) << "the mode keys do not give a node a cursor it has not got";
    editor->Cursor().position = {9.0f, 9.0f, 9.0f};
    Idle(2);
    // follows stays 0 and the marker keeps its position, even though the cursor moved to 9, 9, 9.
    EXPECT_EQ(marker->follows, 0);
    EXPECT_EQ(marker->position, (Vec3{4.0f, 0.0f, 0.0f}));

    BenchNode* box = Add("Box", "Crate", {1.0f, 0.0f, 0.0f});
    editor->Select(box, nullptr);
    const uint64_t edits = editor->EditCount();
    Idle();
    // Selecting the box makes it follow the cursor, which starts at the box's own position, so
    // following alone adds no edit.
    EXPECT_GT(box->follows, 0);
    EXPECT_EQ(editor->EditCount(), edits) << "following an unmoved cursor is no edit";
    editor->Cursor().position = {2.0f, 0.0f, 0.0f};
    Idle();
    // Moving the cursor to x = 2 moves the box there on the next idle and counts as exactly one
    // edit.
    EXPECT_EQ(box->position, (Vec3{2.0f, 0.0f, 0.0f}));
    EXPECT_EQ(editor->EditCount(), edits + 1);
}

}  // namespace
