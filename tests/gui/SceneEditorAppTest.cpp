// The scene editor application driven frame by frame in the process, on the offscreen device and
// the build's data tree: what it shows at start, the create buttons (names and places of the new
// nodes), the name box, the keys (both Control and both Shift keys; single keys left to an edit
// box that has the focus; nothing while a GUI dialog is open), the options dialog, quitting and
// closing with unsaved changes, the cube map, and the batch mode's command line.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "TempWorkingDirectory.h"
#include "app/CInput.h"
#include "app/CVideoDevice.h"
#include "editor/C_App.h"
#include "gui/GUI_Root.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/InputSource.h"
#include "platform/KeyCodes.h"
#include "platform/UiServices.h"
#include "scene/TNode.h"
#include "scene/TScene.h"
#include "scene/TSceneFile.h"
#include "scene/TTypeRegistry.h"

namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::DialogAnswer;

// The data tree assembled in the build folder; SetUp skips the tests when it is incomplete.
const fs::path kRunData = fs::path(MORVEL_BINARY_DIR) / "run" / "Data";

// Event kinds the editor reacts to.
constexpr int kClicked = 2;
constexpr int kEnter = 5;

class TestApp : public C_App {
public:
    // What Run does before its loop, the scene's set-up included, without the loop.
    void Start()
    {
        // The calls follow Run's order. The frame timer is seeded from the platform clock, so the
        // first Frame measures its elapsed time from here, and Activated is sent as the window
        // would send it.
        Init();
        SetupDevice();
        SetupRenderStates();
        LoadContent();
        SetupClients();
        g_Input.Initialize(false);
        lastFrameTime_ = float(platform::TimeGetTime());
        loopRunning_ = true;
        Send(platform::EventType::Activated);
    }
    void Send(platform::EventType type)
    {
        // One event goes straight to HandleMessage, without passing through the platform event
        // queue.
        platform::Event event;
        event.type = type;
        HandleMessage(event);
    }
};

class SceneEditorApp : public testing::Test {
protected:
    void SetUp() override
    {
        // Both the GUI folder and the editor's layout file must exist, or the test is skipped.
        if (!fs::is_directory(kRunData / "GUI") || !fs::is_regular_file(kRunData / "Editor" / "Scene_GUI.txt")) {
            GTEST_SKIP() << "no assembled data tree in " << kRunData;
        }
        // The data tree, with a Scenes folder of the test's own to write into.
        fs::create_directories(fs::path(folder.Path()) / "Data" / "Scenes");
        // Each entry of the data tree except Scenes is linked into the test folder. Scenes stays a
        // real folder, so the scene files the tests write land in the temporary folder and not in
        // the build tree.
        for (const fs::directory_entry& entry : fs::directory_iterator(kRunData)) {
            if (entry.path().filename() != "Scenes") {
                fs::create_symlink(entry.path(), fs::path(folder.Path()) / "Data" / entry.path().filename());
            }
        }
        platform::SetUiServices(&ui);
        platform::SetClock(&clock);
        platform::SetInputSource(&input);
        platform::ClearDialogAnswers();
        g_Scene.Reset();
    }
    void TearDown() override
    {
        // The window is destroyed and the queued platform events are drained so none reach the
        // next test; the platform services are then unset before the fixture's members go away.
        app.DestroyWindow();
        platform::Event leftover;
        while (platform::PollEvent(leftover)) {
        }
        platform::ClearDialogAnswers();
        platform::SetInputSource(nullptr);
        platform::SetClock(nullptr);
        platform::SetUiServices(nullptr);
        g_Scene.Reset();
    }

