// The scene file: the exact text the writer produces, reading it back, byte-for-byte round
// trips, the counting and skipping rules of the reader, and hostile or broken input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "TempWorkingDirectory.h"
#include "nodes/logic/TNode_DualTriger.h"
#include "nodes/logic/TNode_Triger.h"
#include "scene/TSceneFile.h"
#include "scene/TSceneLoadReport.h"
#include "scene/TSceneWriter.h"

namespace {

using scenetest::RecorderGfx;

// A scene as the editor writes it: view, folders, a model with two modifiers, both trigger
// types and a controller.
const char* const kGolden = R"(<?xml version="1.0" encoding="UTF-8"?>
  <Scene>
    <NumofNodes val="6">
</NumofNodes>
    <xc val="1.000000">
</xc>
    <yc val="2.000000">
</yc>
    <zc val="2.750000">
</zc>
    <alpha val="90.000000">
</alpha>
    <betta val="-10.500000">
</betta>
    <folder_index val="3">
</folder_index>
    <sceneFolders>
      <Folder>
        <path val="FX">
</path>
        <state val="1">
</state>
      </Folder>
      <Folder>
        <path val="FX/Particles">
</path>
        <state val="0">
</state>
      </Folder>
    </sceneFolders>
    <SceneObjects>
      <Node>
        <Name val="Tree &amp; &lt;Co&gt; &quot;A&quot;">
</Name>
        <TreePath val="FX">
</TreePath>
        <Type val="Model">
</Type>
        <Properties>
          <ActiveOnStartUp val="1">
</ActiveOnStartUp>
          <ShowOnStartUp val="0">
</ShowOnStartUp>
          <x val="1.000000">
</x>
          <y val="-2.500000">
</y>
          <z val="0.333333">
</z>
          <sx val="2.000000">
</sx>
          <sy val="2.000000">
</sy>
          <sz val="2.000000">
</sz>
          <Extra val="7">
</Extra>
        </Properties>
        <GFX>
          <Type val="Attach">
</Type>
          <Properties>
            <Value val="1.500000">
</Value>
          </Properties>
        </GFX>
        <GFX>
          <Type val="Track">
</Type>
          <Properties>
            <Value val="0.000000">
</Value>
          </Properties>
        </GFX>
      </Node>
      <Node>
        <Name val="Door">
</Name>
        <TreePath val="">
</TreePath>
        <Type val="Triger">
</Type>
        <Properties>
          <ActiveOnStartUp val="0">
</ActiveOnStartUp>
          <ShowOnStartUp val="1">
</ShowOnStartUp>
          <TimeToSend val="2.000000">
</TimeToSend>
          <command>
            <Node val="Tree &amp; &lt;Co&gt; &quot;A&quot;">
</Node>
            <command val="Hide">
</command>
            <p1 val="a">
</p1>
            <p2 val="">
</p2>
            <p3 val="">
</p3>
            <p4 val="">
</p4>
            <p5 val="e">
</p5>
          </command>
          <IsRND val="1">
</IsRND>
        </Properties>
      </Node>
      <Node>
        <Name val="Walker">
</Name>
        <TreePath val="Logic">
</TreePath>
        <Type val="DualTriger">
</Type>
        <Properties>
          <ActiveOnStartUp val="1">
</ActiveOnStartUp>
          <ShowOnStartUp val="1">
</ShowOnStartUp>
          <cmd1_name val="Show">
</cmd1_name>
          <cmd1_p1 val="one">
</cmd1_p1>
          <cmd1_p2 val="">
</cmd1_p2>
          <cmd1_p3 val="">
</cmd1_p3>
          <cmd1_p4 val="">
</cmd1_p4>
          <cmd1_p5 val="">
</cmd1_p5>
          <cmd2_name val="Hide">
</cmd2_name>
          <cmd2_p1 val="">
</cmd2_p1>
          <cmd2_p2 val="">
</cmd2_p2>
          <cmd2_p3 val="">
</cmd2_p3>
          <cmd2_p4 val="">
</cmd2_p4>
          <cmd2_p5 val="five">
</cmd2_p5>
          <delay1 val="1.000000">
</delay1>
          <delay2 val="0.500000">
</delay2>
          <CycleWork val="0">
</CycleWork>
          <command>
            <Node val="Door">
</Node>
          </command>
          <command>
            <Node val="">
</Node>
          </command>
          <SendBothCmd val="0">
</SendBothCmd>
        </Properties>
      </Node>
    </SceneObjects>
    <SceneControllers>
      <Node>
        <Name val="Ctrl">
</Name>
        <TreePath val="">
</TreePath>
        <Type val="SaverController">
</Type>
        <Properties>
          <ActiveOnStartUp val="1">
</ActiveOnStartUp>
          <ShowOnStartUp val="1">
</ShowOnStartUp>
          <Extra val="0">
</Extra>
        </Properties>
      </Node>
    </SceneControllers>
  </Scene>
)";

