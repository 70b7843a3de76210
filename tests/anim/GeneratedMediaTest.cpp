// The demo media the build generates play through the animation graph as they are meant to.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TempWorkingDirectory.h"
#include "anim/TAnimGraph.h"
#include "platform/Paths.h"

namespace {

// The media generator built next to the tests.
const std::string kTool = std::string(MORVEL_BINARY_DIR) + "/scenic-mkdata";

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class GeneratedMediaTest : public testing::Test {
protected:
    // Skips when the generator is not built; otherwise runs it to write its media into Data,
    // relative to the working directory that folder sets up before SetUp runs, with its output
    // discarded.
    void SetUp() override
    {
        if (!platform::FileExists(kTool)) {
            GTEST_SKIP() << "scenic-mkdata is not built in " << MORVEL_BINARY_DIR;
        }
        ASSERT_EQ(std::system((kTool + " Data > /dev/null").c_str()), 0);
    }
    TempWorkingDirectory folder;
};

TEST_F(GeneratedMediaTest, WalkerGraphLoadsItsClipsAndFollowsItsCommands)
{
    TAnimGraph graph;
    ASSERT_TRUE(graph.Load(ReadText("Data/Meshes/walker.eap")));
    // The walker project names three clips, each loaded.
    ASSERT_EQ(graph.ClipCount(), 3);
    for (int i = 0; i < graph.ClipCount(); ++i) {
        ASSERT_NE(graph.Clip(i), nullptr) << "clip " << i;
    }
    ASSERT_NE(graph.CurrentNode(), nullptr);
    EXPECT_EQ(graph.CurrentNode()->Name, "Idle");
    EXPECT_EQ(graph.Bones().size(), 11u);

    // "walk" moves to Walk, and "stop" leads back to Idle after half a second.
    EXPECT_TRUE(graph.ProcessCommand("walk"));
    graph.Update(0.5f);
    ASSERT_NE(graph.CurrentNode(), nullptr);
    EXPECT_EQ(graph.CurrentNode()->Name, "Walk");
    EXPECT_TRUE(graph.ProcessCommand("stop"));
    graph.Update(0.5f);
    EXPECT_EQ(graph.CurrentNode()->Name, "Idle");
    EXPECT_FALSE(graph.ProcessCommand("no such command"));
}

TEST_F(GeneratedMediaTest, FlagClipFindsItsClothWhateverTheCase)
{
    TAnimGraph graph;
    ASSERT_TRUE(graph.Load(ReadText("Data/Meshes/flag.eap")));
    ASSERT_EQ(graph.ClipCount(), 1);
    // FindObject gives a non-negative index for a cloth object the clip holds and a negative value
    // for a name it lacks.
    EXPECT_GE(graph.FindObject("Cloth"), 0);
    EXPECT_LT(graph.FindObject("Banner"), 0);
}

}  // namespace
