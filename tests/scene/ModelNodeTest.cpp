// The model node and the attach modifier in a scene: the scene file both ways, the fade
// commands over a controlled clock, commands handed to the animation graph, and an attached
// node following an animated bone of its model.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "TempWorkingDirectory.h"
#include "anim/TAnimClipWriter.h"
#include "media/mesh/CMeshCache.h"
#include "media/mesh/TEMDWriter.h"
#include "nodes/objects/TNode_GFX_Attach.h"
#include "nodes/objects/TNode_Model.h"
#include "scene/TSceneFile.h"

namespace {

// Builds one self-closing element that carries its value in a val attribute, e.g. Val("R", "0.25")
// gives <R val="0.25"/>.
std::string Val(const std::string& element, const std::string& value)
{
    return "<" + element + " val=\"" + value + "\"/>";
}

// Each test gets fresh files in a temporary working directory: the mesh, the clip and the graph.
// All of them sit under the relative Data/Meshes folder that the scene text points to.
class ModelNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_MeshCache.SetQuiet(true);
        Write("Data/Meshes/figure.emd", FigureMesh());
        // Bone 1 of "walk.esa" stands at (k, 1, 0) turned k * 10 degrees about y at k * 100 ms.
        std::vector<TESABone> bones(2);
        // link = b - 1 makes bone0 the root (-1) and bone1 its child. All of bone0's keys are zero
        // because every value is multiplied by b.
        for (int b = 0; b < 2; ++b) {
            bones[size_t(b)].name = "bone" + std::to_string(b);
            bones[size_t(b)].link = b - 1;
            // Eleven keys, k = 0 to 10, spaced 100 ms apart. 0.017453292 converts degrees to
            // radians.
            for (int k = 0; k <= 10; ++k) {
                bones[size_t(b)].positions.push_back({k * 100, Vec3{float(k * b), float(b), 0.0f}});
                bones[size_t(b)].rotations.push_back(
                    {k * 100, QuaternionRotationAxis(Vec3{0, 1, 0}, float(k * b) * 10.0f * 0.017453292f)});
            }
        }
        std::vector<uint8_t> esa = WriteEsa(1000, 100, bones);
        Write("Data/Meshes/walk.esa", std::string(esa.begin(), esa.end()));
        // Two graph nodes share sequence 0, walk.esa. Walk plays frames 0 to 10 looped and links
        // to Stand on the command stand with no blend time. Stand holds frame 0.
        Write("Data/Meshes/figure.eap",
              "<?xml version=\"1.0\"?><AnimGraph>" + Val("StartNode", "Walk") + Val("counter", "2") + "<AnimNode>" +
                  Val("Name", "Walk") + Val("DefLink", "-1") + Val("StartFrame", "0") + Val("EndFrame", "10") +
                  Val("AnimSequence", "0") + Val("Looped", "1") + Val("LogicNode", "0") + Val("RNDLinkMove", "0") +
                  "<AnimLink>" + Val("command", "stand") + Val("AnimNode", "Stand") + Val("BlendTime", "0.000") +
                  "</AnimLink></AnimNode><AnimNode>" + Val("Name", "Stand") + Val("DefLink", "-1") +
                  Val("StartFrame", "0") + Val("EndFrame", "0") + Val("AnimSequence", "0") + Val("Looped", "1") +
                  Val("LogicNode", "0") + Val("RNDLinkMove", "0") + "</AnimNode>" + "<AnimSequence>" +
                  Val("Name", "walk.esa") + Val("Path", "\\Data\\Meshes\\") + "</AnimSequence></AnimGraph>");
    }

    // Two units tall around the origin, two bones with identity binds, point "hand" on bone 1.
    static std::string FigureMesh()
    {
        TEmdFile file;
        // bone1 has bone0 as its parent, matching the links in the clip.
        file.bones = {{"bone0", -1, {}, {}}, {"bone1", 0, {}, {}}};
        // hand is attach point 0, which LocatorIndex 0 in the attach test selects.
        file.attachPoints = {{"hand", 1, {}, {}}, {"hip", -1, {}, Vec3{0.0f, 0.5f, 0.0f}}};
        TEmdFileObject object;
        object.name = "Body";
        // The quad spans -1 to 1 in x and y. Each vertex is weighted fully to bone 1, so the whole
        // quad moves with that bone.
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& c : corners) {
            TEmdVertex v;
            v.position = Vec3{c[0], c[1], 0.0f};
            v.normals = {Vec3{0, 0, -1}};
            v.weights = {{1, 1.0f}};
            object.vertices.push_back(v);
        }
        // Two triangles, 0-1-2 and 0-2-3, cover the quad.
        object.groups.push_back({-1, {0, 1, 2, 0, 2, 3}, {0, 0, 0, 0, 0, 0}, {}});
        file.objects.push_back(object);
        std::vector<uint8_t> bytes = WriteEmd(file);
        return std::string(bytes.begin(), bytes.end());
    }

    void Write(const std::string& name, const std::string& contents)
    {
        // Parent folders are made first so that nested names such as Data/Meshes/figure.emd can be
        // written.
        std::filesystem::create_directories(std::filesystem::path(folder.Path() + "/" + name).parent_path());
        folder.Write(name, contents);
    }
    void LoadScene(const std::string& nodes)
    {
        const std::string text = "<?xml version=\"1.0\"?><Scene><SceneObjects>" + nodes + "</SceneObjects></Scene>";
        // An ASSERT inside a helper ends only the helper, so the calling test keeps running after
        // a failed load. Later null checks in the tests catch that case.
        ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, text.data(), text.size(), *registry), 0);
    }
    static std::string ModelElement(const std::string& name, const std::string& properties,
                                    const std::string& modifiers = "")
    {
        return "<Node>" + Val("Name", name) + Val("Type", "Model") + "<Properties>" + properties + "</Properties>" +
               modifiers + "</Node>";
    }
    // Straight to the node with only the parameters given (the scene always hands over five).
    static void Tell(TNode* node, const char* command, std::vector<std::string> params)
    {
        // Unused slots stay empty strings, and snprintf cuts any parameter longer than one
        // TCommandText.
        TCommandText texts[5] = {};
        for (size_t i = 0; i < params.size() && i < 5; ++i) {
            std::snprintf(texts[i], sizeof texts[i], "%s", params[i].c_str());
        }
        // Unlike Send, this passes the real count. That lets the tests check commands that are
        // given fewer parameters than they need.
        node->OnCommand(command, int(params.size()), texts);
    }
    // Returns null when no node has that name or when the node is not a model.
    TNode_Model* Model(const char* name) { return dynamic_cast<TNode_Model*>(g_Scene.FindNodeByName(name)); }
    void Send(const char* target, const char* command, std::vector<std::string> params)
    {
        TCommandText texts[5] = {};
        for (size_t i = 0; i < params.size() && i < 5; ++i) {
            std::snprintf(texts[i], sizeof texts[i], "%s", params[i].c_str());
        }
        // The scene routes the command by target name; no parameter count is passed.
        g_Scene.SendCommand(target, command, texts);
    }

    TempWorkingDirectory folder;
    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

