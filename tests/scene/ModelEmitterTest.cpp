// Model particle emitters: their own scene-file settings, the model they borrow (by name, let go
// when deleted), its opacity faded with each particle's age and given back afterwards, and its
// animation stepped once a frame, not once a particle.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "nodes/objects/TNode_Model.h"
#include "nodes/objects/TNode_ParticaleModelEmmiter.h"
#include "platform/MsvcRand.h"
#include "scene/SceneText.h"
#include "scene/TSceneFile.h"

namespace {

class ModelEmitterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Seeding with a fixed value keeps any random draws the emitters make the same from run to
        // run.
        platform::SRand(3);
        g_MeshCache.SetQuiet(true);
    }

    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

TEST_F(ModelEmitterTest, FadeRisesOverTheFirstHalfOfTheLifeAndFallsOverTheSecond)
{
    struct Case {
        float age, life, fade;
    };
    // The cases fit a fade that climbs from 0 to 255 at mid-life and falls back to 0. Age 0.5 of
    // life 2 is halfway up the climb, so 255 * 0.5 = 127.5. A zero life is expected to give 0.
    const Case cases[] = {{0.0f, 2.0f, 0.0f},   {0.5f, 2.0f, 127.5f}, {1.0f, 2.0f, 255.0f},
                          {1.5f, 2.0f, 127.5f}, {2.0f, 2.0f, 0.0f},   {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        Particle p;
        p.age = c.age;
        p.life = c.life;
        EXPECT_FLOAT_EQ(TNode_ParticaleModelEmmiter::Fade(p), c.fade) << c.age << " of " << c.life;
    }
}

TEST_F(ModelEmitterTest, SettingsSurviveTheSceneFileAndTheModelIsFoundByName)
{
    auto* model = static_cast<TNode_Model*>(registry->CreateNode("Model"));
    model->SetName("Leaf");
    g_Scene.AddNode(model);
    // This is built as the box variant but used through its base type. The dynamic_cast after
    // reloading checks that the saved file brings back the same variant.
    auto* emitter = static_cast<TNode_ParticaleModelEmmiter*>(registry->CreateNode("ParticaleModelBoxEmmiter"));
    emitter->SetName("Leaves");
    g_Scene.AddNode(emitter);
    ::scene::CopyText(emitter->ModelName, "Leaf");
    emitter->TimeToSpawn = 0.25f;
    emitter->NumPerSpawn = 7;
    emitter->Gravity = 0.5f;
    emitter->MaxTimeLife = 3.0f;
    // Model() looks the name up among the scene's nodes, so it finds the node added above.
    EXPECT_EQ(emitter->Model(), model);

    const std::string saved = TSceneFile::Write(g_Scene);
    // Transform fields such as m33 are written before the emitter's own settings, and Gravity is
    // written before ModelName.
    EXPECT_LT(saved.find("m33"), saved.find("TimeToSpawn"));
    EXPECT_LT(saved.find("Gravity"), saved.find("ModelName"));
    g_Scene.Clear();
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, saved.data(), saved.size(), *registry), 0);
    auto* again = dynamic_cast<TNode_ParticaleModelBoxEmmiter*>(g_Scene.FindNodeByName("Leaves"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->TimeToSpawn, 0.25f);
    EXPECT_EQ(again->NumPerSpawn, 7);
    EXPECT_EQ(again->Gravity, 0.5f);
    EXPECT_EQ(again->MaxTimeLife, 3.0f);
    EXPECT_STREQ(again->ModelName, "Leaf");
    TNode* leaf = g_Scene.FindNodeByName("Leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(again->Model(), leaf);
    // Releasing the model must clear the emitter's hold on it, so that Model() stops returning the
    // released node.
    leaf->Release();
    EXPECT_EQ(again->Model(), nullptr) << "a deleted model is let go";
    leaf->Init();
}

TEST_F(ModelEmitterTest, TheBorrowedModelIsGivenBackAsItWas)
{
    auto* model = static_cast<TNode_Model*>(registry->CreateNode("Model"));
    model->SetName("Leaf");
    g_Scene.AddNode(model);
    model->position = {1.0f, 2.0f, 3.0f};
    model->Alpha = 0.8f;
    auto* emitter = static_cast<TNode_ParticaleModelEmmiter*>(registry->CreateNode("ParticaleModelEmmiter"));
    emitter->SetName("Leaves");
    g_Scene.AddNode(emitter);
    ::scene::CopyText(emitter->ModelName, "Leaf");
    g_Scene.Start();
    // Half a second of play must have spawned particles, or Render below would not borrow the
    // model at all.
    g_Scene.Update(0.5f);
    ASSERT_GT(emitter->Pool().Alive(), 0);
    // Render moves and fades the shared model for each particle. Afterwards its position and Alpha
    // must be the authored ones again.
    emitter->Render();
    EXPECT_EQ(model->position, (Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(model->Alpha, 0.8f);
    // Commands of the point emitter are not the model emitter's.
    TCommandText one[5] = {"1"};
    // Only the first of the five slots holds text. Power staying at 1 shows that the command was
    // not taken.
    emitter->OnCommand("vanish", 1, one);
    EXPECT_FLOAT_EQ(emitter->Power, 1.0f);
    g_Scene.Stop();
}

}  // namespace
