// The animation graph driven by a controlled clock and a seeded generator.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "AnimTestData.h"
#include "TempWorkingDirectory.h"
#include "anim/CAnimGraphCache.h"
#include "anim/TAnimGraph.h"
#include "platform/MsvcRand.h"

using namespace animtest;

namespace {

// One AnimLink of a generated project: the command that follows it, empty for an automatic link,
// and the name of the node it leads to.
struct LinkSpec {
    std::string command, target;
    // Without it the loaded link gets a blend time of 0.2 s, as the first test checks.
    const char* blend = nullptr;  // omitted when null
};

// One Event of a node: its command, its time in seconds and the first two of seven parameters,
// since p3 to p7 are always written empty.
struct EventSpec {
    std::string command;
    float time;
    std::string p1, p2;
};

// Settings of one generated node; the constructor covers name, clip and looping, so nodes can be
// brace-initialised as {"Idle", 0, true}.
struct NodeSpec {
    NodeSpec(std::string n, int c = 0, bool l = false) : name(std::move(n)), clip(c), looped(l) {}
    std::string name;
    int clip = 0;
    bool looped = false;
    // Written as it stands; the graph turns -1 into 0 when the node has links, as the first test
    // checks.
    int defLink = -1;
    bool logic = false;
    bool random = false;
    std::vector<LinkSpec> links;
    std::vector<EventSpec> events;
};

// Returns one self-closing element that holds its value in a val attribute: Val("Looped", "1")
// gives <Looped val="1" /> and a newline. The value is inserted unescaped, so it must not contain
// quotes or angle brackets.
std::string Val(const std::string& element, const std::string& value)
{
    return "<" + element + " val=\"" + value + "\" />\n";
}

// Builds the project text that TAnimGraph::Load reads: the start node's name, then each node with
// its links and events, then each clip as an AnimSequence. A node names its clip by index among
// the loaded clips.
std::string Project(const std::string& start, const std::vector<NodeSpec>& nodes, const std::vector<std::string>& clips)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AnimGraph>\n";
    text += Val("StartNode", start) + Val("counter", "7");
    for (const NodeSpec& n : nodes) {
        // Every node gets frames 0 to 10 and the same editor position; only name, default link,
        // clip, looping and the logic and random flags vary.
        text += "<AnimNode>\n" + Val("Name", n.name) + Val("DefLink", std::to_string(n.defLink)) +
                Val("StartFrame", "0") + Val("EndFrame", "10") + Val("AnimSequence", std::to_string(n.clip)) +
                Val("Looped", n.looped ? "1" : "0") + Val("LogicNode", n.logic ? "1" : "0") +
                Val("RNDLinkMove", n.random ? "1" : "0") + Val("x", "10.000") + Val("y", "20.000");
        for (const LinkSpec& l : n.links) {
            text += "<AnimLink>\n" + Val("command", l.command) + Val("AnimNode", l.target);
            if (l.blend) {
                text += Val("BlendTime", l.blend);
            }
            text += "</AnimLink>\n";
        }
        for (const EventSpec& e : n.events) {
            char time[32];
            // Three decimals, so 0.5 is written as "0.500"; 32 bytes hold any time these tests
            // use.
            std::snprintf(time, sizeof time, "%4.3f", double(e.time));
            // Seven parameters are always written, which is the count Recorder asserts.
            text += "<Event>\n" + Val("command", e.command) + Val("time", time) + Val("p1", e.p1) + Val("p2", e.p2) +
                    Val("p3", "") + Val("p4", "") + Val("p5", "") + Val("p6", "") + Val("p7", "") + "</Event>\n";
        }
        text += "</AnimNode>\n";
    }
    for (const std::string& clip : clips) {
        // The fixture writes its clips under Data/Meshes, which this path names.
        text += "<AnimSequence>\n" + Val("Name", clip) + Val("Path", "\\Data\\Meshes\\") + "</AnimSequence>\n";
    }
    return text + "</AnimGraph>\n";
}