    void Frame(uint32_t milliseconds = 16)
    {
        // The manual clock is advanced before the frame, so each frame sees exactly the given
        // elapsed time, 16 ms by default.
        clock.Advance(milliseconds);
        app.Frame();
    }
    // Keys down together for a frame, then up for one.
    void Press(std::initializer_list<int> keys)
    {
        // All the keys are down in the first frame, which is how chords such as Control with Z are
        // made; a press takes two frames, 32 ms in all.
        for (int key : keys) {
            input.KeyChanged(key, true, clock.Milliseconds());
        }
        Frame();
        for (int key : keys) {
            input.KeyChanged(key, false, clock.Milliseconds());
        }
        Frame();
    }
    // A GUI event as the widget reports it, handled by the command pass of the frame.
    void Report(const std::string& widget, int kind = kClicked)
    {
        // The event is latched and only the command pass runs, with no frame, so a command's
        // effect can be checked at once.
        g_GuiRoot.Latch(widget, kind);
        app.ProcessCommands();
    }
    std::vector<std::string> Names(const std::vector<TNode*>& list) const
    {
        std::vector<std::string> names;
        for (const TNode* node : list) {
            names.emplace_back(node->GetName());
        }
        return names;
    }
    static std::string CreateButtonOf(const char* typeName)
    {
        // Button names follow the type's registry index; an unknown type gives an empty name.
        for (int i = 0; i < g_TypeRegistry.NodeDescCount(); ++i) {
            if (std::string(g_TypeRegistry.NodeDescAt(i)->GetTypeName()) == typeName) {
                return "NDP_Button" + std::to_string(i);
            }
        }
        return "";
    }

    TempWorkingDirectory folder;
    platform::HeadlessUiServices ui;
    // The manual clock starts at 5000 ms and moves only when Frame advances it.
    platform::ManualClock clock{5000};
    platform::ScriptedInputSource input;
    TestApp app;
};

TEST_F(SceneEditorApp, StartsEditingWithItsPanelsShownAndACreateButtonPerNodeType)
{
    app.Start();
    EXPECT_TRUE(app.GuiMode());
    EXPECT_TRUE(app.GuiInUse());
    EXPECT_FALSE(app.PointerFrozen());
    EXPECT_FALSE(app.FrameRateVisible());
    EXPECT_FALSE(app.Batch().requested);
    // At start only the control panel and the node editor show; the options and node dialogs stay
    // hidden.
    EXPECT_TRUE(g_GuiRoot.IsVisibleOf("IDD_ControlPanel"));
    EXPECT_TRUE(g_GuiRoot.IsVisibleOf("IDD_NODEED"));
    for (const char* hidden : {"IDD_Options", "IDD_NODELIST", "IDD_NODEMOVE", "IDD_NODEROTATE", "IDD_NODESCALE"}) {
        EXPECT_FALSE(g_GuiRoot.IsVisibleOf(hidden)) << hidden;
    }
    // The exact start view; the close test expects the same x value in a saved file.
    EXPECT_FLOAT_EQ(g_Scene.view.x, -22.838636f);
    EXPECT_FLOAT_EQ(g_Scene.view.betta, -24.0f);
    EXPECT_NE(g_EditorWidgets, nullptr) << "the scene's set-up made the panels with the toolkit";

    // Each of the 25 node types gets a button NDP_Button plus its index, labelled as its type, in
    // a tab titled with its category under IDCP_TypePanel.
    ASSERT_EQ(g_TypeRegistry.NodeDescCount(), 25);
    for (int i = 0; i < g_TypeRegistry.NodeDescCount(); ++i) {
        const TNode_Desc& desc = *g_TypeRegistry.NodeDescAt(i);
        Base_Widget* button = g_GuiRoot.FindByName("NDP_Button" + std::to_string(i));
        ASSERT_NE(button, nullptr) << desc.GetTypeName();
        EXPECT_EQ(button->GetText(), desc.GetLabel());
        EXPECT_EQ(button->GetParent()->GetText(), desc.GetCategory()) << "in the tab of its category";
        EXPECT_EQ(button->GetParent()->GetParent()->GetName(), "IDCP_TypePanel");
    }
    EXPECT_EQ(CreateButtonOf("Model"), "NDP_Button1");
    EXPECT_EQ(CreateButtonOf("StaticCamera"), "NDP_Button17");
    // Model's tab shows at start; StaticCamera's button exists, but its tab is not chosen, so it
    // has no visible rectangle.
    EXPECT_TRUE(app.VisibleWidgetRect("NDP_Button1")) << "the first tab shows";
    EXPECT_FALSE(app.VisibleWidgetRect("NDP_Button17")) << "its tab is not chosen";
}

