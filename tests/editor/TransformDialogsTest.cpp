// The transform commands and dialogs as a user meets them: the mode buttons and Ctrl+Q, W, E
// (either Ctrl key), right clicks and F11 opening the dialogs, values that stay put until
// something is typed, typed values and offsets reaching the selected node, a dialog following
// a drag of the cursor, Cancel going back to the opening values, the scale floor, and the
// rotate dialog giving back any rotation it shows.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "EditorBench.h"
#include "editor/FieldText.h"
#include "gui/GUI_EditBox.h"
#include "math/Scalar.h"

namespace {

using editortest::BenchNode;
using editortest::EditorBench;
using editortest::ScreenOf;

// Text and Open read a widget's text and visibility by name from g_GuiRoot, so each check is made
// on what the user would see rather than on dialog internals.
class TransformDialogsTest : public EditorBench {
protected:
    std::string Text(const char* widget) { return g_GuiRoot.GetTextOf(widget); }
    bool Open(const char* window) { return g_GuiRoot.IsVisibleOf(window); }
    // Enter in a field: a click gives it the focus, the key reports.
    void EnterIn(const char* field)
    {
        ClickOn(field);
        Keys({DIK_RETURN});
    }
};

TEST_F(TransformDialogsTest, TheModeButtonsAndCtrlKeysPickOneModeAndShowItsButtonPressed)
{
    // The cases run in order on one editor and each starts from the mode the one before left, so
    // "E alone is no command" expects 2 because the right Ctrl+W before it chose Rotate.
    struct Case {
        const char* what;
        int key;   // with a Ctrl key; 0: a click on the button
        int ctrl;  // which Ctrl key, 0 for none
        const char* button;
        int mode;
    };
    const Case cases[] = {
        {"a click on Rotate", 0, 0, "IDCP_Rotate", 2},
        {"left Ctrl+E", DIK_E, DIK_LCONTROL, nullptr, 3},
        {"right Ctrl+Q", DIK_Q, DIK_RCONTROL, nullptr, 1},
        {"right Ctrl+W", DIK_W, DIK_RCONTROL, nullptr, 2},
        {"E alone is no command", DIK_E, 0, nullptr, 2},
        {"a click on Scale", 0, 0, "IDCP_Scale", 3},
        {"a click on Scale again keeps it pressed", 0, 0, "IDCP_Scale", 3},
        {"a click on Move", 0, 0, "IDCP_Move", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case with a button is a click, one with a Ctrl key is a chord of that key and the
        // letter, and any other is the bare key.
        if (c.button) {
            ClickOn(c.button);
        } else if (c.ctrl) {
            Keys({c.ctrl, c.key});
        } else {
            Keys({c.key});
        }
        EXPECT_EQ(editor->TransformMode(), c.mode);
        // The cursor counts modes from zero while TransformMode counts from one, so Rotate is 2 in
        // the editor and 1 on the cursor.
        EXPECT_EQ(editor->Cursor().Mode(), c.mode - 1);
        // Only the button at index mode minus one may read 1: with mode 3 the three buttons must
        // read 0, 0, 1.
        for (int m = 1; m <= 3; ++m) {
            EXPECT_EQ(g_GuiRoot.GetValueOf(CTransformDialogs::kButtons[m - 1]), m == c.mode ? 1 : 0)
                << CTransformDialogs::kButtons[m - 1];
        }
    }
}

TEST_F(TransformDialogsTest, TheMoveDialogMovesNothingUntilTypedInAndCancelGoesBackToTheOpening)
{
    // X has five decimals so its field must show them all, while y and z are short enough for two.
    BenchNode* box = Add("Box", "Crate", {1.23456f, -2.5f, 0.1f});
    editor->Select(box, nullptr);
    // With true the click on the mode button opens its dialog, as the assert below requires.
    ClickOn("IDCP_Move", true);
    ASSERT_TRUE(Open("IDD_NODEMOVE"));
    EXPECT_EQ(Text("IDNDM_pX"), "1.23456") << "as many decimals as the value needs";
    EXPECT_EQ(Text("IDNDM_pY"), "-2.50");
    EXPECT_EQ(Text("IDNDM_pZ"), "0.10");
    EXPECT_EQ(Text("IDNDM_oX"), "0");
    EXPECT_EQ(g_GuiRoot.FindByName("IDNDM_pX")->GetMode(), GUI_EditBox::kSignedDecimal);
    // Several idle frames pass with no typing, so rounded text such as "-2.50" must not be written
    // back into the position.
    Idle(5);
    EXPECT_EQ(box->position, (Vec3{1.23456f, -2.5f, 0.1f})) << "an untouched dialog moves nothing";

    // No Enter is pressed; the typed value must reach the node on the next idle.
    TypeInto("IDNDM_pY", "4.5");
    Idle();
    EXPECT_EQ(box->position, (Vec3{1.23456f, 4.5f, 0.1f}));
    TypeInto("IDNDM_pZ", "7");
    Idle();
    EXPECT_EQ(box->position.z, 7.0f);
    // Backspace empties the "7" and then a lone "-" is typed; neither text parses, so z keeps 7.
    Keys({DIK_BACK});
    Type("-");
    Idle();
    EXPECT_EQ(box->position.z, 7.0f) << "text that is no number (empty, a lone sign) changes nothing";

    // An offset is added on Enter: 1.23456 + 2 gives 3.23456, after which the position field shows
    // the new x and the offset field reads "0" again.
    TypeInto("IDNDM_oX", "2");
    Keys({DIK_RETURN});
    Idle();
    // A float tolerance, since 1.23456f + 2 need not equal the literal 3.23456f bit for bit.
    EXPECT_FLOAT_EQ(box->position.x, 3.23456f);
    EXPECT_EQ(Text("IDNDM_pX"), FieldText(box->position.x));
    EXPECT_EQ(Text("IDNDM_oX"), "0");

    // Cancel must undo the typed y and z and the applied offset together, back to the values the
    // dialog opened with.
    ClickOn("IDNDM_Cancel");
    Idle();
    EXPECT_FALSE(Open("IDD_NODEMOVE"));
    EXPECT_EQ(box->position, (Vec3{1.23456f, -2.5f, 0.1f})) << "typed changes included";
}

TEST_F(TransformDialogsTest, AnOpenMoveDialogFollowsADragOfTheCursor)
{
    BenchNode* box = Add("Box", "Crate");
    editor->Select(box, nullptr);
    Keys({DIK_F11});
    ASSERT_TRUE(Open("IDD_NODEMOVE")) << "F11 opens the dialog of the current mode";
    // The handle point lies along x at 0.8 of the cursor size and is projected to the screen, so
    // it scales with the gizmo.
    const float size = editor->Cursor().size;
    const Vec2 handle = ScreenOf({0.8f * size, 0.0f, 0.0f}, view);
    // The frames hover on the handle, press it, move 0.05 right while it is held, then release.
    Frame(handle.x, handle.y, false);
    Frame(handle.x, handle.y, true);
    Frame(handle.x + 0.05f, handle.y, true);
    Frame(handle.x + 0.05f, handle.y, false);
    EXPECT_GT(box->position.x, 0.5f);
    // The field shows the position the drag produced, written through FieldText.
    EXPECT_EQ(Text("IDNDM_pX"), FieldText(box->position.x));
    ClickOn("IDNDM_Ok");
    EXPECT_FALSE(Open("IDD_NODEMOVE"));
    EXPECT_GT(box->position.x, 0.5f) << "Ok keeps the drag";
}

TEST_F(TransformDialogsTest, TheScaleDialogFollowsTheNodesScaleModeAndNeverGoesBelowAHundredth)
{
    BenchNode* box = Add("Box", "Crate");
    editor->Select(box, nullptr);
    // Left Ctrl+E chooses Scale first so that F11 opens the scale dialog.
    Keys({DIK_LCONTROL, DIK_E});
    Keys({DIK_F11});
    ASSERT_TRUE(Open("IDD_NODESCALE"));
    // Scale values are unsigned and offsets signed; in uniform mode the y and z fields, values and
    // offsets alike, are read-only and follow x.
    EXPECT_EQ(g_GuiRoot.FindByName("IDNDS_pX")->GetMode(), GUI_EditBox::kUnsignedDecimal);
    EXPECT_EQ(g_GuiRoot.FindByName("IDNDS_oX")->GetMode(), GUI_EditBox::kSignedDecimal);
    EXPECT_EQ(g_GuiRoot.FindByName("IDNDS_pY")->GetMode(), GUI_EditBox::kReadOnly) << "uniform: y follows x";
    EXPECT_EQ(g_GuiRoot.FindByName("IDNDS_oZ")->GetMode(), GUI_EditBox::kReadOnly);

    TypeInto("IDNDS_pX", "2");
    Idle();
    EXPECT_EQ(box->scale, (Vec3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(Text("IDNDS_pY"), "2.00");
    EXPECT_EQ(Text("IDNDS_pZ"), "2.00");
    // Zero is under the floor, so the scale becomes 0.01.
    TypeInto("IDNDS_pX", "0");
    Idle();
    EXPECT_EQ(box->scale.x, 0.01f) << "typed below the floor";
    TypeInto("IDNDS_pX", "0.5");
    Idle();
    EXPECT_EQ(box->scale.x, 0.5f) << "typing goes on after the floor";
    // An offset of -5 from 0.5 would give -4.5; the floor turns it into 0.01 on every axis.
    TypeInto("IDNDS_oX", "-5");
    Keys({DIK_RETURN});
    Idle();
    EXPECT_EQ(box->scale, (Vec3{0.01f, 0.01f, 0.01f})) << "an offset below the floor";
    // Cancel gives back 1, 1, 1, the scale when the dialog opened, despite the typed values and
    // the offset.
    ClickOn("IDNDS_Cancel");
    Idle();
    EXPECT_EQ(box->scale, (Vec3{1.0f, 1.0f, 1.0f}));

    // A node that scales its axes apart: each field is its own.
    box->shownScaleMode = 2;
    // The node is selected again after its scale mode changes, before F11 opens the dialog anew.
    editor->Select(box, nullptr);
    Keys({DIK_F11});
    EXPECT_EQ(g_GuiRoot.FindByName("IDNDS_pZ")->GetMode(), GUI_EditBox::kUnsignedDecimal);
    TypeInto("IDNDS_pZ", "3");
    Idle();
    // Only z takes the typed 3; x and y keep 1.
    EXPECT_EQ(box->scale, (Vec3{1.0f, 1.0f, 3.0f}));
}

TEST_F(TransformDialogsTest, EnterInTheRotateDialogGivesBackAnyRotationItShows)
{
    BenchNode* box = Add("Box", "Crate");
    // A fixed seed makes a failing case repeatable, and angles within ±3.1 stay inside ±π.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
    // Ctrl+W is pressed once; Rotate stays the mode across every case.
    Keys({DIK_LCONTROL, DIK_W});
    for (int i = 0; i < 12; ++i) {
        // Four turns, about X twice, make rotations that are no simple single-axis turn.
        const Matrix rotation = MatrixRotationZ(angle(random)) * MatrixRotationX(angle(random)) *
                                MatrixRotationY(angle(random)) * MatrixRotationX(angle(random));
        box->rotation = rotation;
        editor->Select(box, nullptr);
        Keys({DIK_F11});
        ASSERT_TRUE(Open("IDD_NODEROTATE"));
        // Nothing is typed; Enter in the Z field for even cases and the Y field for odd ones turns
        // the shown angles back into a matrix, which must match each element within 2e-5.
        EnterIn(i % 2 ? "IDNDR_pY" : "IDNDR_pZ");
        Idle();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(box->rotation(r, c), rotation(r, c), 2e-5f) << "case " << i << ", element " << r << c;
            }
        }
        // Ok closes the dialog so that the next F11 opens it on the new rotation.
        ClickOn("IDNDR_Ok");
    }
}

TEST_F(TransformDialogsTest, ATurnTypedInTheRotateDialogTurnsFurtherAndCancelTurnsBack)
{
    BenchNode* box = Add("Box", "Crate");
    box->rotation = MatrixRotationX(0.5f);
    editor->Select(box, nullptr);
    ClickOn("IDCP_Rotate", true);
    ASSERT_TRUE(Open("IDD_NODEROTATE"));
    TypeInto("IDNDR_oY", "90");
    Keys({DIK_RETURN});
    Idle();
    // A typed 90 on the Y offset turns by -90 degrees about Y, multiplied after the existing X
    // turn.
    const Matrix expected = MatrixRotationX(0.5f) * MatrixRotationY(-90.0f * kDegreesToRadians);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(box->rotation(r, c), expected(r, c), 1e-5f);
        }
    }
    // The offset field goes back to "0" once the turn is applied.
    EXPECT_EQ(Text("IDNDR_oY"), "0");
    ClickOn("IDNDR_Cancel");
    Idle();
    // Cancel must restore the opening matrix exactly, so no tolerance is used.
    EXPECT_EQ(box->rotation, MatrixRotationX(0.5f));
}

TEST_F(TransformDialogsTest, NoDialogOpensWithoutACursorOrFromKeysTypedIntoAnEditBox)
{
    // A Marker has no gizmo, so even in Move mode F11 finds no cursor and opens nothing.
    BenchNode* marker = Add("Marker", "Flag");
    editor->Select(marker, nullptr);
    ClickOn("IDCP_Move", true);
    Keys({DIK_F11});
    EXPECT_FALSE(Open("IDD_NODEMOVE")) << "a node without a gizmo has no cursor to edit";

    BenchNode* box = Add("Box", "Crate");
    editor->Select(box, nullptr);
    // The click gives the name box the focus, so F11 goes to the box and is no command.
    ClickOn("IDNE_NAME");
    Keys({DIK_F11});
    EXPECT_FALSE(Open("IDD_NODEMOVE")) << "F11 while typing a name";
    // A click on the mode button still opens the dialog after the name box had the focus.
    ClickOn("IDCP_Move", true);
    EXPECT_TRUE(Open("IDD_NODEMOVE"));
}

}  // namespace
