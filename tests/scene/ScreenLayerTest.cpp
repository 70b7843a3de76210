// Back2D and Fade layers during play: the fade commands move Power in their time, play stop
// puts the authored Power back, and other commands reach the base node.

#include <gtest/gtest.h>

#include <memory>

#include "SceneTestSupport.h"
#include "nodes/objects/TNode_Back2D.h"
#include "nodes/objects/TNode_Fade.h"

namespace {

class ScreenLayerTest : public testing::Test {
protected:
    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

TEST_F(ScreenLayerTest, CommandsFadePowerAndStopPutsItBack)
{
    for (const char* type : {"Back2D", "Fade"}) {
        auto* layer = static_cast<TNode_ScreenLayer*>(registry->CreateNode(type));
        layer->SetName("Layer");
        g_Scene.AddNode(layer);
        layer->Power = 0.8f;
        g_Scene.Start();
        layer->OnCommand("vanish", 0, nullptr);  // too few parameters: ignored
        g_Scene.Update(1.0f);
        EXPECT_FLOAT_EQ(layer->Power, 0.8f) << type;
        TCommandText two[5] = {"2"};
        layer->OnCommand("vanish", 1, two);
        g_Scene.Update(1.0f);
        EXPECT_FLOAT_EQ(layer->Power, 0.4f) << type;
        g_Scene.Update(1.5f);
        EXPECT_FLOAT_EQ(layer->Power, 0.0f) << type;
        layer->OnCommand("Hide", 0, two);
        EXPECT_FALSE(layer->IsVisible()) << type << ": other commands go to the node";
        g_Scene.Stop();
        EXPECT_FLOAT_EQ(layer->Power, 0.8f) << type;
        g_Scene.Clear();
    }
}

}  // namespace
