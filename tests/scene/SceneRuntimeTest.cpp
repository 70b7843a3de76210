// The scene runtime: finding nodes, routing commands by name and by folder, type groups, draw
// layers and what draws while playing, start and stop, the update order, input routing.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "app/CInput.h"
#include "nodes/logic/TNode_DualTriger.h"
#include "platform/InputSource.h"
#include "platform/KeyCodes.h"
#include "platform/UiServices.h"
#include "scene/ISceneEditor.h"
#include "scene/TEditCursor.h"
#include "scene/TScene.h"

namespace {

using scenetest::Events;

// Each test starts from an empty global scene and cleared event log through GlobalSceneFixture. It
// uses a registry whose listed node types log draws and commands to Events.
class SceneRuntimeTest : public testing::Test {
protected:
    // treePath is the node's folder; the default empty path means no folder.
    TNode* Add(const char* type, const char* name, const char* treePath = "")
    {
        TNode* node = registry->CreateNode(type);
        node->SetName(name);
        node->SetTreePath(treePath);
        g_Scene.AddNode(node);
        return node;
    }
    static void Send(const char* target, const char* command)
    {
        // The five values appear in order in RecorderNode's log line as "a|b|c|d|e".
        TCommandText params[kCommandParamCount] = {"a", "b", "c", "d", "e"};
        g_Scene.SendCommand(target, command, params);
    }

    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry();
};

TEST_F(SceneRuntimeTest, FindsNodesByNameIgnoringCaseObjectsFirst)
{
    TNode* controller = Add("SaverController", "Same");
    TNode* object = Add("Model", "same");
    Add("Model", "SAME");
    // Objects are searched before controllers, first match in insertion order, ignoring case. So
    // "sAmE" finds the first object rather than the controller added earlier.
    EXPECT_EQ(g_Scene.FindNodeByName("sAmE"), object);
    EXPECT_EQ(g_Scene.FindNodeByName("Nobody"), nullptr);
    object->SetName("other");
    // With the first object renamed, the next object "SAME" (Objects()[1]) is the match. Once that
    // is renamed too, only the controller is left.
    EXPECT_EQ(g_Scene.FindNodeByName("same"), g_Scene.Objects()[1]);
    g_Scene.Objects()[1]->SetName("x");
    EXPECT_EQ(g_Scene.FindNodeByName("same"), controller);
}

TEST_F(SceneRuntimeTest, CommandsGoToTheNamedNodeElseToTheFolder)
{
    Add("SaverController", "Ctrl", "Lights");
    Add("Model", "Lamp1", "Lights");
    // This node is named like the "Lights" folder but lives in "Other", so the target "Lights"
    // reaches it by name and not the folder.
    Add("Model", "Lights", "Other");
    // The path differs from "Lights" only in case, so Lamp2 counts as a member of that folder.
    Add("Model", "Lamp2", "lights");
    Add("Model", "Twin", "");
    Add("Model", "twin", "");

    struct Case {
        const char* target;
        std::vector<std::string> received;
    };
    const Case cases[] = {
        // A name beats a folder of the same name.
        {"Lights", {"cmd Lights Ping a|b|c|d|e"}},
        // Folder: every node in it, objects before controllers, compared ignoring case.
        {"LIGHTS/", {}},
        {"lamp2", {"cmd Lamp2 Ping a|b|c|d|e"}},
        // Of two nodes with one name only the first gets it.
        {"TWIN", {"cmd Twin Ping a|b|c|d|e"}},
        {"Nowhere", {}},
    };
    for (const Case& c : cases) {
        Events().clear();
        Send(c.target, "Ping");
        EXPECT_EQ(Events(), c.received) << c.target;
    }
    // Once no node carries the name, the same target falls back to the folder. Objects come in
    // insertion order (Lamp1, Lamp2), and the controller Ctrl comes last even though it was added
    // first.
    g_Scene.FindNodeByName("Lights")->SetName("Renamed");
    Events().clear();
    Send("lights", "Ping");
    const std::vector<std::string> folder = {"cmd Lamp1 Ping a|b|c|d|e", "cmd Lamp2 Ping a|b|c|d|e",
                                             "cmd Ctrl Ping a|b|c|d|e"};
    EXPECT_EQ(Events(), folder);
}

TEST_F(SceneRuntimeTest, CommandsWithoutParametersCarryEmptyOnesAndObserversSeeEverySend)
{
    struct Seen : ICommandObserver {
        void OnCommandSent(const TNode* sender, const char* target, const char* command, const TCommandText* params,
                           TNode* const* receivers, int count) override
        {
            // params[4] is the fifth parameter. With nullptr params it is empty, which is why
            // every expected line has two spaces before "->".
            std::string line =
                std::string(sender ? sender->GetName() : "-") + " " + target + " " + command + " " + params[4] + " ->";
            for (int i = 0; i < count; ++i) {
                line += std::string(" ") + receivers[i]->GetName();
            }
            lines.push_back(line);
        }
        std::vector<std::string> lines;
    } seen;
    TNode* lamp = Add("Model", "Lamp", "F");
    Add("Model", "Other", "F");
    g_Scene.SetCommandObserver(&seen);
    // With lamp as sender, its name leads the observer line, and the target resolves by name to
    // Lamp itself.
    g_Scene.SendCommand("Lamp", "Hide", nullptr, lamp);
    // "F" matches no node name, so it goes to folder F: Lamp then Other.
    g_Scene.SendCommand("F", "Show", nullptr);
    // Nothing matches "G", yet the observer is still called, with zero receivers.
    g_Scene.SendCommand("G", "Show", nullptr);
    // Null target and command reach the observer as empty strings: "-" plus three empty fields
    // joined by spaces gives "-    ->".
    g_Scene.SendCommand(nullptr, nullptr, nullptr);
    const std::vector<std::string> expected = {"Lamp Lamp Hide  -> Lamp", "- F Show  -> Lamp Other", "- G Show  ->",
                                               "-    ->"};
    EXPECT_EQ(seen.lines, expected);
    EXPECT_TRUE(lamp->IsVisible());
    // Even without parameters the node receives five empty ones, so RecorderNode writes four
    // separators: "||||".
    EXPECT_EQ(Events()[0], "cmd Lamp Hide ||||");
}

TEST_F(SceneRuntimeTest, GroupsKeepRenderOrderAndJoinOnce)
{
    TScene local;
    TNode a, b, c, d;
    a.renderOrder = 5;
    b.renderOrder = 1;
    c.renderOrder = 5;
    d.renderOrder = 3;
    EXPECT_EQ(local.GetGroup("Light"), nullptr);
    // a is offered twice, and the second join is ignored.
    for (TNode* node : {&a, &b, &c, &d, &a}) {
        local.JoinGroup(node, "Light");
    }
    const TTypeGroup* group = local.GetGroup("Light");
    ASSERT_NE(group, nullptr);
    // Members are kept sorted by renderOrder, with ties in join order: b (1), d (3), a (5), c (5).
    EXPECT_EQ(std::vector<TNode*>(group->members.begin(), group->members.end()), (std::vector<TNode*>{&b, &d, &a, &c}));
    // Leaving twice, or leaving a group that does not exist, changes nothing.
    local.LeaveGroup(&d, "Light");
    local.LeaveGroup(&d, "Light");
    local.LeaveGroup(&a, "Nope");
    EXPECT_EQ(std::vector<TNode*>(group->members.begin(), group->members.end()), (std::vector<TNode*>{&b, &a, &c}));
    // Group names are matched case-sensitively: "light" finds nothing.
    EXPECT_EQ(local.GetGroup("light"), nullptr);
    for (TNode* node : {&a, &b, &c}) {
        local.LeaveGroup(node, "Light");
    }
    // Emptied, never deleted.
    EXPECT_EQ(local.GetGroup("Light"), group);
    EXPECT_TRUE(group->members.empty());
}

TEST_F(SceneRuntimeTest, LayersDrawInKeyOrderThenRegistrationOrder)
{
    // Layer keys come from LayerOf and RecorderGfx: Model 1, the modifier 10, BillBoards 11,
    // ParticaleEmmiter 12. Draws therefore go by key, and within key 12 by registration, Emit1
    // before Emit2.
    Add("ParticaleEmmiter", "Emit1");
    Add("BillBoards", "Boards");
    Add("ParticaleEmmiter", "Emit2");
    TNode* model = Add("Model", "Model");
    TNode_GFX* modifier = registry->CreateGfx("Attach");
    modifier->AttachTo(model);
    // AttachTo only registers the modifier's draw; the owner's modifier list is filled by hand.
    model->modifiers.push_back(modifier);
    g_Scene.Render(false);
    const std::vector<std::string> expected = {"draw Model", "gfx Model", "draw Boards", "draw Emit1", "draw Emit2"};
    EXPECT_EQ(Events(), expected);

    // Hidden owners hide their modifiers; hidden-by-modifier nodes skip only their own draw.
    Events().clear();
    // hiddenByModifier skips only the model's own draw, and its modifier still draws. Objects()[1]
    // is Boards, the second node added.
    model->hiddenByModifier = true;
    g_Scene.Objects()[1]->SetVisible(false);
    g_Scene.Render(false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"gfx Model", "draw Emit1", "draw Emit2"}));
    Events().clear();
    // An invisible owner also suppresses its modifier's draw.
    model->SetVisible(false);
    g_Scene.Render(false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"draw Emit1", "draw Emit2"}));
}

