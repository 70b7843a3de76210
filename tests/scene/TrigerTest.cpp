// Triggers and dual triggers run on a controlled clock: which commands they send, to which
// nodes and at which scene time; random choice through the MSVC-compatible generator; their
// editor panels and copies.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "nodes/logic/TNode_DualTriger.h"
#include "nodes/logic/TNode_Triger.h"
#include "platform/MsvcRand.h"
#include "scene/SceneText.h"

namespace {

// "time sender -> target command p1|p2|p3|p4|p5 : receivers"
class Trace : public ICommandObserver {
public:
    // Builds one line per sent command, such as "0.75 T1 -> A Hide x|||| : A", where the stamp
    // comes from now rather than from the scene and the receivers are the nodes that matched
    // target.
    void OnCommandSent(const TNode* sender, const char* target, const char* command, const TCommandText* params,
                       TNode* const* receivers, int count) override
    {
        char time[32];
        std::snprintf(time, sizeof(time), "%.2f", now);
        // A command with no sender prints "-" in its place; the parameters are joined with "|", so
        // five empty ones show as "||||".
        std::string line = std::string(time) + " " + (sender ? sender->GetName() : "-") + " -> " + target + " " +
                           command + " " + params[0];
        for (int i = 1; i < kCommandParamCount; ++i) {
            line += std::string("|") + params[i];
        }
        line += " :";
        // When no node matches the target, count is 0 and the line ends in " :" with nothing after
        // it.
        for (int i = 0; i < count; ++i) {
            line += std::string(" ") + receivers[i]->GetName();
        }
        lines.push_back(line);
    }

    // Set by Run before each frame, or left at 0 when a test calls Fire directly, which is why
    // such lines start with "0.00".
    double now = 0.0;
    std::vector<std::string> lines;
};

class TrigerTest : public testing::Test {
protected:
    // Registers the trace as the global scene's observer, so every command that any node sends
    // during a test is recorded.
    void SetUp() override { g_Scene.SetCommandObserver(&trace); }

    TNode* Add(const char* type, const char* name, const char* treePath = "")
    {
        // Creates the node through the type registry and puts it in the global scene, so it is
        // updated and can be found by name and tree path.
        TNode* node = registry->CreateNode(type);
        node->SetName(name);
        node->SetTreePath(treePath);
        g_Scene.AddNode(node);
        return node;
    }
    TNode_Triger* AddTriger(const char* name, float timeToSend, bool activeOnStartUp,
                            const std::vector<std::vector<std::string>>& commands)
    {
        auto* triger = static_cast<TNode_Triger*>(Add("Triger", name));
        triger->TimeToSend = timeToSend;
        triger->activeOnStartUp = activeOnStartUp;
        for (const auto& fields : commands) {
            // AddCommand returns the index of the new, empty command, which is then filled in
            // place.
            TrigerCommand& command = triger->commands[size_t(triger->AddCommand())];
            scene::CopyText(command.node, fields[0].c_str());
            scene::CopyText(command.command, fields[1].c_str());
            for (size_t i = 2; i < fields.size(); ++i) {
                scene::CopyText(command.params[i - 2], fields[i].c_str());
            }
        }
        return triger;
    }
    TNode_DualTriger* AddDual(const char* name, std::vector<const char*> targets, bool sendBoth, bool cycle,
                              float delay1, float delay2)
    {
        auto* dual = static_cast<TNode_DualTriger*>(Add("DualTriger", name));
        for (const char* target : targets) {
            // Each target is copied into a fixed buffer of kTargetSize characters, so longer names
            // are cut to fit.
            scene::CopyText(dual->targets[size_t(dual->AddTarget())].data(), kTargetSize, target);
        }
        dual->SendBothCmd = sendBoth;
        dual->CycleWork = cycle;
        dual->delay1 = delay1;
        dual->delay2 = delay2;
        return dual;
    }
    // Frames of `step` seconds; the trace stamps each command with the time at the frame's end.
    void Run(double seconds, double step)
    {
        // Rounds to the nearest whole frame count, so 1.25 s at 0.25 s steps gives 5 frames and a
        // little floating-point error cannot drop the last one.
        const int frames = int(seconds / step + 0.5);
        for (int frame = 1; frame <= frames; ++frame) {
            // The stamp is the end of the frame counted from the start of this Run call, not total
            // scene time.
            trace.now = frame * step;
            g_Scene.Update(float(step));
        }
    }