// Each test gets the shared global scene set up through scenetest, a temporary folder for its
// files and a fresh type registry, so changes to the registry or the scene stay inside one test.
class SceneFileTest : public testing::Test {
protected:
    // Writes the text to scene.xml in the temporary folder and loads it into g_Scene by that
    // relative name, which works because the temporary folder is the working directory. Without an
    // explicit report, problems and counts go to lastReport so the test can inspect them
    // afterwards.
    HRESULT LoadText(const std::string& text, TSceneLoadReport* report = nullptr)
    {
        folder.Write("scene.xml", text);
        return TSceneFile::Load(g_Scene, "scene.xml", *registry, report ? report : &lastReport);
    }
    // Saves g_Scene to out.xml and returns the file's bytes. A failed save is a non-fatal
    // expectation, so the caller still compares whatever text could be read.
    std::string Resave()
    {
        EXPECT_EQ(TSceneFile::Save(g_Scene, "out.xml"), D3D_OK);
        return folder.Read("out.xml");
    }
    // Matches by substring, so a test pins only the telling part of a message, such as a type
    // name, and not its full wording.
    bool HasProblem(const TSceneLoadReport& report, const std::string& part) const
    {
        for (const std::string& problem : report.problems) {
            if (problem.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Joins every problem, one per line, for use as a failure message when an expectation breaks.
    std::string Problems(const TSceneLoadReport& report) const
    {
        std::string all;
        for (const std::string& problem : report.problems) {
            all += problem + "\n";
        }
        return all;
    }

    scenetest::GlobalSceneFixture scene;
    TempWorkingDirectory folder;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry();
    // Receives the problems and counts of any LoadText call that passes no report of its own.
    TSceneLoadReport lastReport;
};

TEST_F(SceneFileTest, WriterFormsPutClosingTagsAtTheStartOfALine)
{
    // The writer starts at depth 3, and each level indents two spaces: the Node tag gets 6 spaces,
    // its fields 8 and the matrix entries 10. A value element closes on a new line at column 0,
    // while a container's closing tag keeps its indent.
    TSceneWriter writer(3);
    writer.BeginElement("Node");
    writer.WriteText("Name", "StaticCamera_1");
    writer.WriteBool("B", false);
    writer.WriteInt("I", -42);
    writer.WriteFloat("F", 1.0f / 3.0f);
    writer.WriteMatrix("Mat_Rotate", MatrixTranslation(7.0f, 8.0f, 9.0f));
    writer.EndElement("Node");
    // The expected matrix is 12 entries, m11 to m43, so the fourth column is never written. Rows 1
    // to 3 are the identity and row 4 holds the translation 7, 8, 9, each printed with six
    // decimals.
    std::string matrix;
    const char* names[] = {"m11", "m12", "m13", "m21", "m22", "m23", "m31", "m32", "m33", "m41", "m42", "m43"};
    const char* values[] = {"1", "0", "0", "0", "1", "0", "0", "0", "1", "7", "8", "9"};
    for (int i = 0; i < 12; ++i) {
        matrix += std::string(10, ' ') + "<" + names[i] + " val=\"" + values[i] + ".000000\">\n</" + names[i] + ">\n";
    }
    EXPECT_EQ(writer.Text(),
              "      <Node>\n"
              "        <Name val=\"StaticCamera_1\">\n</Name>\n"
              "        <B val=\"0\">\n</B>\n"
              "        <I val=\"-42\">\n</I>\n"
              "        <F val=\"0.333333\">\n</F>\n"
              "        <Mat_Rotate>\n" +
                  matrix + "        </Mat_Rotate>\n      </Node>\n");
}

TEST_F(SceneFileTest, EditorFileLoadsIntoTheRightNodesAndFields)
{
    ASSERT_EQ(LoadText(kGolden), D3D_OK) << Problems(lastReport);
    EXPECT_TRUE(lastReport.problems.empty()) << Problems(lastReport);
    // declaredCount is read from NumofNodes, and processedCount counts what was handled. Here both
    // are 6: 3 objects, the model's 2 modifiers and 1 controller.
    EXPECT_EQ(lastReport.declaredCount, 6);
    EXPECT_EQ(lastReport.processedCount, 6);
    // The view values come from xc to betta. 2.75 and -10.5 are exact in binary floating point, so
    // exact equality is a fair test.
    EXPECT_EQ(g_Scene.view.z, 2.75f);
    EXPECT_EQ(g_Scene.view.betta, -10.5f);
    EXPECT_EQ(g_Scene.folderIndex, 3);
    ASSERT_EQ(g_Scene.folders.size(), 2u);
    EXPECT_STREQ(g_Scene.folders[1].path, "FX/Particles");
    EXPECT_EQ(g_Scene.folders[0].state, 1);
    ASSERT_EQ(g_Scene.Objects().size(), 3u);
    ASSERT_EQ(g_Scene.Controllers().size(), 1u);

    TNode* tree = g_Scene.Objects()[0];
    // The entities &amp;, &lt;, &gt; and &quot; in the val attribute are decoded back into the
    // characters they stand for.
    EXPECT_STREQ(tree->GetName(), "Tree & <Co> \"A\"");
    EXPECT_FALSE(tree->showOnStartUp);
    EXPECT_EQ(tree->position.y, -2.5f);
    EXPECT_EQ(tree->extra, 7);
    // Loading marks the transform dirty and runs one update of 0 seconds.
    EXPECT_EQ(tree->transformDirty, 1);
    ASSERT_EQ(tree->modifiers.size(), 2u);
    // Each loaded modifier points back at its node, and its Value of 1.500000 is read from its own
    // Properties block.
    EXPECT_EQ(tree->modifiers[0]->owner, tree);
    EXPECT_EQ(static_cast<RecorderGfx*>(tree->modifiers[0])->value, 1.5f);

    auto* door = dynamic_cast<TNode_Triger*>(g_Scene.Objects()[1]);
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(door->activeOnStartUp);
    EXPECT_EQ(door->TimeToSend, 2.0f);
    EXPECT_TRUE(door->IsRND);
    // The single command block becomes one command. p1 to p5 map to params[0] to params[4], so "a"
    // lands first and "e" last, with empty texts in between.
    ASSERT_EQ(door->commands.size(), 1u);
    EXPECT_STREQ(door->commands[0].command, "Hide");
    EXPECT_STREQ(door->commands[0].params[0], "a");
    EXPECT_STREQ(door->commands[0].params[4], "e");

    auto* walker = dynamic_cast<TNode_DualTriger*>(g_Scene.Objects()[2]);
    ASSERT_NE(walker, nullptr);
    EXPECT_STREQ(walker->cmd1_name, "Show");
    // cmd2_p5 is stored at cmd2_p[4], the same one-less index shift as the trigger's params.
    EXPECT_STREQ(walker->cmd2_p[4], "five");
    EXPECT_EQ(walker->delay2, 0.5f);
    EXPECT_FALSE(walker->CycleWork);
    EXPECT_FALSE(walker->SendBothCmd);
    // Each <command> block with a Node value adds one target, and the second target keeps its
    // empty text.
    ASSERT_EQ(walker->targets.size(), 2u);
    EXPECT_STREQ(walker->targets[0].data(), "Door");

    EXPECT_STREQ(g_Scene.sceneFileName.c_str(), "scene.xml");
    // The file name is kept as given. The folder is empty because "scene.xml" has no directory
    // part.
    EXPECT_STREQ(g_Scene.sceneFolder.c_str(), "");
}

TEST_F(SceneFileTest, EditorFileComesBackByteForByte)
{
    ASSERT_EQ(LoadText(kGolden), D3D_OK);
    // Byte-for-byte equality covers float formatting, entity escaping, element order, empty
    // strings and the Extra values all at once.
    EXPECT_EQ(Resave(), kGolden);
    // And once more from what was written.
    g_Scene.Clear();
    // The folder list is emptied as well as the nodes, so the second round trip starts from an
    // empty scene and reads only what was written.
    g_Scene.folders.clear();
    ASSERT_EQ(TSceneFile::Load(g_Scene, "out.xml", *registry, nullptr), D3D_OK);
    EXPECT_EQ(Resave(), kGolden);
}

TEST_F(SceneFileTest, WindowsLineEndsReadTheSameAndAreWrittenAsLineFeeds)
{
    std::string crlf;
    // Puts a carriage return before every line feed, so "a\nb" becomes "a\r\nb". The file is read
    // the same way, and saving writes plain line feeds, giving kGolden again.
    for (const char* c = kGolden; *c; ++c) {
        if (*c == '\n') {
            crlf += '\r';
        }
        crlf += *c;
    }
    ASSERT_EQ(LoadText(crlf), D3D_OK);
    EXPECT_EQ(Resave(), kGolden);
}

TEST_F(SceneFileTest, BuiltSceneRoundTripsAndKeepsOddTexts)
{
    TNode* door = registry->CreateNode("Triger");
    // Line feed and carriage return must be written as &#10; and &#13; inside the attribute, while
    // the tab stays raw. High bytes such as \xE9, the comma, the percent sign and & must all
    // survive the round trip.
    door->SetName("line\nbreak\r\tand tab, \xE9t\xE9, 100% & more");
    door->SetTreePath("A/B");
    // A type without a position writes none, whatever the node holds.
    door->SetPosition(5.0f, 6.0f, 7.0f);
    g_Scene.AddNode(door);
    TNode* controller = registry->CreateNode("SaverController");
    g_Scene.AddNode(controller);
    // AddNode files a SaverController under Controllers, not Objects, which decides the list it is
    // written to.
    ASSERT_EQ(g_Scene.Controllers().size(), 1u);
    g_Scene.view.z = 2.75f;
    const std::string first = TSceneFile::Write(g_Scene);
    EXPECT_EQ(first.find("<x val="), std::string::npos);
    EXPECT_NE(first.find("&#10;break&#13;\tand tab"), std::string::npos);

    g_Scene.Clear();
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, first.data(), first.size(), *registry), D3D_OK);
    ASSERT_EQ(g_Scene.Objects().size(), 1u);
    EXPECT_STREQ(g_Scene.Objects()[0]->GetName(), "line\nbreak\r\tand tab, \xE9t\xE9, 100% & more");
    // The position set before writing is not in the file, so the reloaded trigger keeps x at 0.
    EXPECT_EQ(g_Scene.Objects()[0]->position.x, 0.0f);
    EXPECT_EQ(g_Scene.view.z, 2.75f);
    // Writing the reloaded scene gives the same text, so writing is stable across a load.
    EXPECT_EQ(TSceneFile::Write(g_Scene), first);
}

TEST_F(SceneFileTest, CountsNodesAndModifiersIncludingInternalNodes)
{
    TNode* model = registry->CreateNode("Model");
    for (const char* type : {"Attach", "Track"}) {
        TNode_GFX* modifier = registry->CreateGfx(type);
        modifier->AttachTo(model);
        model->modifiers.push_back(modifier);
    }
    g_Scene.AddNode(model);
    g_Scene.AddNode(registry->CreateNode("SaverController"));
    // 4 is the model, its 2 modifiers and the controller.
    EXPECT_NE(TSceneFile::Write(g_Scene).find("<NumofNodes val=\"4\">"), std::string::npos);

    TNode* hidden = registry->CreateNode("Model");
    hidden->SetName("InternalHelper");
    // An internal node still raises the declared count, 4 to 5, but its own element and name are
    // not written.
    hidden->internal = true;
    g_Scene.AddNode(hidden);
    const std::string text = TSceneFile::Write(g_Scene);
    EXPECT_NE(text.find("<NumofNodes val=\"5\">"), std::string::npos);
    EXPECT_EQ(text.find("InternalHelper"), std::string::npos);
}

TEST_F(SceneFileTest, ModifiersThatMayNotAttachAreSkippedAndTheNodeStays)
{
    const std::string text = R"(<Scene><NumofNodes val="3"/><SceneObjects>
  <Node><Name val="Sea"/><TreePath val=""/><Type val="Ocean"/>
    <Properties><ActiveOnStartUp val="1"/><ShowOnStartUp val="1"/></Properties>
    <GFX><Type val="Reflection"/><Properties/></GFX>
    <GFX><Properties/></GFX>
    <GFX><Type val="Wobble"/></GFX>
  </Node></SceneObjects><SceneControllers/></Scene>)";
    ASSERT_EQ(LoadText(text), D3D_OK);
    ASSERT_EQ(g_Scene.Objects().size(), 1u);
    EXPECT_STREQ(g_Scene.Objects()[0]->GetName(), "Sea");
    // All three modifiers are rejected, yet the Sea node is kept without them.
    EXPECT_TRUE(g_Scene.Objects()[0]->modifiers.empty());
    // The node and the two typed modifiers count; the untyped one does not.
    EXPECT_EQ(lastReport.processedCount, 3);
    // Each rejection has its own message: a type not allowed on the node's type, a missing Type,
    // and an unknown type.
    EXPECT_TRUE(HasProblem(lastReport, "modifier \"Reflection\" may not be attached to a Ocean node"))
        << Problems(lastReport);
    EXPECT_TRUE(HasProblem(lastReport, "modifier without a \"Type\""));
    EXPECT_TRUE(HasProblem(lastReport, "unknown modifier type \"Wobble\""));
    ASSERT_EQ(lastReport.nodes.size(), 1u);
    // A node whose modifiers were all rejected is still listed as loaded in the report.
    EXPECT_TRUE(lastReport.nodes[0].loaded);
}