TEST_F(SceneEditorApp, CreateButtonsMakeNodesSevenUnitsInFrontNamedFreeInBothListsAndSelectThem)
{
    app.Start();
    const Vec3 eye = app.Camera().Position();
    const Vec3 along = app.Camera().Direction();
    // A click and an Enter on the same create button each make a node, giving Model_0 and Model_1.
    Report("NDP_Button1");
    Report("NDP_Button1", kEnter);
    EXPECT_EQ(Names(g_Scene.Objects()), (std::vector<std::string>{"Model_0", "Model_1"}));
    const TNode& model = *g_Scene.Objects().back();
    // The new node sits 7 units along the camera's direction from the camera's position.
    EXPECT_NEAR(model.position.x, eye.x + 7.0f * along.x, 1e-4f);
    EXPECT_NEAR(model.position.y, eye.y + 7.0f * along.y, 1e-4f);
    EXPECT_NEAR(model.position.z, eye.z + 7.0f * along.z, 1e-4f);
    EXPECT_EQ(g_Scene.selectedNode, &model);
    EXPECT_EQ(g_GuiRoot.GetTextOf("IDNE_NAME"), "Model_1");
    EXPECT_TRUE(app.Document().Edited());
    EXPECT_EQ(app.Document().WindowTitle(), "Morvel *");

    // The front object is renamed in lower case, so later names must avoid it regardless of case.
    g_Scene.Objects().front()->SetName("staticcamera_3");
    Report(CreateButtonOf("StaticCamera"));
    // With two objects the new camera is expected as _2; the next one, with three objects, would
    // be _3, which clashes with staticcamera_3 when case is ignored, so _4 is expected.
    EXPECT_EQ(g_Scene.Objects().back()->GetName(), std::string("StaticCamera_2"));
    Report(CreateButtonOf("StaticCamera"));
    EXPECT_EQ(g_Scene.Objects().back()->GetName(), std::string("StaticCamera_4"))
        << "staticcamera_3 differs only in case";
    Report(CreateButtonOf("SaverController"));
    // With four objects the controller gets _4, and the object count stays at four.
    EXPECT_EQ(Names(g_Scene.Controllers()), std::vector<std::string>{"SaverController_4"})
        << "controllers count the objects and go to their own list";
    EXPECT_EQ(g_Scene.Objects().size(), 4u);
}

TEST_F(SceneEditorApp, TheNameBoxRenamesTheSelectedNodeOnEnter)
{
    app.Start();
    Report(CreateButtonOf("Triger"));
    TNode* trigger = g_Scene.selectedNode;
    ASSERT_NE(trigger, nullptr);
    // Typing only sets the text; the rename waits for the confirming event.
    g_GuiRoot.SetTextOf("IDNE_NAME", "Gate");
    Report("IDNE_NAME", kClicked);
    EXPECT_STREQ(trigger->GetName(), "Triger_0") << "only Enter confirms";
    Report("IDNE_NAME", kEnter);
    EXPECT_STREQ(trigger->GetName(), "Gate");
}