    static constexpr size_t kTargetSize = TNode_DualTriger::kTargetSize;
    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry();
    Trace trace;
};

TEST_F(TrigerTest, SceneOfTriggersSendsTheRightCommandsToTheRightNodesAtTheRightTimes)
{
    // The three Group models and D under Other let the trace show that a target string reaches
    // every node whose tree path matches it, as well as a node with that exact name.
    Add("Model", "A", "Group");
    Add("Model", "B", "Group");
    Add("Model", "C", "Group");
    Add("Model", "D", "Other");
    // AddTriger takes each inner list as node, command, then parameters from slot 0, so T1 sends
    // Hide to A with first parameter x, then Show to the whole Group.
    AddTriger("T1", 0.5f, true, {{"A", "Hide", "x"}, {"Group", "Show"}});
    AddTriger("T0", 0.0f, true, {{"D", "Activate"}, {"Late", "Activate"}});
    // Late starts inactive and only runs once T0 sends it Activate, so its Ping is the test that
    // one trigger can start another.
    AddTriger("Late", 0.25f, false, {{"Other", "Ping", "", "", "", "", "last"}});
    // Walker takes A, B and C in turn, sending cmd1 after delay1 and cmd2 after delay2, and stops
    // after C because CycleWork is false.
    auto* walker = AddDual("Walker", {"A", "B", "C"}, false, false, 0.5f, 0.25f);
    std::strcpy(walker->cmd1_name, "Show");
    std::strcpy(walker->cmd1_p[0], "1");
    std::strcpy(walker->cmd2_name, "Hide");
    std::strcpy(walker->cmd2_p[4], "2");
    // With SendBothCmd, Both sends cmd1 to the current target and cmd2 to the next one in the same
    // frame, wrapping from C to A; only delay1 paces it here, so delay2 of 9 never shows in the
    // trace.
    auto* both = AddDual("Both", {"A", "B", "C"}, true, true, 1.0f, 9.0f);
    std::strcpy(both->cmd1_name, "on");
    std::strcpy(both->cmd2_name, "off");

    // Nothing runs before the scene plays.
    Run(1.0, 0.25);
    EXPECT_TRUE(trace.lines.empty());

    g_Scene.Start();
    // Run stamps from its own frame count, so resetting now here only keeps the stamps of this
    // stretch starting at 0.25.
    trace.now = 0.0;
    Run(4.0, 0.25);
    // A timer fires on the frame in which it drops below zero, so a delay that a whole number of
    // frames uses up exactly fires one frame later.
    const std::vector<std::string> expected = {
        "0.25 T0 -> D Activate |||| : D",       "0.25 T0 -> Late Activate |||| : Late",
        "0.50 Late -> Other Ping ||||last : D", "0.75 T1 -> A Hide x|||| : A",
        "0.75 T1 -> Group Show |||| : A B C",   "0.75 Walker -> A Show 1|||| : A",
        "1.25 Walker -> A Hide ||||2 : A",      "1.25 Both -> A on |||| : A",
        "1.25 Both -> B off |||| : B",          "2.00 Walker -> B Show 1|||| : B",
        "2.50 Walker -> B Hide ||||2 : B",      "2.50 Both -> B on |||| : B",
        "2.50 Both -> C off |||| : C",          "3.25 Walker -> C Show 1|||| : C",
        "3.75 Walker -> C Hide ||||2 : C",      "3.75 Both -> C on |||| : C",
        "3.75 Both -> A off |||| : A",
    };
    EXPECT_EQ(trace.lines, expected);
    // Once through without CycleWork: the walker is done; the cycling one goes on.
    EXPECT_FALSE(walker->IsActive());
    EXPECT_TRUE(both->IsActive());
    trace.lines.clear();
    Run(1.25, 0.25);
    // Run restarts its stamps at 0.25, so 1.00 is the fourth frame of this run: the earlier run's
    // last frame at 4.00 plus four more makes the five frames that delay1 of 1.0 needs, and Both
    // wraps from C back to A.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"1.00 Both -> A on |||| : A", "1.00 Both -> B off |||| : B"}));
}

TEST_F(TrigerTest, TrigerFiresOncePerActivationAndOnTheFirstFrameWithoutDelay)
{
    AddTriger("Now", 0.0f, true, {{"X", "Go"}});
    TNode* again = AddTriger("Again", 0.5f, false, {{"Y", "Go"}});
    g_Scene.Start();
    Run(1.0, 0.25);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"0.25 Now -> X Go |||| :"}));
    EXPECT_FALSE(g_Scene.FindNodeByName("Now")->IsActive());

    trace.lines.clear();
    // Sending activate after Start arms the trigger, and its 0.5 s timer then counts from the next
    // frame.
    again->OnCommand("activate", 0, nullptr);
    Run(0.5, 0.25);
    // Two frames only bring 0.5 down to zero, so nothing fires yet; the third frame takes it below
    // zero and the stamp restarts at 0.25 in the next Run.
    EXPECT_TRUE(trace.lines.empty());
    Run(0.25, 0.25);
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(trace.lines[0], "0.25 Again -> Y Go |||| :");
    Run(2.0, 0.25);
    EXPECT_EQ(trace.lines.size(), 1u);

    // Stopped: an active trigger waits.
    g_Scene.Stop();
    again->SetActive(true);
    Run(2.0, 0.25);
    EXPECT_EQ(trace.lines.size(), 1u);
}