TEST_F(SceneRuntimeTest, RegisteringTwiceInALayerHasNoEffectAndUnregisterTakesTheFirst)
{
    TScene local;
    TNode node;
    local.RegisterDraw(&node, &scenetest::RecorderNode::Draw, nullptr, 4);
    // The same node and function in the same layer is ignored. In layer -2 it counts as a second
    // entry.
    local.RegisterDraw(&node, &scenetest::RecorderNode::Draw, nullptr, 4);
    local.RegisterDraw(&node, &scenetest::RecorderNode::Draw, nullptr, -2);
    // A null function or a null node registers nothing, leaving two entries.
    local.RegisterDraw(&node, nullptr, nullptr, 1);
    local.RegisterDraw(nullptr, &scenetest::RecorderNode::Draw, nullptr, 1);
    EXPECT_EQ(local.DrawLayers().EntryCount(), 2);
    // The first matching entry in key order is removed: the one in layer -2, the lowest key, while
    // layer 4 keeps its entry.
    local.UnregisterDraw(&node, &scenetest::RecorderNode::Draw, nullptr);
    ASSERT_EQ(local.DrawLayers().Layers().at(4).entries.size(), 1u);
    EXPECT_TRUE(local.DrawLayers().Layers().at(-2).entries.empty());
    // A null function matches no entry, so the layer-4 registration stays.
    local.UnregisterDraw(&node, nullptr, nullptr);
    EXPECT_EQ(local.DrawLayers().EntryCount(), 1);
}