// Every kind of edit is one undo step; stepping back and forth gives back exactly the scene
// file each step had, and a new edit after undoing drops what could have been redone.
TEST_F(SceneEditorApp, UndoAndRedoStepThroughTheEditsLeavingTheSceneFileAsEachStepHadIt)
{
    app.Start();
    Frame();
    // states[0] is the file before any edit and each edit appends the file after it, so an index
    // is an undo step.
    std::vector<std::string> states{TSceneFile::Write(g_Scene)};
    // Each edit is reported and a frame runs before the file is captured.
    const auto edit = [&](const std::string& widget, int kind) {
        Report(widget, kind);
        Frame();
        states.push_back(TSceneFile::Write(g_Scene));
    };
    // Five edits of different kinds: create, rename, copy, create, delete.
    edit(CreateButtonOf("Model"), kClicked);
    g_GuiRoot.SetTextOf("IDNE_NAME", "Lantern");
    edit("IDNE_NAME", kEnter);
    edit("IDCP_CopyNode", kClicked);
    edit(CreateButtonOf("StaticCamera"), kClicked);
    edit("IDCP_DelNode", kClicked);
    for (size_t i = 1; i < states.size(); ++i) {
        EXPECT_NE(states[i], states[i - 1]) << "edit " << i << " changed nothing";
    }

    // Counts down from the last step: with six states, i runs from 4 to 0, so five undos walk back
    // to the start.
    for (size_t i = states.size() - 1; i-- > 0;) {
        Press({DIK_LCONTROL, DIK_Z});
        EXPECT_EQ(TSceneFile::Write(g_Scene), states[i]) << "undo to step " << i;
    }
    // A further undo at the first step leaves the scene as it is.
    Press({DIK_RCONTROL, DIK_Z});
    EXPECT_EQ(TSceneFile::Write(g_Scene), states[0]) << "nothing before the first step";
    Press({DIK_RCONTROL, DIK_Y});
    EXPECT_EQ(TSceneFile::Write(g_Scene), states[1]);
    // Control with Shift and Z redoes just as Control with Y does, here with the left Control and
    // the right Shift.
    Press({DIK_LCONTROL, DIK_RSHIFT, DIK_Z});
    EXPECT_EQ(TSceneFile::Write(g_Scene), states[2]);
    // The nodes are made anew by a step; the selected one is found again by its name.
    app.SceneEditor().Select(g_Scene.FindNodeByName("Lantern"), nullptr);
    Press({DIK_LCONTROL, DIK_Y});
    EXPECT_EQ(TSceneFile::Write(g_Scene), states[3]);
    ASSERT_NE(g_Scene.selectedNode, nullptr);
    EXPECT_STREQ(g_Scene.selectedNode->GetName(), "Lantern");
    EXPECT_TRUE(app.Document().Edited());

    // After three undos, a new edit becomes the last state, so redo has nothing left and the file
    // stays as this copy made it.
    edit("IDCP_CopyNode", kClicked);
    Press({DIK_LCONTROL, DIK_Y});
    EXPECT_EQ(TSceneFile::Write(g_Scene), states.back()) << "a new edit dropped the redo steps";
}

TEST_F(SceneEditorApp, EitherShiftWithTheStarShowsTheFrameRateAndAltSwitchesToFlyingWithTheKeys)
{
    app.Start();
    // Either Shift with the star toggles the frame rate: the left one turns it on here, the right
    // one off.
    Press({DIK_LSHIFT, DIK_MULTIPLY});
    EXPECT_TRUE(app.FrameRateVisible());
    Press({DIK_RSHIFT, DIK_MULTIPLY});
    EXPECT_FALSE(app.FrameRateVisible());
    Press({DIK_MULTIPLY});
    EXPECT_FALSE(app.FrameRateVisible()) << "the star alone is no shortcut";

    // F9 toggles the fill mode between wireframe and solid.
    Press({DIK_F9});
    EXPECT_EQ(g_VideoDevice.GetRenderState(D3DRS_FILLMODE), DWORD(D3DFILL_WIREFRAME));
    Press({DIK_F9});
    EXPECT_EQ(g_VideoDevice.GetRenderState(D3DRS_FILLMODE), DWORD(D3DFILL_SOLID));

    // The focus goes to the name box first, to show that switching to flying takes it away.
    g_GuiRoot.SetFocusOf("IDNE_NAME", true);
    Press({DIK_LMENU});
    EXPECT_FALSE(app.GuiMode());
    EXPECT_TRUE(app.PointerFrozen());
    EXPECT_EQ(g_FocusOwner, nullptr) << "the keys fly the camera now, they type nothing";
    EXPECT_FALSE(app.VisibleWidgetRect("IDCP_Save")) << "the GUI is not shown";
    const Vec3 from = app.Camera().Position();
    const Vec3 along = app.Camera().Direction();
    // The key is down for one 16 ms frame only; the 100 ms frame comes after release and must add
    // nothing, so the step is the direction times 1.5 × 16 × 0.01, that is 0.24 units along it.
    input.KeyChanged(DIK_W, true, clock.Milliseconds());
    Frame();  // the key is read; the frame's update flies for its 16 ms
    input.KeyChanged(DIK_W, false, clock.Milliseconds());
    Frame(100);
    const Vec3 moved = app.Camera().Position() - from;
    EXPECT_NEAR(moved.x, along.x * 1.5f * 16.0f * 0.01f, 1e-4f);
    EXPECT_NEAR(moved.y, along.y * 1.5f * 16.0f * 0.01f, 1e-4f);
    // Alt again returns to GUI mode and frees the pointer.
    Press({DIK_LMENU});
    EXPECT_TRUE(app.GuiMode());
    EXPECT_FALSE(app.PointerFrozen());
}