// Clips of 1000 ms ("long.esa", 3 bones) and 400 ms ("short.esa") in Data/Meshes of a fresh
// working directory.
class AnimGraphTest : public testing::Test {
protected:
    // Runs after dir_ is constructed, because members are built before SetUp, so the relative
    // paths land in the fresh directory. The long clip's 11 keys, 100 ms apart, end at 1000 ms;
    // the short clip's 5 keys end at 400 ms. Seeding with 1 makes any random start phase repeat
    // from run to run.
    void SetUp() override
    {
        WriteFile("Data/Meshes/long.esa", Bytes(WriteEsa(1000, 100, RampBones(3, 11, 100))));
        WriteFile("Data/Meshes/short.esa", Bytes(WriteEsa(400, 100, RampBones(3, 5, 100))));
        platform::SRand(1);
    }

    TempWorkingDirectory dir_;
};

// Collects the first two parameters of each event delivered to it, in order of delivery.
struct Recorder {
    std::vector<std::pair<std::string, std::string>> calls;
    // context is the pointer handed to AddListener; parameters holds count fixed-size strings.
    static void Callback(void* context, const char (*parameters)[AnimEvent::kParameterSize], int count)
    {
        // A fatal failure here only returns from the callback; the test goes on and fails later.
        ASSERT_EQ(count, 7);
        static_cast<Recorder*>(context)->calls.emplace_back(parameters[0], parameters[1]);
    }
};

}  // namespace

TEST_F(AnimGraphTest, ReadsNodesLinksEventsAndClips)
{
    NodeSpec idle{"Idle", 0, true};
    idle.links = {{"walk", "Walk", "0.500"}, {"wave", "Wave"}};
    NodeSpec walk{"Walk", 1};
    NodeSpec wave{"Wave", 1};
    wave.defLink = 0;
    wave.links = {{"", "Idle", "0.250"}};
    TAnimGraph graph;
    // The clip list mixes a text file and an upper-case extension to check which files become
    // clips.
    ASSERT_TRUE(graph.Load(Project("idle", {idle, walk, wave}, {"long.esa", "notes.txt", "short.ESA"})));
    ASSERT_EQ(graph.Nodes().size(), 3u);
    // The text file takes no place in the list: "short.ESA" is clip 1.
    ASSERT_EQ(graph.ClipCount(), 2);
    // A length of 400 ms shows that clip 1 is short.ESA, whose extension differs in case.
    EXPECT_EQ(graph.Clip(1)->Length(), 400);
    EXPECT_EQ(graph.StartNode()->Name, "Idle");
    const AnimNode& n0 = graph.Nodes()[0];
    EXPECT_TRUE(n0.Looped);
    EXPECT_EQ(n0.EndFrame, 10);
    EXPECT_EQ(n0.DefLink, 0) << "a node with links gets default link 0";
    EXPECT_FLOAT_EQ(n0.links[0].BlendTime, 0.5f);
    // The "wave" link has no BlendTime, so it takes the 0.2 s default.
    EXPECT_FLOAT_EQ(n0.links[1].BlendTime, 0.2f);
    EXPECT_EQ(graph.Nodes()[1].DefLink, -1);
    // The skeleton comes from the first skeletal clip.
    ASSERT_EQ(graph.BoneCount(), 3);
    EXPECT_EQ(graph.Bones()[2].name, "bone2");
    // RampBones links each bone to the one before it, so bone2's parent is 1.
    EXPECT_EQ(graph.Bones()[2].link, 1);
}

TEST_F(AnimGraphTest, BooleansAreTrueOnlyForOne)
{
    std::string text = Project("a", {{"a", 0}}, {"long.esa"});
    // The 15 characters replaced are exactly <Looped val="0", so only the value becomes "true".
    text.replace(text.find("<Looped val=\"0\""), 15, "<Looped val=\"true\"");
    TAnimGraph graph;
    ASSERT_TRUE(graph.Load(text));
    EXPECT_FALSE(graph.Nodes()[0].Looped);
}