TEST_F(SceneRuntimeTest, WhilePlayingOnlyTypesDrawnWhilePlayingDraw)
{
    Add("PointLight", "Light");
    Add("Model", "Model");
    g_Scene.Render(true);
    // While editing, both types draw; after Start the light is expected to be left out.
    EXPECT_EQ(Events(), (std::vector<std::string>{"draw Light", "draw Model"}));
    g_Scene.Start();
    Events().clear();
    g_Scene.Render(true);
    EXPECT_EQ(Events(), (std::vector<std::string>{"draw Model"}));
}

TEST_F(SceneRuntimeTest, DrawObjectDrawsOneNodeAndOptionallyItsModifiers)
{
    TNode* model = Add("Model", "Model");
    Add("Model", "Other");
    TNode_GFX* modifier = registry->CreateGfx("Reflection");
    modifier->AttachTo(model);
    model->modifiers.push_back(modifier);
    // DrawObject draws only the given node, never "Other". The second argument adds the node's
    // modifiers after it.
    g_Scene.DrawObject(model, false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"draw Model"}));
    Events().clear();
    g_Scene.DrawObject(model, true);
    EXPECT_EQ(Events(), (std::vector<std::string>{"draw Model", "gfx Model"}));
    Events().clear();
    model->SetVisible(false);
    // An invisible node and a null node both draw nothing.
    g_Scene.DrawObject(model, true);
    g_Scene.DrawObject(nullptr, true);
    EXPECT_TRUE(Events().empty());
}