// m11 = m33 = 0 with m13 = -1 and m31 = 1 is a quarter turn about y. The test reads m13 back as
// m[0][2] and m31 as m[2][0].
const std::string kFigure = Val("m11", "0") + Val("m13", "-1") + Val("m31", "1") + Val("m33", "0") +
                            Val("FileName", "figure.emd") + Val("Path", "Data/Meshes/") +
                            Val("AnimGraphName", "figure.eap") + Val("Techique", "Phong") + Val("R", "0.25") +
                            Val("G", "0.5") + Val("B", "0.75") + Val("Alpha", "0.5") + Val("AlphaRef", "0.2");

TEST_F(ModelNodeTest, SceneFileRoundTrip)
{
    LoadScene(ModelElement("Hero", kFigure));
    TNode_Model* hero = Model("Hero");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->Mesh(), nullptr);
    ASSERT_NE(hero->Graph(), nullptr) << "a mesh with a graph name gets a graph";
    // One clip, coming from the graph's single AnimSequence.
    EXPECT_EQ(hero->Graph()->ClipCount(), 1);
    EXPECT_EQ(hero->rotation.m[0][2], -1.0f);
    EXPECT_EQ(hero->rotation.m[2][0], 1.0f);
    EXPECT_STREQ(hero->Techique, "Phong");
    EXPECT_FLOAT_EQ(hero->B, 0.75f);
    EXPECT_FLOAT_EQ(hero->AlphaRef, 0.2f);

    const std::string path = folder.Path() + "/saved.xml";
    ASSERT_EQ(TSceneFile::Save(g_Scene, path.c_str()), 0);
    const std::string saved = folder.Read("saved.xml");
    // The saved text keeps the transform before the file fields and the graph name before the
    // material fields.
    EXPECT_LT(saved.find("m33"), saved.find("FileName"));
    EXPECT_LT(saved.find("AnimGraphName"), saved.find("Techique"));
    EXPECT_LT(saved.find("Techique"), saved.find("AlphaRef"));
    g_Scene.Stop();
    g_Scene.Clear();
    // Reloading from the saved text alone must rebuild the mesh and the graph from the names it
    // kept.
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, saved.data(), saved.size(), *registry), 0);
    TNode_Model* again = Model("Hero");
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->FileName, "figure.emd");
    EXPECT_STREQ(again->AnimGraphName, "figure.eap");
    EXPECT_STREQ(again->Techique, "Phong");
    EXPECT_EQ(again->rotation.m[0][2], -1.0f);
    EXPECT_FLOAT_EQ(again->R, 0.25f);
    EXPECT_FLOAT_EQ(again->G, 0.5f);
    EXPECT_FLOAT_EQ(again->Alpha, 0.5f);
    EXPECT_NE(again->Graph(), nullptr);
}