TEST_F(AnimGraphTest, UnreadableProjectsLeaveAnEmptyGraph)
{
    // Malformed XML, a document with another root element, and empty text; after each failed load
    // the other calls must do nothing, and commands must fail, with no current node.
    for (const std::string& text : {std::string("not xml <"), std::string("<Other/>"), std::string()}) {
        TAnimGraph graph;
        EXPECT_FALSE(graph.Load(text));
        EXPECT_EQ(graph.CurrentNode(), nullptr);
        graph.Update(1.0f);
        graph.ComputePose();
        EXPECT_FALSE(graph.ProcessCommand("walk"));
        std::string technique = "RenderEMD";
        graph.AdjustTechnique(technique);
        EXPECT_EQ(technique, "RenderEMD");
    }
}

TEST_F(AnimGraphTest, UnknownStartNodeStartsAtTheFirst)
{
    TAnimGraph graph;
    // StartNode names no node, so the first node becomes current.
    ASSERT_TRUE(graph.Load(Project("nowhere", {{"a", 0}, {"b", 0}}, {"long.esa"})));
    EXPECT_EQ(graph.CurrentNode()->Name, "a");
}

TEST_F(AnimGraphTest, LoopedStartNodeBeginsAtARandomPhase)
{
    // Reseeds the global generator and builds a reference generator from the same seed, whose
    // first value predicts the one draw made while loading.
    platform::SRand(77);
    platform::MsvcRand expected(77);
    // The expected phase: the first draw scaled, multiplied by the 1000 ms length of the long clip
    // and truncated to whole milliseconds.
    int phase = int(expected.Next() * 0.000030518509 * 1000);
    TAnimGraph graph;
    ASSERT_TRUE(graph.Load(Project("Idle", {{"Idle", 0, true}}, {"long.esa"})));
    EXPECT_EQ(graph.Time(), phase);
    EXPECT_GT(graph.Time(), 0);
    // A one-shot start node begins at 0.
    TAnimGraph once;
    ASSERT_TRUE(once.Load(Project("Once", {{"Once", 0, false}}, {"long.esa"})));
    EXPECT_EQ(once.Time(), 0);
}

TEST_F(AnimGraphTest, FirstAutomaticTransitionDoesNotBlendLaterOnesDo)
{
    // Both nodes play the 400 ms short clip once, and each has an automatic link to the other.
    NodeSpec a{"A", 1};
    a.links = {{"", "B", "0.300"}};
    NodeSpec b{"B", 1};
    b.links = {{"", "A", "0.100"}};
    TAnimGraph graph;
    ASSERT_TRUE(graph.Load(Project("A", {a, b}, {"long.esa", "short.esa"})));
    graph.Update(0.3f);
    EXPECT_EQ(graph.CurrentNode()->Name, "A");
    EXPECT_EQ(graph.Time(), 300);
    graph.Update(0.2f);  // 500 ms > 400 ms
    EXPECT_EQ(graph.CurrentNode()->Name, "B");
    // The 100 ms past A's end is not carried over: B starts at 0.
    EXPECT_EQ(graph.Time(), 0);
    EXPECT_TRUE(graph.Started());
    // This first automatic transition after loading ignores the link's 0.3 s blend.
    EXPECT_FLOAT_EQ(graph.BlendRemaining(), 0.0f);
    // B ends at 400 ms, so 500 ms later the graph returns to A, this time with a blend.
    graph.Update(0.5f);
    EXPECT_EQ(graph.CurrentNode()->Name, "A");
    EXPECT_FLOAT_EQ(graph.BlendDuration(), 0.1f) << "the followed link's blend time";
    EXPECT_FLOAT_EQ(graph.BlendRemaining(), 0.1f);
    graph.Update(0.04f);
    // 0.1 - 0.04 leaves 0.06 s.
    EXPECT_NEAR(graph.BlendRemaining(), 0.06f, 1e-6f);
    graph.Update(0.1f);
    // 0.1 s exceeds the 0.06 s left, so the remainder stops at zero.
    EXPECT_FLOAT_EQ(graph.BlendRemaining(), 0.0f);
    // Reset starts over without blending.
    graph.Reset();
    // With Started false again, the next automatic transition is once more unblended.
    EXPECT_FALSE(graph.Started());
}