TEST_F(SceneEditorApp, EitherControlKeySavesAndSingleKeysAreTextWhileAnEditBoxHasTheFocus)
{
    app.Start();
    Report(CreateButtonOf("Triger"));
    // The queued name answers the save dialog that the right Control with S opens for the untitled
    // scene.
    platform::QueueDialogAnswer({DialogAnswer::Kind::Save, "first.xml", Answer::Cancel});
    Press({DIK_RCONTROL, DIK_S});
    EXPECT_TRUE(folder.Exists("first.xml"));
    EXPECT_FALSE(app.Document().Edited());

    // While the name box has the focus, single-key shortcuts such as F1 and Shift with the star
    // are not taken as commands.
    g_GuiRoot.SetFocusOf("IDNE_NAME", true);
    Press({DIK_F1});
    EXPECT_FALSE(g_Scene.IsPlaying()) << "F1 is no shortcut while the name is typed";
    Press({DIK_LSHIFT, DIK_MULTIPLY});
    EXPECT_FALSE(app.FrameRateVisible());
    // A fresh change, so the Control shortcut can be seen to save it; the document already has
    // first.xml, so no dialog is needed.
    Report(CreateButtonOf("Triger"));
    Press({DIK_LCONTROL, DIK_S});
    EXPECT_FALSE(app.Document().Edited()) << "Control shortcuts still work";

    g_GuiRoot.SetFocusOf("IDNE_NAME", false);
    // Without the focus, F1 starts play, which hides the GUI; Escape stops it and the GUI shows
    // again.
    Press({DIK_F1});
    EXPECT_TRUE(g_Scene.IsPlaying());
    EXPECT_FALSE(app.GuiInUse());
    EXPECT_FALSE(app.VisibleWidgetRect("IDCP_Save"));
    Press({DIK_ESCAPE});
    EXPECT_FALSE(g_Scene.IsPlaying());
    EXPECT_TRUE(app.VisibleWidgetRect("IDCP_Save"));
}

TEST_F(SceneEditorApp, CommandsWaitWhileAGuiDialogIsOpen)
{
    app.Start();
    Report(CreateButtonOf("Triger"));
    // An open GUI dialog sets dialogState, and while it is non-zero, keys, panel commands and
    // create buttons all do nothing.
    g_GuiRoot.OpenTextInput("Rename Folder", "folder0", 0);
    ASSERT_NE(g_GuiRoot.dialogState, 0);
    Press({DIK_F1});
    EXPECT_FALSE(g_Scene.IsPlaying());
    // The queued answer is not consumed while commands wait, so it is still there for the Save As
    // once the dialog is gone.
    platform::QueueDialogAnswer({DialogAnswer::Kind::Save, "never.xml", Answer::Cancel});
    Press({DIK_LCONTROL, DIK_S});
    Report("IDCP_SaveAs");
    Report(CreateButtonOf("Triger"));
    EXPECT_FALSE(folder.Exists("never.xml"));
    // Only the trigger made before the dialog opened exists.
    EXPECT_EQ(g_Scene.Objects().size(), 1u);
    g_GuiRoot.dialogState = 0;  // as the dialog's Cancel leaves it
    Report("IDCP_SaveAs");
    EXPECT_TRUE(folder.Exists("never.xml"));
}