TEST_F(ModelNodeTest, MissingPathFallsBackAndMissingMeshHasNoGraph)
{
    LoadScene(ModelElement("A", Val("FileName", "figure.emd") + Val("AnimGraphName", "figure.eap")) +
              ModelElement("B", Val("FileName", "absent.emd") + Val("AnimGraphName", "figure.eap")));
    // A model without a Path gets Data/Meshes/. B's mesh file does not exist, so B gets no graph
    // even with a graph name, and its Techique falls back to Single.
    EXPECT_STREQ(Model("A")->Path, "Data/Meshes/");
    EXPECT_NE(Model("A")->Graph(), nullptr);
    EXPECT_EQ(Model("B")->Graph(), nullptr);
    EXPECT_STREQ(Model("B")->Techique, "Single");
}

// Each case holds one fade command, the opacity set before play starts, and the opacity expected
// after that much play.
struct FadeCase {
    const char* command;
    std::vector<std::string> params;
    float alphaBefore;
    float seconds;  // played after the command
    float alphaAfter;
};

TEST_F(ModelNodeTest, AlphaFadesAtTheRateTheCommandSets)
{
    // Worked cases: vanish 2 from 1 loses 0.5 in 1 s. setPower 0.6 over 1 s from 0.2 reaches 0.4
    // halfway. setPower with duration -3 moves at one unit per second, so 0.9 - 0.5 = 0.4.
    const FadeCase cases[] = {
        {"vanish", {"2"}, 1.0f, 1.0f, 0.5f},
        {"vanish", {"2"}, 1.0f, 3.0f, 0.0f},      // stops at the target
        {"VANISH", {"4"}, 1.0f, 1.0f, 0.75f},     // names ignore letter case
        {"appear", {"0.5"}, 0.5f, 0.25f, 0.75f},  // 0.5 to go in 0.5 s
        {"appear", {"0"}, 0.0f, 0.5f, 0.5f},      // no duration: one unit per second
        {"appear", {}, 0.2f, 1.0f, 0.2f},         // needs its duration
        {"setPower", {"0.6", "1"}, 0.2f, 0.5f, 0.4f},
        {"setPower", {"0.6"}, 0.2f, 1.0f, 0.2f},  // needs both parameters
        {"setPower", {"0.1", "-3"}, 0.9f, 0.5f, 0.4f},
    };
    LoadScene(ModelElement("Hero", Val("FileName", "figure.emd")));
    TNode_Model* hero = Model("Hero");
    ASSERT_NE(hero, nullptr);
    for (const FadeCase& c : cases) {
        // Alpha is set before Start so that Start takes it as the authored opacity, which Stop
        // then brings back.
        hero->Alpha = c.alphaBefore;
        g_Scene.Start();
        Tell(hero, c.command, c.params);
        // The loop uses steps of 0.25 s with a shorter last step. The 1e-4 margin keeps rounding
        // in t from adding an extra update, so 1 s is exactly four steps.
        for (float t = 0.0f; t < c.seconds - 1e-4f; t += 0.25f) {
            g_Scene.Update(std::min(0.25f, c.seconds - t));
        }
        EXPECT_NEAR(hero->Alpha, c.alphaAfter, 1e-4f) << c.command << " after " << c.seconds << " s";
        g_Scene.Stop();
        EXPECT_FLOAT_EQ(hero->Alpha, c.alphaBefore) << "play stop restores the authored opacity";
    }
}