TEST_F(SceneRuntimeTest, StartAppliesStartUpStateAndStopRestoresEverything)
{
    TNode* controller = Add("SaverController", "Ctrl");
    TNode* hidden = Add("Model", "Hidden");
    TNode* idle = Add("Model", "Idle");
    hidden->showOnStartUp = false;
    idle->activeOnStartUp = false;
    controller->showOnStartUp = false;
    g_Scene.view = {1, 2, 3, 4, 5};
    g_Scene.paused = true;
    // Start clears paused and applies each node's start-up flags: showOnStartUp false hides the
    // node, activeOnStartUp false leaves it inactive, and the rest become active.
    g_Scene.Start();
    EXPECT_TRUE(g_Scene.IsPlaying());
    EXPECT_FALSE(g_Scene.paused);
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(hidden->IsActive());
    EXPECT_TRUE(idle->IsVisible());
    EXPECT_FALSE(idle->IsActive());
    EXPECT_FALSE(controller->IsVisible());
    g_Scene.view = {9, 9, 9, 9, 9};
    g_Scene.paused = true;
    // Stop also clears paused, makes every node visible and inactive, and restores view to its
    // value at Start (1..5), discarding the 9s set during play.
    g_Scene.Stop();
    EXPECT_FALSE(g_Scene.IsPlaying());
    EXPECT_FALSE(g_Scene.paused);
    for (TNode* node : {controller, hidden, idle}) {
        EXPECT_TRUE(node->IsVisible());
        EXPECT_FALSE(node->IsActive());
    }
    EXPECT_EQ(g_Scene.view.x, 1.0f);
    EXPECT_EQ(g_Scene.view.betta, 5.0f);
}

TEST_F(SceneRuntimeTest, UpdateSkipsDisabledNodesButNotTheirModifiersAndStopsWhilePaused)
{
    TNode* model = Add("Model", "Model");
    auto* modifier = static_cast<scenetest::RecorderGfx*>(registry->CreateGfx("Track"));
    modifier->AttachTo(model);
    model->modifiers.push_back(modifier);
    // transformDirty behaves as a count that each update of an enabled node lowers by one: 2
    // becomes 1.
    model->transformDirty = 2;
    model->SetEnabled(false);
    // A disabled node is skipped, but its modifier still accumulates time: 0.25, then 0.5.
    g_Scene.Update(0.25f);
    EXPECT_EQ(model->transformDirty, 2);
    EXPECT_EQ(modifier->updatedSeconds, 0.25f);
    model->SetEnabled(true);
    g_Scene.Update(0.25f);
    EXPECT_EQ(model->transformDirty, 1);
    EXPECT_EQ(modifier->updatedSeconds, 0.5f);
    g_Scene.paused = true;
    // While paused, neither the node nor its modifier updates.
    g_Scene.Update(0.25f);
    EXPECT_EQ(model->transformDirty, 1);
    EXPECT_EQ(modifier->updatedSeconds, 0.5f);
}

TEST_F(SceneRuntimeTest, ClearEmptiesGroupsAndLayersEvenForTypesThatForgetToLeave)
{
    struct Forgetful : TNode {
        void Init() override { g_Scene.JoinGroup(this, "Forgetful"); }
        static void Draw(TNode*) {}
    };
    auto* node = new Forgetful();
    node->Init();
    // Forgetful joins a group and registers a draw but never undoes either, so Clear itself must
    // empty both.
    g_Scene.RegisterDraw(node, &Forgetful::Draw, nullptr, 3);
    g_Scene.AddNode(node);
    Add("Model", "Model");
    g_Scene.Clear();
    // The group outlives Clear: it is emptied, not removed.
    EXPECT_TRUE(g_Scene.GetGroup("Forgetful")->members.empty());
    EXPECT_EQ(g_Scene.DrawLayers().EntryCount(), 0);
    // Rendering after Clear must not reach the deleted node's draw.
    g_Scene.Render(true);
}