TEST_F(SceneFileTest, BrokenInputGivesClearProblemsAndNoCrash)
{
    const std::string head = R"(<Scene><NumofNodes val="1"/><SceneObjects>)";
    const std::string tail = R"(</SceneObjects><SceneControllers/></Scene>)";
    // A build without the flat ocean's code knows the type but cannot make it.
    registry->FindNodeDesc("FlatOcean")->SetFactory({});
    // Builds one object node named N with an empty tree path and the given type and properties.
    auto node = [](const std::string& type, const std::string& properties) {
        return "<Node><Name val=\"N\"/><TreePath val=\"\"/><Type val=\"" + type + "\"/><Properties>" + properties +
               "</Properties></Node>";
    };
    // result is the expected return code, objects is how many nodes the load should add, and
    // problem is a substring that must appear in the report.
    struct Case {
        const char* what;
        std::string text;
        HRESULT result;
        size_t objects;
        const char* problem;
    };
    const std::string golden = kGolden;
    std::string deep = "<Scene>";
    // 300 nested <a> elements must be refused as unreadable XML rather than walked.
    for (int i = 0; i < 300; ++i) {
        deep += "<a>";
    }
    for (int i = 0; i < 300; ++i) {
        deep += "</a>";
    }
    deep += "</Scene>";
    // Only a document that cannot be read, or one without a Scene element, fails with E_FAIL.
    // Problems inside a node give D3D_OK, and the node is either dropped (objects 0) or kept with
    // that field skipped (objects 1). For example, nan and 1e99, which is beyond float, are both
    // rejected, and 99999999999999 is too big to be a whole number count.
    const Case cases[] = {
        {"empty file", "", E_FAIL, 0, "not a readable XML document"},
        {"truncated", golden.substr(0, golden.size() / 2), E_FAIL, 0, "not a readable XML document"},
        {"not XML", "Scene { nodes: 3 }", E_FAIL, 0, "not a readable XML document"},
        {"no Scene", "<Level><SceneObjects/></Level>", E_FAIL, 0, "no \"Scene\" element"},
        {"too deep", deep, E_FAIL, 0, "not a readable XML document"},
        {"unknown type", head + node("Teapot", "") + tail, D3D_OK, 0, "unknown node type \"Teapot\""},
        {"type not built", head + node("FlatOcean", "") + tail, D3D_OK, 0,
         "node type \"FlatOcean\" is not available in this build"},
        {"no type", head + "<Node><Name val=\"N\"/></Node>" + tail, D3D_OK, 0, "node without a \"Type\""},
        {"no properties", head + "<Node><Name val=\"N\"/><TreePath val=\"\"/><Type val=\"Triger\"/></Node>" + tail,
         D3D_OK, 1, "missing element \"Properties\""},
        {"text for a number", head + node("Model", "<x val=\"left\"/>") + tail, D3D_OK, 1, "not a number in \"x\""},
        {"not finite", head + node("Model", "<y val=\"nan\"/><z val=\"1e99\"/>") + tail, D3D_OK, 1,
         "not a number in \"y\""},
        {"no val", head + node("Model", "<x/>") + tail, D3D_OK, 1, "no val attribute on \"x\""},
        {"fraction for a bool", head + node("Model", "<ShowOnStartUp val=\"0.5\"/>") + tail, D3D_OK, 1,
         "not a whole number in \"ShowOnStartUp\""},
        {"absurd count", "<Scene><NumofNodes val=\"99999999999999\"/><SceneObjects/><SceneControllers/></Scene>",
         D3D_OK, 0, "not a whole number in \"NumofNodes\""},
        {"missing lists", "<Scene><NumofNodes val=\"-7\"/></Scene>", D3D_OK, 0, "missing element \"SceneObjects\""},
        {"controller among objects", head + node("SaverController", "") + tail, D3D_OK, 1,
         "listed under SceneObjects although its type belongs to SceneControllers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a scene holding only the node named existing, so the checks below
        // can tell kept nodes from appended ones.
        g_Scene.Clear();
        TNode* existing = registry->CreateNode("Triger");
        existing->SetName("existing");
        g_Scene.AddNode(existing);
        TSceneLoadReport report;
        EXPECT_EQ(LoadText(c.text, &report), c.result);
        EXPECT_TRUE(HasProblem(report, c.problem)) << Problems(report);
        // Nodes are appended to what was there; a failed load leaves the lists alone.
        ASSERT_EQ(g_Scene.Objects().size(), 1 + c.objects);
        EXPECT_EQ(g_Scene.Objects()[0], existing);
        // Rejected numbers must never reach a position, so every node, old and new, keeps a finite
        // position.
        for (TNode* loaded : g_Scene.Objects()) {
            EXPECT_TRUE(std::isfinite(loaded->position.x) && std::isfinite(loaded->position.y) &&
                        std::isfinite(loaded->position.z));
        }
    }
}

TEST_F(SceneFileTest, LongTextsAreCutToTheirFields)
{
    const std::string longName(1000, 'n');
    const std::string longTarget(100, 't');
    const std::string longParam(40, 'p');
    // The text has no NumofNodes and no SceneControllers, and puts sceneFolders after the objects,
    // yet it still loads with D3D_OK.
    const std::string text = "<Scene><SceneObjects><Node><Name val=\"" + longName + "\"/><TreePath val=\"" + longName +
                             "\"/><Type val=\"Triger\"/><Properties><command><Node val=\"" + longTarget +
                             "\"/><command val=\"" + longTarget + "\"/><p1 val=\"" + longParam +
                             "\"/></command></Properties></Node></SceneObjects><sceneFolders><Folder><path val=\"" +
                             std::string(600, 'f') + "\"/></Folder></sceneFolders></Scene>";
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, text.data(), text.size(), *registry, &lastReport), D3D_OK);
    ASSERT_EQ(g_Scene.Objects().size(), 1u);
    auto* triger = static_cast<TNode_Triger*>(g_Scene.Objects()[0]);
    // Over-long texts are cut, not refused: name and tree path to 255 characters, command target
    // 63, command 31, each parameter 31 and folder path 511.
    EXPECT_EQ(std::strlen(triger->GetName()), 255u);
    EXPECT_EQ(std::strlen(triger->GetTreePath()), 255u);
    EXPECT_EQ(std::strlen(triger->commands[0].node), 63u);
    EXPECT_EQ(std::strlen(triger->commands[0].command), 31u);
    EXPECT_EQ(std::string(triger->commands[0].params[0]), std::string(31, 'p'));
    EXPECT_EQ(std::strlen(g_Scene.folders[0].path), 511u);
}