TEST_F(SceneEditorApp, QuitAndClosingTheWindowAskFirstAndCancelKeepsTheEditorOpen)
{
    app.Start();
    Report(CreateButtonOf("Triger"));
    // The cancelled quit keeps the device and consumes the queued answer, which shows the question
    // was asked.
    platform::QueueDialogAnswer({DialogAnswer::Kind::Confirm, "", Answer::Cancel});
    Report("IDCP_Quit");
    EXPECT_TRUE(g_VideoDevice.HasDevice()) << "cancelled";
    EXPECT_EQ(platform::QueuedDialogAnswerCount(), 0u);

    // While the options dialog is open, Quit does nothing and asks nothing; Back then closes the
    // dialog.
    Report("IDCP_Options");
    const size_t asked = ui.Questions().size();
    Report("IDCP_Quit");
    EXPECT_TRUE(g_VideoDevice.HasDevice()) << "not while the options dialog is open";
    EXPECT_EQ(ui.Questions().size(), asked) << "nor is anything asked";
    Report("IDO_Back");

    platform::QueueDialogAnswer({DialogAnswer::Kind::Confirm, "", Answer::Cancel});
    app.Send(platform::EventType::CloseRequested);
    EXPECT_TRUE(g_VideoDevice.HasDevice());
    // Closed while playing: what is saved is the scene as edited, seen from the editor's camera.
    Press({DIK_F1});
    ASSERT_TRUE(g_Scene.IsPlaying());
    g_Scene.view.x = 999.0f;  // as a camera of the scene moves it
    // Yes leads to a save dialog for the untitled scene, answered with kept.xml; after the save
    // the window closes.
    platform::QueueDialogAnswer({DialogAnswer::Kind::Confirm, "", Answer::Yes});
    platform::QueueDialogAnswer({DialogAnswer::Kind::Save, "kept.xml", Answer::Cancel});
    app.Send(platform::EventType::CloseRequested);
    EXPECT_FALSE(g_VideoDevice.HasDevice()) << "saved, then closed";
    // The saved x is the start view's value, not the 999 set during play.
    EXPECT_NE(folder.Read("kept.xml").find("<xc val=\"-22.838636\">"), std::string::npos) << folder.Read("kept.xml");
}

TEST_F(SceneEditorApp, OptionsOpenCentredOnTheSettingsAndBackOrEscapeRestoresTheBrightness)
{
    app.Start();
    // The brightness before the dialog opens, which Back and Escape must restore.
    const int brightness = g_VideoDevice.Settings().brightness;
    Report("IDCP_Options");
    ASSERT_TRUE(app.Options().IsOpen());
    Base_Widget* window = g_GuiRoot.FindByName("IDD_Options");
    EXPECT_TRUE(window->IsVisible());
    // The window is centred at 0.5 across and 0.55 down, in the same units as its size.
    EXPECT_FLOAT_EQ(window->GetX(), 0.5f - window->GetWidth() / 2.0f);
    EXPECT_FLOAT_EQ(window->GetY(), 0.55f - window->GetHeight() / 2.0f);
    // The slider shows the brightness less 10, so a brightness of 60 would show as 50.
    EXPECT_EQ(g_GuiRoot.GetScrollPosOf("IDO_TrBright"), brightness - 10);
    app.RefreshLabels();
    const VideoSettings& settings = g_VideoDevice.Settings();
    // The resolution label pads its name with spaces and then gives width, height and bit count
    // joined by x.
    EXPECT_EQ(g_GuiRoot.GetTextOf("IDO_Resolution"), "Resolution      " + std::to_string(settings.width) + "x" +
                                                         std::to_string(settings.height) + "x" +
                                                         std::to_string(settings.bitCount));
    Report("IDO_Fullscreen");
    app.RefreshLabels();
    // settings is a reference, so this check reads the windowed value as it is after the toggle.
    EXPECT_EQ(g_GuiRoot.GetTextOf("IDO_Fullscreen"),
              settings.windowed ? "Fullscreen       On" : "Fullscreen       Off");

    // Each step moves the brightness by 15: click and right arrow raise it, right click and left
    // arrow lower it, so it ends where it began.
    const struct {
        const char* how;
        int kind;
        int expected;  // brightness after
    } steps[] = {{"click", kClicked, brightness + 15},
                 {"right arrow", 7, brightness + 30},
                 {"right click", 4, brightness + 15},
                 {"left arrow", 6, brightness}};
    for (const auto& step : steps) {
        Report("IDO_Brightness", step.kind);
        EXPECT_EQ(g_VideoDevice.Settings().brightness, step.expected) << step.how;
    }
    // A last raise before Escape, so Escape has a change to undo.
    Report("IDO_Brightness");
    Press({DIK_ESCAPE});
    EXPECT_FALSE(app.Options().IsOpen());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(g_VideoDevice.Settings().brightness, brightness) << "Escape goes back as Back does";

    // Back also undoes a raise, while Apply closes the dialog and keeps the brightness 15 below
    // the start, without losing the device.
    Report("IDCP_Options");
    Report("IDO_Brightness");
    Report("IDO_Back");
    EXPECT_EQ(g_VideoDevice.Settings().brightness, brightness);
    Report("IDCP_Options");
    Report("IDO_Brightness", 4);
    Report("IDO_Apply");
    EXPECT_FALSE(app.Options().IsOpen());
    EXPECT_EQ(g_VideoDevice.Settings().brightness, brightness - 15) << "Apply keeps it";
    EXPECT_TRUE(g_VideoDevice.HasDevice());
}