TEST_F(SceneRuntimeTest, DeleteNodeTakesOneNodeWithWhatItRegisteredAndOnlyFromItsOwnList)
{
    struct Forgetful : TNode {
        void Init() override { g_Scene.JoinGroup(this, "Forgetful"); }
    };
    TNode* model = Add("Model", "Model");
    TNode_GFX* modifier = registry->CreateGfx("Reflection");
    modifier->AttachTo(model);
    model->modifiers.push_back(modifier);
    Add("Model", "Other");
    Add("SaverController", "Director");
    auto* forgetful = new Forgetful();
    forgetful->Init();
    g_Scene.AddNode(forgetful);
    g_Scene.selectedNode = model;
    g_Scene.selectedGfx = modifier;

    // Deleting the selected node also clears selectedNode and selectedGfx, the latter being its
    // modifier.
    EXPECT_TRUE(g_Scene.DeleteNode(model));
    EXPECT_EQ(g_Scene.selectedNode, nullptr) << "a deleted node is no longer selected";
    EXPECT_EQ(g_Scene.selectedGfx, nullptr);
    EXPECT_TRUE(g_Scene.DeleteNode(forgetful));
    EXPECT_TRUE(g_Scene.GetGroup("Forgetful")->members.empty()) << "even for a type that forgets to leave";
    // Director is a controller, so Objects is left with Other alone.
    ASSERT_EQ(g_Scene.Objects().size(), 1u);
    EXPECT_STREQ(g_Scene.Objects()[0]->GetName(), "Other");
    Events().clear();
    g_Scene.Render(true);
    // The controller still draws, after Other, because its layer key 23 is above Model's 1.
    EXPECT_EQ(Events(), (std::vector<std::string>{"draw Other", "draw Director"})) << "no draw of the deleted";

    TNode* outside = registry->CreateNode("Model");
    // DeleteNode returns false for a node in neither list and for null, leaving the node to the
    // caller to release and delete.
    EXPECT_FALSE(g_Scene.DeleteNode(outside)) << "a node in neither list";
    EXPECT_FALSE(g_Scene.DeleteNode(nullptr));
    outside->Release();
    delete outside;
}

TEST_F(SceneRuntimeTest, EveryNodeHasAnIdOfItsOwnCopiesIncluded)
{
    TNode* first = Add("Model", "First");
    TNode* second = Add("Model", "Second");
    // A clone gets a fresh id above every id already issued. Adding it to the scene lets the
    // fixture dispose of it.
    TNode* copy = registry->CloneNode(first);
    EXPECT_NE(first->Id(), second->Id());
    EXPECT_NE(copy->Id(), first->Id()) << "a copy is another node";
    EXPECT_NE(copy->Id(), 0) << "0 is never a node's";
    EXPECT_GT(copy->Id(), second->Id()) << "ids are never reused";
    g_Scene.AddNode(copy);
}

TEST_F(SceneRuntimeTest, InputGoesToControllersWhilePlayingAndEscapeStops)
{
    struct Controller : scenetest::RecorderNode {
        void OnMouse(const float* pointer) override { Events().push_back("mouse " + std::to_string(int(pointer[2]))); }
        void OnKeys() override { Events().push_back("keys"); }
        void FollowEditCursor() override { Events().push_back("follow"); }
    };
    // Both nodes are pushed straight into the scene's lists, not through AddNode.
    auto* controller = new Controller();
    controller->SetName("Ctrl");
    g_Scene.Controllers().push_back(controller);
    auto* selected = new Controller();
    g_Scene.Objects().push_back(selected);
    // OnMouse logs pointer[2], so this pointer yields "mouse 320".
    const float pointer[7] = {0.5f, 0.5f, 320, 240, 640, 480, 0};

    platform::ScriptedInputSource source;
    platform::HeadlessUiServices ui;
    platform::SetInputSource(&source);
    platform::SetUiServices(&ui);
    ASSERT_TRUE(g_Input.Initialize(false));

    g_Scene.Start();
    // While playing, mouse and keys go to controllers; no node is selected yet.
    g_Scene.OnMouse(pointer);
    g_Scene.OnKeys();
    EXPECT_EQ(Events(), (std::vector<std::string>{"mouse 320", "keys"}));
    EXPECT_TRUE(g_Scene.IsPlaying());
    // Escape goes through the scripted source and is read by ReadKeyboard before OnKeys sees it
    // and stops play.
    source.KeyChanged(DIK_ESCAPE, true);
    g_Input.ReadKeyboard();
    g_Scene.OnKeys();
    EXPECT_FALSE(g_Scene.IsPlaying());

    // Editing without an editor: the selected node gets input and follows the cursor.
    Events().clear();
    // With no editor set, the selected node receives editing mouse input and is asked to follow
    // the edit cursor.
    g_Scene.selectedNode = selected;
    g_Scene.OnMouse(pointer);
    EXPECT_EQ(Events(), (std::vector<std::string>{"mouse 320", "follow"}));

    // Input is released before its source and UI services are removed, in reverse of setup.
    g_Input.Release();
    platform::SetInputSource(nullptr);
    platform::SetUiServices(nullptr);
}