TEST_F(TrigerTest, RandomChoiceSendsExactlyTheCommandTheGeneratorPicks)
{
    auto* triger = AddTriger("Dice", 0.0f, false, {{"A", "one"}, {"A", "two"}, {"A", "three"}});
    triger->IsRND = true;
    AddTriger("Empty", 0.0f, false, {})->IsRND = true;
    g_Scene.Start();
    for (uint32_t seed : {1u, 2u, 3u, 7u, 12345u, 4000000000u}) {
        platform::MsvcRand expectedRand(seed);
        // The generator gives values 0 to 32767; the largest gives int(32767 × 0.000030518509 ×
        // 2.997), which is int(2.996…) = 2, so k always indexes one of the three commands.
        const auto k = int(expectedRand.Next() * 0.000030518509 * 3 * 0.999);
        const char* names[] = {"one", "two", "three"};
        // Seeding the shared generator with the same seed makes the trigger's single draw equal
        // the first value of expectedRand.
        platform::SRand(seed);
        trace.lines.clear();
        triger->Fire();
        ASSERT_EQ(trace.lines.size(), 1u) << seed;
        EXPECT_EQ(trace.lines[0], std::string("0.00 Dice -> A ") + names[k] + " |||| :") << seed;
    }
    trace.lines.clear();
    // A random trigger with an empty command list draws nothing to send, so it adds no trace line.
    static_cast<TNode_Triger*>(g_Scene.FindNodeByName("Empty"))->Fire();
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(TrigerTest, SingleTargetWithSendBothAlternatesLikeWithoutIt)
{
    for (bool sendBoth : {true, false}) {
        SCOPED_TRACE(sendBoth);
        // Each pass clears the scene so the Solo made in the previous pass does not run alongside
        // the new one.
        g_Scene.Stop();
        g_Scene.Clear();
        auto* dual = AddDual("Solo", {"Only"}, sendBoth, true, 0.3f, 0.1f);
        std::strcpy(dual->cmd1_name, "first");
        std::strcpy(dual->cmd2_name, "second");
        g_Scene.Start();
        trace.lines.clear();
        trace.now = 0.0;
        Run(1.0, 0.25);
        // delay1 of 0.3 takes two frames to reach zero and fires in the third (0.25, 0.5), and
        // delay2 of 0.1 fires one frame later, whether or not SendBothCmd is set.
        const std::vector<std::string> expected = {"0.50 Solo -> Only first |||| :", "0.75 Solo -> Only second |||| :"};
        EXPECT_EQ(trace.lines, expected);
    }
}

TEST_F(TrigerTest, CyclingDualTrigerResumesAndAOneShotOneRestarts)
{
    auto* cycling = AddDual("Cycle", {"A", "B"}, false, true, 0.5f, 0.5f);
    auto* once = AddDual("Once", {"A", "B"}, false, false, 0.5f, 0.5f);
    for (TNode_DualTriger* dual : {cycling, once}) {
        std::strcpy(dual->cmd1_name, "c1");
        std::strcpy(dual->cmd2_name, "c2");
    }
    g_Scene.Start();
    Run(0.75, 0.25);  // both send c1 to A at 0.75
    ASSERT_EQ(trace.lines.size(), 2u);
    for (TNode_DualTriger* dual : {cycling, once}) {
        // Turning both off and on again shows the difference: with CycleWork the dual trigger
        // keeps its place, while the one-shot one starts again from its first target and cmd1.
        dual->SetActive(false);
        dual->SetActive(true);
    }
    trace.lines.clear();
    Run(1.0, 0.25);
    // The cycling one goes on with c2 to A; the other starts over with c1 to A.
    const std::vector<std::string> expected = {"0.75 Cycle -> A c2 |||| :", "0.75 Once -> A c1 |||| :"};
    EXPECT_EQ(trace.lines, expected);

    // A new run starts every dual trigger from the top.
    g_Scene.Stop();
    g_Scene.Start();
    // Start puts the dual trigger back at its first target, with cmd1 next and delay1 on the
    // timer.
    EXPECT_EQ(cycling->currentTarget, 0);
    EXPECT_EQ(cycling->secondNext, 0);
    EXPECT_EQ(cycling->timer, 0.5f);
}

TEST_F(TrigerTest, ParametersAreCutToTheirSlotsAndBuiltAtPlayStart)
{
    auto* dual = AddDual("Long", {"A"}, false, false, 0.0f, 0.0f);
    std::strcpy(dual->cmd1_name, "go");
    const std::string forty(40, 'q');
    // The parameter slot keeps 31 of the 40 characters, as the 31 q's in the expected line show.
    std::strcpy(dual->cmd1_p[2], forty.c_str());
    g_Scene.Start();
    // Changed while playing: the blocks were built at play start.
    std::strcpy(dual->cmd1_p[0], "late");
    Run(0.25, 0.25);
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(trace.lines[0], "0.25 Long -> A go ||" + std::string(31, 'q') + "|| :");
}

TEST_F(TrigerTest, DualTrigerSurvivesItsListShrinkingWhileItRuns)
{
    auto* dual = AddDual("Shrink", {"A", "B", "C"}, true, true, 0.0f, 0.0f);
    std::strcpy(dual->cmd1_name, "x");
    std::strcpy(dual->cmd2_name, "y");
    g_Scene.Start();
    Run(0.5, 0.25);
    // Cutting the target list while the trigger runs must not make it read past the end; the
    // remaining commands go to A, the only target left.
    dual->targets.resize(1);
    Run(0.5, 0.25);
    dual->targets.clear();
    Run(0.5, 0.25);
    EXPECT_EQ(trace.lines.back(), "0.50 Shrink -> A y |||| :");
}

TEST_F(TrigerTest, CopiesKeepCommandsTimesAndTargets)
{
    auto* triger = AddTriger("T", 1.5f, true, {{"A", "Hide", "1"}});
    triger->IsRND = true;
    triger->timer = 0.7f;
    auto* dual = AddDual("D", {"A", "B"}, false, false, 2.0f, 3.0f);
    std::strcpy(dual->cmd2_p[1], "p");
    auto* tcopy = static_cast<TNode_Triger*>(registry->CloneNode(triger));
    auto* dcopy = static_cast<TNode_DualTriger*>(registry->CloneNode(dual));
    g_Scene.AddNode(tcopy);
    g_Scene.AddNode(dcopy);
    EXPECT_EQ(tcopy->TimeToSend, 1.5f);
    EXPECT_EQ(tcopy->timer, 0.7f);
    EXPECT_TRUE(tcopy->IsRND);
    ASSERT_EQ(tcopy->commands.size(), 1u);
    EXPECT_STREQ(tcopy->commands[0].params[0], "1");
    EXPECT_EQ(dcopy->targets, dual->targets);
    EXPECT_EQ(dcopy->delay1, 2.0f);
    EXPECT_EQ(dcopy->delay2, 3.0f);
    EXPECT_STREQ(dcopy->cmd2_p[1], "p");
    EXPECT_FALSE(dcopy->CycleWork);
    EXPECT_FALSE(dcopy->SendBothCmd);
    // The copies are added to the scene and count in the group, and the dual triggers belong to
    // the Triger group too, so T, D and both copies make four.
    EXPECT_EQ(g_Scene.GetGroup("Triger")->members.size(), 4u);
}

TEST_F(TrigerTest, TrigerPanelEditsTheSelectedCommand)
{
    scenetest::FakeWidgets widgets;
    // Points the panel code at the fake widgets; the test sets it back to null at the end so no
    // later test reaches the destroyed fake.
    g_EditorWidgets = &widgets;
    auto* triger = AddTriger("T", 1.25f, false, {{"Lamp", "Show"}, {"", "Hide"}});
    triger->ShowPanel(true);
    EXPECT_TRUE(widgets.shown["IDD_Triger"]);
    // The list shows each command's node name, and an empty one shows as "Not set"; the delay is
    // written with three decimals.
    EXPECT_EQ(widgets.lists["IDTRG_CList"], (std::vector<std::string>{"Lamp", "Not set"}));
    EXPECT_EQ(widgets.texts["IDTRG_Delay"], "1.250");
    EXPECT_EQ(widgets.texts["IDTRG_Node"], "");

    widgets.selections["IDTRG_CList"] = 1;
    widgets.Raise("select", "IDTRG_CList");
    // Raise records the event and OnPanelEvent handles it, so this event selects command 1 and
    // fills the command field with its Hide.
    triger->OnPanelEvent();
    EXPECT_EQ(triger->selectedCommand, 1);
    EXPECT_EQ(widgets.texts["IDTRG_Cmd"], "Hide");

    // The texts are read only when OnPanelEvent runs, so setting them after Raise still counts.
    widgets.Raise("text", "IDTRG_Node");
    widgets.texts["IDTRG_Node"] = "Door";
    widgets.texts["IDTRG_P3"] = std::string(50, 'z');
    // The delay is read from its leading number, so "2.5s" gives 2.5 and text with no number, such
    // as "soon", gives 0.
    widgets.texts["IDTRG_Delay"] = "2.5s";
    triger->OnPanelEvent();
    EXPECT_STREQ(triger->commands[1].node, "Door");
    EXPECT_EQ(std::string(triger->commands[1].params[2]), std::string(31, 'z'));
    EXPECT_EQ(triger->TimeToSend, 2.5f);
    widgets.texts["IDTRG_Delay"] = "soon";
    triger->OnPanelEvent();
    EXPECT_EQ(triger->TimeToSend, 0.0f);

    widgets.Raise("button", "IDTRG_Add");
    // Add appends an empty command and selects it, so the list gains a "Not set" line at index 2.
    triger->OnPanelEvent();
    EXPECT_EQ(triger->commands.size(), 3u);
    EXPECT_EQ(triger->selectedCommand, 2);
    EXPECT_EQ(widgets.lists["IDTRG_CList"], (std::vector<std::string>{"Lamp", "Door", "Not set"}));

    widgets.Raise("button", "IDTRG_Del");
    // Deleting removes the selected command and leaves nothing selected, which the edit that
    // follows relies on.
    triger->OnPanelEvent();
    EXPECT_EQ(triger->commands.size(), 2u);
    EXPECT_EQ(triger->selectedCommand, -1);
    // With nothing selected, typing changes no command.
    widgets.Raise("text", "IDTRG_Node");
    widgets.texts["IDTRG_Node"] = "Nobody";
    triger->OnPanelEvent();
    EXPECT_STREQ(triger->commands[0].node, "Lamp");

    // The AddTriger helper leaves IsRND off, so the button turning it on shows it toggles.
    widgets.Raise("button", "IDTRG_RND");
    triger->OnPanelEvent();
    EXPECT_TRUE(triger->IsRND);
    triger->ShowPanel(false);
    EXPECT_FALSE(widgets.shown["IDD_Triger"]);
    g_EditorWidgets = nullptr;
}

TEST_F(TrigerTest, DualTrigerPanelEditsTheTargetList)
{
    scenetest::FakeWidgets widgets;
    g_EditorWidgets = &widgets;
    auto* dual = AddDual("D", {"A", ""}, true, true, 1.0f, 1.0f);
    dual->ShowPanel(true);
    // As with triggers, an empty target shows as "Not set", and the SendBoth check box starts as
    // SendBothCmd is set.
    EXPECT_EQ(widgets.lists["IDDTRG_CList"], (std::vector<std::string>{"A", "Not set"}));
    EXPECT_TRUE(widgets.checks["IDDTRG_SendBoth"]);

    widgets.selections["IDDTRG_CList"] = 1;
    widgets.Raise("select", "IDDTRG_CList");
    dual->OnPanelEvent();
    widgets.texts["IDDTRG_Node"] = "B";
    widgets.Raise("text", "IDDTRG_Node");
    dual->OnPanelEvent();
    EXPECT_STREQ(dual->targets[1].data(), "B");

    // Add appends a target and selects it, at index 2 here.
    widgets.Raise("button", "IDDTRG_Add");
    dual->OnPanelEvent();
    EXPECT_EQ(dual->targets.size(), 3u);
    EXPECT_EQ(dual->selectedTarget, 2);
    widgets.Raise("button", "IDdTRG_Del");
    dual->OnPanelEvent();
    EXPECT_EQ(dual->targets.size(), 2u);
    EXPECT_EQ(dual->selectedTarget, -1);
    widgets.Raise("button", "IDDTRG_SendBoth");
    dual->OnPanelEvent();
    EXPECT_FALSE(dual->SendBothCmd);
    g_EditorWidgets = nullptr;
}

}  // namespace