TEST_F(SceneFileTest, TenThousandNodesLoad)
{
    std::string text = "<Scene><NumofNodes val=\"10000\"/><SceneObjects>";
    for (int i = 0; i < 10000; ++i) {
        text += "<Node><Name val=\"T" + std::to_string(i) +
                "\"/><TreePath val=\"\"/><Type val=\"Triger\"/><Properties/></Node>";
    }
    text += "</SceneObjects><SceneControllers/></Scene>";
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, text.data(), text.size(), *registry, &lastReport), D3D_OK);
    ASSERT_EQ(g_Scene.Objects().size(), 10000u);
    EXPECT_STREQ(g_Scene.Objects()[9999]->GetName(), "T9999");
    // Every loaded trigger also joins the scene's "Triger" group, and Clear must empty that group
    // as well as the object list.
    EXPECT_EQ(g_Scene.GetGroup("Triger")->members.size(), 10000u);
    g_Scene.Clear();
    EXPECT_TRUE(g_Scene.GetGroup("Triger")->members.empty());
}

TEST_F(SceneFileTest, FailedSaveSaysSoAndLeavesWhatWasThere)
{
    g_Scene.AddNode(registry->CreateNode("Triger"));
    // Three failures: a directory that does not exist, an empty name, and a name that is already a
    // directory. Each returns E_FAIL.
    EXPECT_EQ(TSceneFile::Save(g_Scene, "no/such/folder/scene.xml"), E_FAIL);
    EXPECT_EQ(TSceneFile::Save(g_Scene, ""), E_FAIL);
    std::filesystem::create_directory(folder.Path() + "/taken");
    folder.Write("taken/keep.txt", "keep");
    EXPECT_EQ(TSceneFile::Save(g_Scene, "taken"), E_FAIL);
    // Saving over a directory must leave the directory's contents untouched.
    EXPECT_EQ(folder.Read("taken/keep.txt"), "keep");
    // No save succeeded, so the recorded file name stays empty.
    EXPECT_EQ(g_Scene.sceneFileName, "");
}