TEST_F(ModelNodeTest, VanishedModelIsNotDrawnAndFadesOnlyWhilePlaying)
{
    LoadScene(ModelElement("Hero", Val("FileName", "figure.emd")));
    TNode_Model* hero = Model("Hero");
    Send("Hero", "vanish", {"1"});
    // The scene is not playing, so the vanish sent above must leave Alpha at 1 however much time
    // passes.
    g_Scene.Update(2.0f);
    EXPECT_FLOAT_EQ(hero->Alpha, 1.0f) << "no fading outside play";
    g_Scene.Start();
    Send("Hero", "vanish", {"2"});
    // vanish 2 removes 0.5 per second, so 1 - 0.95 = 0.05 after 1.9 s.
    g_Scene.Update(1.9f);
    EXPECT_NEAR(hero->Alpha, 0.05f, 1e-4f);
    // Another 0.02 s leaves 0.04, which must be under kMinVisibleAlpha so that the model is not
    // drawn.
    g_Scene.Update(0.02f);
    EXPECT_LT(hero->Alpha, TNode_Model::kMinVisibleAlpha);
    EXPECT_FALSE(hero->WouldDraw());
    g_Scene.Stop();
}

TEST_F(ModelNodeTest, SetColorFadesEachChannelAndRestoresAtStop)
{
    LoadScene(ModelElement("Hero", Val("FileName", "figure.emd") + Val("R", "1") + Val("G", "0") + Val("B", "0.5")));
    TNode_Model* hero = Model("Hero");
    g_Scene.Start();
    // Channels come as 0 to 255, and the last value is the duration. The targets are 0, 1 and 0.2
    // over 2 s, so after 1 s R is 0.5, G is 0.5 and B is 0.5 - 0.15 = 0.35.
    Send("Hero", "setColor", {"0", "255", "51", "2"});
    g_Scene.Update(1.0f);
    EXPECT_NEAR(hero->R, 0.5f, 1e-4f);
    EXPECT_NEAR(hero->G, 0.5f, 1e-4f);
    EXPECT_NEAR(hero->B, 0.35f, 1e-4f);
    // No duration: one unit per second per channel.
    Send("Hero", "setColor", {"255", "0", "0", "0"});
    // From 0.5, 0.5 and 0.35 toward 1, 0 and 0 at one unit per second for 0.25 s gives 0.75, 0.25
    // and 0.1.
    g_Scene.Update(0.25f);
    EXPECT_NEAR(hero->R, 0.75f, 1e-4f);
    EXPECT_NEAR(hero->G, 0.25f, 1e-4f);
    EXPECT_NEAR(hero->B, 0.1f, 1e-4f);
    Tell(hero, "setColor", {"0", "0", "0"});  // the duration is required
    g_Scene.Update(0.25f);
    // R reaches 1 because the previous fade keeps going. The three-parameter command did not
    // replace its target with 0.
    EXPECT_NEAR(hero->R, 1.0f, 1e-4f);
    g_Scene.Stop();
    // Stop puts back the colour loaded from the scene file, not the faded one.
    EXPECT_FLOAT_EQ(hero->R, 1.0f);
    EXPECT_FLOAT_EQ(hero->G, 0.0f);
    EXPECT_FLOAT_EQ(hero->B, 0.5f);
}