TEST_F(AnimGraphTest, OneShotWithoutDefaultLinkWrapsAndStays)
{
    TAnimGraph graph;
    ASSERT_TRUE(graph.Load(Project("A", {{"A", 1}}, {"long.esa", "short.esa"})));
    // 900 ms over a 400 ms one-shot clip with no link to follow: 900 - 2 × 400 leaves 100 ms, as
    // the node plays again from its start.
    graph.Update(0.9f);
    EXPECT_EQ(graph.CurrentNode()->Name, "A");
    EXPECT_EQ(graph.Time(), 100);
}

TEST_F(AnimGraphTest, RandomLogicNodeEntersEachTargetAboutEquallyOften)
{
    // Once plays its 400 ms clip and then enters Choose, a random logic node with three looped
    // targets.
    NodeSpec once{"Once", 1};
    once.links = {{"", "Choose"}};
    NodeSpec choose{"Choose", 0};
    choose.logic = true;
    choose.random = true;
    choose.links = {{"", "T0"}, {"", "T1"}, {"", "T2"}};
    std::vector<NodeSpec> nodes = {once, choose};
    for (int t = 0; t < 3; ++t) {
        NodeSpec target{"T" + std::to_string(t), 0, true};
        nodes.push_back(target);
    }
    TAnimGraph graph;
    ASSERT_TRUE(graph.Load(Project("Once", nodes, {"long.esa", "short.esa"})));
    // Reseeded after Load, so the sequence of choices follows from this seed alone.
    platform::SRand(12345);
    std::map<std::string, int> entered;
    const int kRuns = 3000;
    for (int run = 0; run < kRuns; ++run) {
        graph.Reset();
        // 500 ms passes Once's 400 ms end, so every run ends in one of the targets.
        graph.Update(0.5f);
        entered[graph.CurrentNode()->Name]++;
    }
    ASSERT_EQ(entered.size(), 3u);
    for (const auto& [name, count] : entered) {
        // Each target should get 1000 of the 3000 runs, give or take 200.
        EXPECT_NEAR(count, kRuns / 3, kRuns / 15) << name;
    }
}

TEST_F(AnimGraphTest, FirstLinkOfANonRandomLogicNodeOneLevelOnly)
{
    NodeSpec once{"Once", 1};
    once.links = {{"", "Logic1"}};
    NodeSpec logic1{"Logic1", 0};
    logic1.logic = true;
    logic1.links = {{"", "Logic2"}, {"", "Other"}};
    NodeSpec logic2{"Logic2", 0};
    logic2.logic = true;
    logic2.links = {{"", "Other"}};
    TAnimGraph graph;
    ASSERT_TRUE(graph.Load(Project("Once", {once, logic1, logic2, {"Other", 0}}, {"long.esa", "short.esa"})));
    graph.Update(0.5f);
    // Logic1 follows its first link to Logic2, but Logic2's own link to Other is not followed, so
    // the graph stays at Logic2.
    EXPECT_EQ(graph.CurrentNode()->Name, "Logic2");
}