TEST_F(SceneFileTest, RecordsTheFolderRelativeToTheWorkingDirectory)
{
    std::filesystem::create_directories(folder.Path() + "/Data/Scenes");
    const std::string absolute = std::filesystem::current_path().string() + "/Data/Scenes/Demo.xml";
    ASSERT_EQ(TSceneFile::Save(g_Scene, absolute.c_str()), D3D_OK);
    // For an absolute path inside the working directory, the working-directory prefix is stripped.
    // That leaves "/Data/Scenes/" with its leading slash, and the name keeps its case.
    EXPECT_EQ(g_Scene.sceneFolder, "/Data/Scenes/");
    EXPECT_EQ(g_Scene.sceneFileName, "Demo.xml");
    // The file saved as Demo.xml is found through a backslashed, differently cased name, and the
    // folder and name are recorded exactly as given.
    ASSERT_EQ(TSceneFile::Load(g_Scene, "Data\\Scenes\\demo.XML", *registry, nullptr), D3D_OK);
    EXPECT_EQ(g_Scene.sceneFolder, "Data\\Scenes\\");
    EXPECT_EQ(g_Scene.sceneFileName, "demo.XML");
    EXPECT_EQ(TSceneFile::Load(g_Scene, "Data/Scenes/Missing.xml", *registry, &lastReport), E_FAIL);
    EXPECT_TRUE(HasProblem(lastReport, "cannot open \"Data/Scenes/Missing.xml\""));
    // A load that cannot open its file reports the path, returns E_FAIL and keeps the file name
    // from the last successful load.
    EXPECT_EQ(g_Scene.sceneFileName, "demo.XML");
}

}  // namespace