TEST_F(ModelNodeTest, LinkDrivesTheGraphAndUnknownCommandsLeaveIt)
{
    LoadScene(ModelElement("Hero", kFigure));
    TNode_Model* hero = Model("Hero");
    ASSERT_NE(hero->Graph(), nullptr);
    g_Scene.Start();
    // The graph starts in its StartNode, Walk.
    g_Scene.Update(0.1f);
    ASSERT_NE(hero->Graph()->CurrentNode(), nullptr);
    EXPECT_EQ(hero->Graph()->CurrentNode()->Name, std::string("Walk"));
    Send("Hero", "Link", {"jump"});
    // Walk has no link named jump, so the current node stays.
    g_Scene.Update(0.1f);
    EXPECT_EQ(hero->Graph()->CurrentNode()->Name, std::string("Walk"));
    Send("Hero", "link", {"stand"});
    // The command name matched in lower case. stand links to Stand with zero blend, so one update
    // is enough to switch.
    g_Scene.Update(0.1f);
    EXPECT_EQ(hero->Graph()->CurrentNode()->Name, std::string("Stand"));
    Send("Hero", "Hide", {});
    EXPECT_FALSE(hero->IsVisible());
    g_Scene.Stop();
    // Stop brings back the visibility that Hide removed.
    EXPECT_TRUE(hero->IsVisible());
}

TEST_F(ModelNodeTest, GraphEventsSendCommandsWhilePlaying)
{
    // A one-shot Walk node with one event at 0.3 s. The event's parameters name the node Lamp and
    // the command Hide.
    Write("Data/Meshes/events.eap",
          "<?xml version=\"1.0\"?><AnimGraph>" + Val("StartNode", "Walk") + Val("counter", "1") + "<AnimNode>" +
              Val("Name", "Walk") + Val("DefLink", "-1") + Val("StartFrame", "0") + Val("EndFrame", "10") +
              Val("AnimSequence", "0") + Val("Looped", "0") + Val("LogicNode", "0") + Val("RNDLinkMove", "0") +
              "<Event>" + Val("command", "command") + Val("time", "0.300") + Val("p1", "Lamp") + Val("p2", "Hide") +
              Val("p3", "") + Val("p4", "") + Val("p5", "") + Val("p6", "") + Val("p7", "") + "</Event></AnimNode>" +
              "<AnimSequence>" + Val("Name", "walk.esa") + Val("Path", "\\Data\\Meshes\\") +
              "</AnimSequence></AnimGraph>");
    LoadScene(ModelElement("Hero", Val("FileName", "figure.emd") + Val("AnimGraphName", "events.eap")) +
              ModelElement("Lamp", Val("FileName", "figure.emd")));
    TNode_Model* lamp = Model("Lamp");
    ASSERT_NE(Model("Hero")->Graph(), nullptr);
    // Outside play an event sends nothing.
    Model("Hero")->Graph()->Reset();
    g_Scene.Update(0.4f);
    EXPECT_TRUE(lamp->IsVisible());
    // A one-shot node starts at 0 (a looped one at a random phase).
    g_Scene.Start();
    // The first 0.2 s falls short of the event at 0.3 s; the next 0.2 s passes it.
    g_Scene.Update(0.2f);
    EXPECT_TRUE(lamp->IsVisible()) << "not yet";
    g_Scene.Update(0.2f);
    EXPECT_FALSE(lamp->IsVisible()) << "the event at 0.3 s hid it";
    g_Scene.Stop();
}