TEST_F(AnimGraphTest, EventFiresOncePerLoopHalfASecondIn)
{
    NodeSpec idle{"Idle", 0, true};
    // The listener is named "Command", so only the "command" event reaches it; "other" has no
    // listener.
    idle.events = {{"command", 0.5f, "Lamp", "Activate"}, {"other", 0.1f, "x", "y"}};
    TAnimGraph graph;
    ASSERT_TRUE(graph.Load(Project("Idle", {idle}, {"long.esa"})));
    Recorder recorder;
    graph.AddListener(&recorder, &Recorder::Callback, "Command");
    graph.AddListener(nullptr, nullptr, "COMMAND");  // same name: ignored
    graph.Reset();
    // Start at a known phase: one pass of the clip ends at 1000 ms.
    while (graph.Time() != 0) {
        // A phase of 0 already begins a pass and ends the loop; any other phase is run to the end
        // of the pass, and the events fired on the way are dropped.
        graph.Reset();
        if (graph.Time() > 0) {
            graph.Update(float(1000 - graph.Time()) / 1000.0f);  // to the end of the pass
            recorder.calls.clear();
            break;
        }
    }
    std::vector<int> firedAt;
    // 300 steps of 10 ms cover three passes of the 1000 ms clip, so the 500 ms event must fire
    // three times.
    for (int ms = 0; ms < 3000; ms += 10) {
        size_t before = recorder.calls.size();
        graph.Update(0.01f);
        if (recorder.calls.size() != before) {
            // The time after the update that fired, which is where the firing is seen.
            firedAt.push_back(graph.Time());
        }
    }
    ASSERT_EQ(firedAt.size(), 3u);
    for (int t : firedAt) {
        EXPECT_EQ(t, 510) << "the first update past 500 ms";
    }
    EXPECT_EQ(recorder.calls[0].first, "Lamp");
    EXPECT_EQ(recorder.calls[0].second, "Activate");
}

TEST_F(AnimGraphTest, CommandsFollowLinksIgnoringCaseAndThroughLogicNodes)
{
    NodeSpec idle{"Idle", 0, true};
    idle.links = {{"Walk", "Walk", "0.400"}, {"", "Gate"}};
    NodeSpec gate{"Gate", 0};
    gate.logic = true;
    gate.links = {{"jump", "Jump", "0.100"}};
    TAnimGraph graph;
    // Idle has an automatic link to Gate, a logic node whose only link answers "jump".
    ASSERT_TRUE(graph.Load(Project("Idle", {idle, gate, {"Walk", 1}, {"Jump", 1}}, {"long.esa", "short.esa"})));

    // Neither Idle nor a logic node it reaches has a "run" link: no change and no blend.
    EXPECT_FALSE(graph.ProcessCommand("run"));
    EXPECT_EQ(graph.CurrentNode()->Name, "Idle");
    EXPECT_FLOAT_EQ(graph.BlendRemaining(), 0.0f);

    EXPECT_TRUE(graph.ProcessCommand("wALK"));
    EXPECT_EQ(graph.CurrentNode()->Name, "Walk");
    EXPECT_EQ(graph.PreviousNode()->Name, "Idle");
    // The Walk link's own 0.4 s blend applies.
    EXPECT_FLOAT_EQ(graph.BlendRemaining(), 0.4f);

    graph.Reset();
    // Idle has no "jump" link; the command is found through its automatic link to Gate, and the
    // blend comes from Gate's link.
    EXPECT_TRUE(graph.ProcessCommand("JUMP"));
    EXPECT_EQ(graph.CurrentNode()->Name, "Jump");
    EXPECT_FLOAT_EQ(graph.BlendDuration(), 0.1f);
}

