// The glow node and its post-effect chain: the chain it defines, the parameters it feeds every
// frame (kept finite), switching by activation during play only, and a chain shared by several
// Glow nodes that goes off with the last of them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "media/effect/CPostProcessFilters.h"
#include "nodes/objects/TNode_PostEff_Glow.h"

namespace {

// Each test gets the global scene and a fresh type registry; nodes are made by type name through
// that registry and added to g_Scene.
class GlowNodeTest : public testing::Test {
protected:
    TNode_PostEff_Glow* AddGlow(const char* name)
    {
        // The cast relies on the registry's "Glow" type making a TNode_PostEff_Glow.
        auto* node = static_cast<TNode_PostEff_Glow*>(registry->CreateNode("Glow"));
        node->SetName(name);
        g_Scene.AddNode(node);
        return node;
    }

    // Looks the chain up by name on every call, so each test sees its current state in
    // g_PostProcess; returns null when no chain is named "Glow".
    static const TPostChain* Chain()
    {
        for (int i = 0; i < g_PostProcess.ChainCount(); ++i) {
            if (std::strcmp(g_PostProcess.Chain(i)->name, "Glow") == 0) {
                return g_PostProcess.Chain(i);
            }
        }
        return nullptr;
    }

    // Gives NaN when the chain or the parameter is missing, so any EXPECT_FLOAT_EQ against it
    // fails instead of passing on a default.
    static float Parameter(const char* name)
    {
        const TPostChain* chain = Chain();
        for (int i = 0; chain && i < chain->parameterCount; ++i) {
            if (std::strcmp(chain->parameters[i].name, name) == 0) {
                return chain->parameters[i].value;
            }
        }
        return NAN;
    }

    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

TEST_F(GlowNodeTest, DefinesTheChainAndFeedsItFiniteParameters)
{
    TNode_PostEff_Glow* glow = AddGlow("Glow");
    const TPostChain* chain = Chain();
    ASSERT_NE(chain, nullptr);
    std::vector<std::string> stages(chain->stages, chain->stages + chain->stageCount);
    // Adding one Glow node is enough to define the chain, with its stages in this order and
    // enabled; 0.08 is the luminance fed before any update.
    EXPECT_EQ(stages, (std::vector<std::string>{"DownFilter", "Glow", "Bloom", "Bloom", "Bloom", "Bloom", "Screen"}));
    EXPECT_TRUE(chain->enabled);
    EXPECT_FLOAT_EQ(Parameter("fLuminance"), 0.08f);

    struct Case {
        float luminance, whiteCutoff, power;
        float fedLuminance, fedWhiteCutoff, fedPower;
    };
    // What is fed is a cleaned copy: a negative or infinite luminance becomes 0, a NaN power
    // becomes 0, and a white cutoff of zero, below zero or NaN becomes kMinWhiteCutoff.
    const Case cases[] = {
        {0.2f, 0.6f, 0.5f, 0.2f, 0.6f, 0.5f},
        {0.2f, 0.0f, 0.5f, 0.2f, TNode_PostEff_Glow::kMinWhiteCutoff, 0.5f},  // no division by zero
        {-0.001f, -3.0f, NAN, 0.0f, TNode_PostEff_Glow::kMinWhiteCutoff, 0.0f},
        {INFINITY, NAN, 2.0f, 0.0f, TNode_PostEff_Glow::kMinWhiteCutoff, 2.0f},
    };
    for (const Case& c : cases) {
        glow->Luminance = c.luminance;
        glow->WhiteCutoff = c.whiteCutoff;
        glow->power = c.power;
        // Parameters reach the chain only through the scene's update, so each case calls it before
        // reading.
        g_Scene.Update(0.1f);
        EXPECT_FLOAT_EQ(Parameter("fLuminance"), c.fedLuminance) << c.luminance;
        EXPECT_FLOAT_EQ(Parameter("fWhiteCutoff"), c.fedWhiteCutoff) << c.whiteCutoff;
        EXPECT_FLOAT_EQ(Parameter("fPower"), c.fedPower) << c.power;
    }
    EXPECT_TRUE(std::isnan(glow->WhiteCutoff)) << "the authored value stays as it is";
}

TEST_F(GlowNodeTest, ActivationSwitchesTheGlowOnlyWhilePlaying)
{
    TNode_PostEff_Glow* glow = AddGlow("Glow");
    glow->activeOnStartUp = false;
    // Once playing, activeOnStartUp = false keeps the chain off until SetActive turns it on.
    g_Scene.Start();
    EXPECT_FALSE(Chain()->enabled);
    glow->SetActive(true);
    EXPECT_TRUE(Chain()->enabled);
    glow->SetActive(false);
    EXPECT_FALSE(Chain()->enabled);
    // After Stop the chain is on again even though the node was last set inactive.
    g_Scene.Stop();
    EXPECT_TRUE(Chain()->enabled) << "the editor always shows the glow";
}

TEST_F(GlowNodeTest, TheChainGoesOffWithTheLastGlowNode)
{
    TNode_PostEff_Glow* first = AddGlow("First");
    TNode_PostEff_Glow* second = AddGlow("Second");
    // Release of one node leaves the shared chain on; only the release of the last Glow node turns
    // it off.
    first->Release();
    EXPECT_TRUE(Chain()->enabled) << "another Glow node still uses it";
    second->Release();
    EXPECT_FALSE(Chain()->enabled);
    // The scene deletes them later; released nodes leave no group behind.
    first->Init();
    second->Init();
}

}  // namespace