TEST_F(SceneRuntimeTest, EditorTakesEditingInputAndDrawsItsExtrasOnlyWhileEditing)
{
    struct Editor : ISceneEditor {
        void OnEditMouse(const float*) override { Events().push_back("editor mouse"); }
        void OnEditKeys() override { Events().push_back("editor keys"); }
        void DrawEditorExtras() override { Events().push_back("editor extras"); }
        void Deselect() override { Events().push_back("editor deselect"); }
        void OnSceneCleared() override { Events().push_back("editor cleared"); }
    } editor;
    g_Scene.SetEditor(&editor);
    Add("Model", "Model");
    const float pointer[7] = {};
    g_Scene.OnMouse(pointer);
    g_Scene.OnKeys();
    g_Scene.Render(true);
    g_Scene.Render(false);
    g_Scene.Start();
    g_Scene.Render(true);
    g_Scene.Stop();
    g_Scene.Clear();
    // Editing input goes to the editor, not to nodes. Only Render(true) while editing adds the
    // editor's extras after the node draws. Stop deselects and Clear notifies the editor, as the
    // last two entries show.
    const std::vector<std::string> expected = {"editor mouse", "editor keys", "draw Model",      "editor extras",
                                               "draw Model",   "draw Model",  "editor deselect", "editor cleared"};
    EXPECT_EQ(Events(), expected);
    g_Scene.SetEditor(nullptr);
}

TEST_F(SceneRuntimeTest, SetupDeclaresContainersAndBuildsEditorPanels)
{
    TEditCursor cursor;
    cursor.enabled = false;
    g_Scene.SetEditCursor(&cursor);
    scenetest::FakeWidgets widgets;
    // widgets is local, so the global pointer is cleared before the object goes out of scope.
    g_EditorWidgets = &widgets;
    Add("Model", "Model");
    g_Scene.Setup(*registry);
    g_EditorWidgets = nullptr;
    g_Scene.SetEditCursor(nullptr);

    // Setup re-enables the edit cursor, empties the scene and leaves progressNode null while it
    // emits panels and create buttons.
    EXPECT_TRUE(cursor.enabled);
    EXPECT_TRUE(g_Scene.Objects().empty());
    EXPECT_EQ(g_Scene.progressNode, nullptr);
    ASSERT_GE(widgets.calls.size(), 35u + 25u);
    EXPECT_EQ(widgets.calls[0], "panel Data\\Editor\\Node GUI\\BillBoards_GUI.txt in IDD_NODEED");
    // The dual trigger's rollouts come right after its panel.
    auto dual = std::find(widgets.calls.begin(), widgets.calls.end(),
                          "panel Data\\Editor\\Node GUI\\DualTriger_GUI.txt in IDD_NODEED");
    ASSERT_NE(dual, widgets.calls.end());
    // Rollout geometry is logged in 1024 by 768 units through FakeWidgets::Geometry.
    EXPECT_EQ(*(dual + 1), "rollout rollout_IDD_DualTriger0 in IDD_DualTriger at 0,0 size 240x490 \"Command 1\"");
    EXPECT_NE(std::find(widgets.calls.begin(), widgets.calls.end(),
                        "panel Data\\Editor\\Node GUI\\GFX_Track_GUI.txt in IDD_NODEED"),
              widgets.calls.end());
    EXPECT_EQ(widgets.calls.back(), "button PostProcess/Glow 24");
    EXPECT_TRUE(TNode_DualTriger::Container().IsDeclared());
}

}  // namespace