TEST_F(AnimGraphTest, PoseIsInverseBindTimesSampleAndBlendsFromTheFrozenPose)
{
    NodeSpec a{"A", 0};
    a.links = {{"go", "B", "0.200"}};
    TAnimGraph graph;
    ASSERT_TRUE(graph.Load(Project("A", {a, {"B", 1}}, {"long.esa", "short.esa"})));
    // The bind pose of bone i is a translation by i along y, and its inverse is a translation by
    // -i.
    Matrix bind[3], inverse[3];
    for (int i = 0; i < 3; ++i) {
        bind[i] = MatrixTranslation(0.0f, float(i), 0.0f);
        inverse[i] = MatrixTranslation(0.0f, -float(i), 0.0f);
    }
    graph.AttachBones(bind, inverse, 3);
    graph.Update(0.3f);
    graph.ComputePose();
    Matrix sample;
    graph.Clip(0)->SampleBone(sample, 300.0f, 2);
    // The skinning matrix is inverse bind times the clip's sample at 300 ms; the sample alone is
    // kept as the bone's local matrix.
    EXPECT_TRUE(Near(graph.BoneMatrix(2), MatrixMultiply(inverse[2], sample)));
    EXPECT_TRUE(Near(graph.Bones()[2].local, sample));
    Matrix frozen = graph.BoneMatrix(2);

    // The command starts a 0.2 s blend from the last computed pose.
    ASSERT_TRUE(graph.ProcessCommand("go"));
    graph.ComputePose();
    EXPECT_TRUE(Near(graph.BoneMatrix(2), frozen)) << "a blend starts at the last pose";
    graph.Update(0.1f);  // halfway
    graph.ComputePose();
    Matrix target;
    // B restarted at 0 on the command, so after 0.1 s it is sampled at 100 ms.
    graph.Clip(1)->SampleBone(target, 100.0f, 2);
    target = MatrixMultiply(inverse[2], target);
    // Halfway through the blend, element (3, 0) is the mean of the frozen and target values, so
    // the blend is linear.
    EXPECT_NEAR(graph.BoneMatrix(2)(3, 0), (frozen(3, 0) + target(3, 0)) * 0.5f, 1e-4f);
    // 0.3 s into B is past the 0.2 s blend, so the pose is B's alone at 300 ms.
    graph.Update(0.2f);
    graph.ComputePose();
    graph.Clip(1)->SampleBone(target, 300.0f, 2);
    EXPECT_TRUE(Near(graph.BoneMatrix(2), MatrixMultiply(inverse[2], target)));
}

TEST_F(AnimGraphTest, ClipLessNodesAndBrokenLinksNeitherHangNorCrash)
{
    // A clip of zero length, zero frame time and a single key.
    WriteFile("Data/Meshes/empty.esa", Bytes(WriteEsa(0, 0, RampBones(1, 1, 0))));
    NodeSpec a{"A", 0};
    a.links = {{"", "Missing"}};
    NodeSpec b{"B", 5, true};  // no such clip
    NodeSpec c{"C", 0};
    c.defLink = 4;  // no such link
    c.links = {{"x", "A"}};
    NodeSpec logic{"L", 0};
    logic.logic = true;
    TAnimGraph graph;
    // gone.esa is never written but still takes a slot, so clip 1 exists and is not loaded.
    ASSERT_TRUE(graph.Load(Project("A", {a, b, c, logic}, {"empty.esa", "gone.esa"})));
    EXPECT_EQ(graph.ClipCount(), 2);
    EXPECT_FALSE(graph.Clip(1)->Loaded());
    // A's automatic link names no node.
    graph.Update(5.0f);
    EXPECT_EQ(graph.CurrentNode()->Name, "A") << "a default link to no node stays";
    // B names clip 5 of a single clip, C's default link 4 is past its one link, and L is a logic
    // node with no links; each must stay put through 3 s and a pose.
    for (const char* start : {"B", "C", "L"}) {
        TAnimGraph other;
        ASSERT_TRUE(other.Load(Project(start, {a, b, c, logic}, {"empty.esa"})));
        other.Update(3.0f);
        other.ComputePose();
        EXPECT_EQ(other.CurrentNode()->Name, start);
    }
}

TEST_F(AnimGraphTest, CacheReadsProjectsFromDiskOnce)
{
    // The project is stored as a file for the cache to read.
    WriteFile("Data/Meshes/walker.eap", Project("A", {{"A", 0, true}}, {"long.esa"}));
    CAnimGraphCache cache;
    TAnimGraph first, second, missing;
    EXPECT_TRUE(cache.Load(first, "Data/Meshes/", "walker.eap"));
    // A differently cased name finds the same project, so it is read once; the second graph still
    // gets the three-bone skeleton of long.esa.
    EXPECT_TRUE(cache.Load(second, "Data/Meshes/", "WALKER.eap"));
    EXPECT_EQ(cache.ProjectCount(), 1);
    EXPECT_EQ(second.BoneCount(), 3);
    // With no such file, Load fails and the graph is left without a current node.
    EXPECT_FALSE(cache.Load(missing, "Data/Meshes/", "none.eap"));
    EXPECT_EQ(missing.CurrentNode(), nullptr);
}