TEST_F(SceneEditorApp, ControlJWritesTheCubeMapAroundTheCameraAndLeavesTheViewAsItWas)
{
    app.Start();
    Frame();
    // The view and projection are taken after one frame, so the capture can be checked to put both
    // back.
    const Matrix view = g_VideoDevice.GetView();
    const Matrix projection = g_VideoDevice.GetProjection();
    Press({DIK_LCONTROL, DIK_J});
    ASSERT_TRUE(folder.Exists("cubemap.dds"));
    const std::string dds = folder.Read("cubemap.dds");
    // The file must hold at least 128 + 6 × 256 × 256 × 4 = 1,572,992 bytes; the minus one turns
    // greater-than into at-least.
    ASSERT_GT(dds.size(), 128u + 6u * 256u * 256u * 4u - 1u);
    EXPECT_EQ(dds.substr(0, 4), "DDS ");
    // Reads the little-endian 32-bit value that starts at the given byte offset of the file.
    const auto word = [&](size_t at) {
        return uint32_t(uint8_t(dds[at])) | uint32_t(uint8_t(dds[at + 1])) << 8 | uint32_t(uint8_t(dds[at + 2])) << 16 |
               uint32_t(uint8_t(dds[at + 3])) << 24;
    };
    EXPECT_EQ(word(12), 256u);  // height
    EXPECT_EQ(word(16), 256u);  // width
    EXPECT_EQ(word(112) & 0xFE00u, 0xFE00u) << "a cube map with all six faces";
    // Both matrices must compare exactly equal to those taken before the capture.
    EXPECT_EQ(g_VideoDevice.GetView(), view);
    EXPECT_EQ(g_VideoDevice.GetProjection(), projection);
}

TEST_F(SceneEditorApp, TheBatchCommandLineLoadsTheSceneHandsItToTheExportAndCloses)
{
    // A minimal scene with empty object and controller lists, written where the batch argument
    // will be looked for.
    folder.Write("Data/Scenes/Batch.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene>\n<SceneObjects>\n</SceneObjects>\n"
                 "<SceneControllers>\n</SceneControllers>\n</Scene>\n");
    // Each argument starts with a dash; the scene name resolves under Data/Scenes in the working
    // directory and the settings name under SaverData.
    app.SetArguments({"-Batch.xml", "-batch.ini"});
    app.Start();
    ASSERT_TRUE(app.Batch().requested);
    EXPECT_EQ(app.Batch().scenePath, fs::current_path().string() + "/Data/Scenes/Batch.xml");
    // The export and the close wait for the first frame, after which the device is gone.
    Frame();
    EXPECT_FALSE(g_VideoDevice.HasDevice()) << "the editor closed after the first frame";
    // The export was tried with that settings file, which this folder does not have.
    EXPECT_NE(folder.Read("Log.txt").find("The saver was not exported: the export settings file \"" +
                                          fs::current_path().string() + "/SaverData/batch.ini\" cannot be read"),
              std::string::npos)
        << folder.Read("Log.txt");
}

}  // namespace