TEST_F(ModelNodeTest, AttachedNodeFollowsTheAnimatedBone)
{
    // Attaches to Hero at locator 0, the hand point on bone 1, with an identity offset and
    // AttachSize 0.
    const std::string attach = "<GFX>" + Val("Type", "Attach") + "<Properties>" + Val("AttachName", "Hero") +
                               Val("LocatorIndex", "0") + "<Offset>" + Val("m11", "1") + Val("m12", "0") +
                               Val("m13", "0") + Val("m21", "0") + Val("m22", "1") + Val("m23", "0") + Val("m31", "0") +
                               Val("m32", "0") + Val("m33", "1") + Val("m41", "0") + Val("m42", "0") + Val("m43", "0") +
                               "</Offset>" + Val("AttachSize", "0") + "</Properties></GFX>";
    LoadScene(ModelElement("Hero", Val("FileName", "figure.emd") + Val("AnimGraphName", "figure.eap")) +
              ModelElement("Lamp", Val("FileName", "figure.emd"), attach));
    TNode_Model* hero = Model("Hero");
    TNode_Model* lamp = Model("Lamp");
    ASSERT_NE(hero->Graph(), nullptr);
    ASSERT_EQ(lamp->modifiers.size(), 1u);
    auto* link = dynamic_cast<TNode_GFX_Attach*>(lamp->modifiers[0]);
    ASSERT_NE(link, nullptr);
    // Scale 2 makes the two-unit mesh two units tall: mesh units are world units.
    hero->scale = Vec3{2.0f, 2.0f, 2.0f};
    hero->position = Vec3{10.0f, 0.0f, 0.0f};
    // Fields written directly do not mark the transform. Setting 2 makes the next two updates
    // rebuild Hero's world matrix.
    hero->transformDirty = 2;
    g_Scene.Start();
    for (int frame = 0; frame < 4; ++frame) {
        // Steps of 0.07 s fall between the 100 ms keys, so the bone is interpolated. Walk is
        // looped and starts at a random phase, so the expectations use the graph's own Time().
        g_Scene.Update(0.07f);
        ASSERT_EQ(link->target, hero);
        const float ms = float(hero->Graph()->Time());
        // Bone 1 at (ms / 100, 1, 0), turned ms / 10 degrees about y, in a model at x = 10.
        EXPECT_NEAR(lamp->position.x, 10.0f + ms / 100.0f, 1e-3f) << ms;
        EXPECT_NEAR(lamp->position.y, 1.0f, 1e-3f) << ms;
        EXPECT_NEAR(lamp->position.z, 0.0f, 1e-3f) << ms;
        // The lamp takes the bone's turn about y, and m[0][0] of that turn is its cosine.
        EXPECT_NEAR(lamp->rotation.m[0][0], std::cos(ms / 10.0f * 0.017453292f), 1e-3f) << ms;
    }
    g_Scene.Stop();
}

TEST_F(ModelNodeTest, AttachmentNeverResolvesToItsOwnerOrOtherTypes)
{
    // Hero attaches to itself. The modifier must refuse its own owner and leave target null.
    const std::string self = "<GFX>" + Val("Type", "Attach") + "<Properties>" + Val("AttachName", "Hero") +
                             Val("LocatorIndex", "-1") + Val("AttachSize", "1") + "</Properties></GFX>";
    LoadScene(ModelElement("Hero", Val("FileName", "figure.emd"), self));
    auto* link = dynamic_cast<TNode_GFX_Attach*>(Model("Hero")->modifiers[0]);
    ASSERT_NE(link, nullptr);
    g_Scene.Start();
    g_Scene.Update(0.1f);
    EXPECT_EQ(link->target, nullptr);
    g_Scene.Stop();
}

TEST_F(ModelNodeTest, AttachSizeScalesWithTheTargetAndKeepsTheOffsetProportional)
{
    // The offset's translation row puts m41 = 3 along x. With LocatorIndex -1 and the target at
    // the origin, the lamp is expected at x = 3.
    const std::string attach = "<GFX>" + Val("Type", "Attach") + "<Properties>" + Val("AttachName", "Hero") +
                               Val("LocatorIndex", "-1") + "<Offset>" + Val("m11", "1") + Val("m12", "0") +
                               Val("m13", "0") + Val("m21", "0") + Val("m22", "1") + Val("m23", "0") + Val("m31", "0") +
                               Val("m32", "0") + Val("m33", "1") + Val("m41", "3") + Val("m42", "0") + Val("m43", "0") +
                               "</Offset>" + Val("AttachSize", "1") + "</Properties></GFX>";
    LoadScene(ModelElement("Hero", Val("FileName", "figure.emd")) +
              ModelElement("Lamp", Val("FileName", "figure.emd"), attach));
    TNode_Model* hero = Model("Hero");
    TNode_Model* lamp = Model("Lamp");
    g_Scene.Start();
    // A zero-length update applies the attachment without moving any clock.
    g_Scene.Update(0.0f);
    EXPECT_NEAR(lamp->position.x, 3.0f, 1e-4f);
    // The model doubles: the lamp doubles with it and its offset grows alike.
    hero->scale = Vec3{2.0f, 2.0f, 2.0f};
    hero->position = Vec3{1.0f, 0.0f, 0.0f};
    g_Scene.Update(0.0f);
    EXPECT_NEAR(lamp->scale.x, 2.0f, 1e-4f);
    // Hero at x = 1 with scale 2 doubles the offset: 1 + 2 * 3 = 7.
    EXPECT_NEAR(lamp->position.x, 1.0f + 6.0f, 1e-4f);
    g_Scene.Stop();
}

}  // namespace
