// Two rules of the scene editor that need no window: the names new nodes get (the type name and
// the first free number from the count of objects, free in any letter case in either list), and
// the batch mode's command line (a scene of Data/Scenes and an export settings file of
// SaverData, each after a "-" or "/").

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/BatchExport.h"
#include "editor/EditorNodes.h"
#include "scene/TScene.h"

namespace {

TNode* Named(const char* name)
{
    auto* node = new TNode;
    node->SetName(name);
    return node;
}

TEST(FreeNodeName, TakesTheTypeAndTheFirstNumberFromTheObjectCountFreeInAnyCaseInEitherList)
{
    const struct {
        const char* what;
        std::vector<const char*> objects;
        std::vector<const char*> controllers;
        const char* type;
        const char* expected;
    } cases[] = {
        {"an empty scene", {}, {}, "Model", "Model_0"},
        {"after one model", {"Model_0"}, {}, "Model", "Model_1"},
        {"the count of objects, not of the type", {"a", "b", "c"}, {}, "SaverController", "SaverController_3"},
        {"controllers do not count", {}, {"SaverController_0"}, "Model", "Model_0"},
        {"a taken name is passed over", {"x", "Model_2"}, {}, "Model", "Model_3"},
        {"in any letter case", {"x", "MODEL_2"}, {}, "Model", "Model_3"},
        {"and among the controllers", {"x"}, {"saverController_1"}, "SaverController", "SaverController_2"},
        {"several in a row", {"Sun_3", "sun_4", "SUN_5"}, {"Sun_6"}, "Sun", "Sun_7"},
        {"a lower number stays free", {"a", "b", "Model_0"}, {}, "Model", "Model_3"},
    };
    for (const auto& c : cases) {
        TScene scene;
        for (const char* name : c.objects) {
            scene.Objects().push_back(Named(name));
        }
        for (const char* name : c.controllers) {
            scene.Controllers().push_back(Named(name));
        }
        EXPECT_EQ(FreeNodeName(scene, c.type), c.expected) << c.what;
    }
}

TEST(BatchExport, NeedsASceneAndASettingsFileEachAfterADashOrSlash)
{
    const std::string cwd = "/home/u/work";
    const struct {
        std::vector<std::string> arguments;
        bool requested;
        const char* scene;
        const char* ini;
    } cases[] = {
        {{}, false, "", ""},
        {{"-Demo.xml", "-demo.ini"}, true, "/home/u/work/Data/Scenes/Demo.xml", "/home/u/work/SaverData/demo.ini"},
        {{"/Demo.xml", "/demo.ini"}, true, "/home/u/work/Data/Scenes/Demo.xml", "/home/u/work/SaverData/demo.ini"},
        {{"-Demo.xml-demo.ini"}, true, "/home/u/work/Data/Scenes/Demo.xml", "/home/u/work/SaverData/demo.ini"},
        {{"-My Scene.xml", "-a b.ini"},
         true,
         "/home/u/work/Data/Scenes/My Scene.xml",
         "/home/u/work/SaverData/a b.ini"},
        {{"-Demo.xml", "-demo.ini", "-ignored"},
         true,
         "/home/u/work/Data/Scenes/Demo.xml",
         "/home/u/work/SaverData/demo.ini"},
        {{"words", "first", "-Demo.xml", "/x.ini"},
         true,
         "/home/u/work/Data/Scenes/Demo.xml",
         "/home/u/work/SaverData/x.ini"},
        {{"-Demo.xml"}, false, "", ""},     // a scene alone: the editor starts as usual
        {{"Demo.xml"}, false, "", ""},      // no separator at all
        {{"--", "-x.ini"}, false, "", ""},  // an empty scene name
        {{"-Demo.xml", "-"}, false, "", ""},
        // The plainer form takes paths, relative ones from the working directory.
        {{"--export", "Data/Scenes/Demo.xml", "/srv/saver-data/demo.ini"},
         true,
         "/home/u/work/Data/Scenes/Demo.xml",
         "/srv/saver-data/demo.ini"},
    };
    for (const auto& c : cases) {
        const TBatchExport batch = ParseBatchExport(c.arguments, cwd);
        std::string line;
        for (const std::string& argument : c.arguments) {
            line += argument + " ";
        }
        EXPECT_EQ(batch.requested, c.requested) << line;
        EXPECT_EQ(batch.refusal, "") << line;
        if (c.requested) {
            EXPECT_EQ(batch.scenePath, c.scene) << line;
            EXPECT_EQ(batch.iniPath, c.ini) << line;
        }
    }
}

TEST(SceneEditorRules, AnExportOptionWithoutBothNamesIsRefused)
{
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--export"}, {"--export", "a.xml"}, {"--export", "a.xml", ""}, {"--export", "a.xml", "b.ini", "c"}}) {
        const TBatchExport batch = ParseBatchExport(arguments, "/w");
        EXPECT_TRUE(batch.requested);
        EXPECT_EQ(batch.refusal, "--export needs a SCENE and a SETTINGS file");
    }
}

}  // namespace
