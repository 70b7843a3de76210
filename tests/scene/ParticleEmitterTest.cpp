// Particle emitters on a controlled clock with a seeded generator: batches and ages, the cone,
// the pool's cap, an inactive emitter ageing its particles, fading commands, the colour bytes of
// the quads, and values that must neither hang nor divide by zero.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "math/Scalar.h"
#include "nodes/objects/TNode_ParticaleEmmiter.h"
#include "platform/MsvcRand.h"

namespace {

class ParticleEmitterTest : public testing::Test {
protected:
    // Emitters are made from their type name through the registry, named Emitter and added to the
    // global scene. The cast assumes the type name makes an emitter.
    TNode_ParticaleEmmiter* AddEmitter(const char* type = "ParticaleEmmiter")
    {
        auto* node = static_cast<TNode_ParticaleEmmiter*>(registry->CreateNode(type));
        node->SetName("Emitter");
        g_Scene.AddNode(node);
        return node;
    }

    // Living collects pointers into the pool's own storage for the live particles only, to be read
    // before the next update changes the pool.
    static std::vector<const Particle*> Living(const TNode_ParticaleEmmiter& emitter)
    {
        std::vector<const Particle*> living;
        for (const Particle& p : emitter.Pool().Particles()) {
            if (p.alive) {
                living.push_back(&p);
            }
        }
        return living;
    }

    // Seeding with 7 before each test makes every run spawn the same lives, speeds and directions.
    void SetUp() override { platform::SRand(7); }

    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

// The defaults give five particles a batch, a batch every 0.75 s, lives of 0.75 ... 1.25 s and
// speeds of 2 ... 3. The first update of play spawns a batch at once.
TEST_F(ParticleEmitterTest, DefaultsBearFiveEveryThreeQuartersOfASecond)
{
    TNode_ParticaleEmmiter* emitter = AddEmitter();
    g_Scene.Start();
    g_Scene.Update(0.1f);
    ASSERT_EQ(emitter->Pool().Alive(), 5);
    for (const Particle* p : Living(*emitter)) {
        EXPECT_GE(p->life, 0.75f);
        EXPECT_LE(p->life, 1.25f);
        EXPECT_GE(p->speed, 2.0f);
        EXPECT_LE(p->speed, 3.0f);
        EXPECT_NEAR(Vec3Length(p->direction), 1.0f, 1e-4f);
        EXPECT_GE(p->direction.y, -1.0f);
    }
    g_Scene.Update(0.6f);  // the timer stands at 0.05
    EXPECT_EQ(emitter->Pool().Alive(), 5);
    // This 0.1 s passes the 0.05 left on the timer. The new batch is aged over the whole frame,
    // 0.1 s, not over the 0.05 s after it fell due.
    g_Scene.Update(0.1f);
    int young = 0;
    for (const Particle* p : Living(*emitter)) {
        young += std::fabs(p->age - 0.1f) < 1e-4f ? 1 : 0;
    }
    EXPECT_EQ(young, 5) << "the second batch";
}

// A 2 s frame with one particle every 0.5 s and long lives leaves four particles. With a cone of
// zero width and a speed of 1, each flies straight along the emitter's +Y, so its distance along z
// equals its age.
TEST_F(ParticleEmitterTest, ALongFrameSpreadsItsBatchesAndTheConeCanBeALine)
{
    TNode_ParticaleEmmiter* emitter = AddEmitter();
    emitter->TimeToSpawn = 0.5f;
    emitter->NumPerSpawn = 1;
    emitter->MinTimeLife = emitter->MaxTimeLife = 10.0f;
    emitter->MinSpeed = emitter->MaxSpeed = 1.0f;
    emitter->SpawnMinConus = emitter->SpawnMaxConus = 0.0f;
    emitter->rotation = MatrixRotationX(90.0f * kDegreesToRadians);  // local +Y becomes world +Z
    g_Scene.Start();
    g_Scene.Update(2.0f);
    std::vector<float> ages;
    for (const Particle* p : Living(*emitter)) {
        ages.push_back(p->age);
        // Straight along the node's +Y, which the rotation turned to +Z.
        EXPECT_NEAR(p->direction.x, 0.0f, 1e-3f);
        EXPECT_NEAR(p->direction.y, 0.0f, 1e-3f);
        EXPECT_NEAR(p->direction.z, 1.0f, 1e-3f);
        EXPECT_NEAR(p->position.z, p->age, 1e-3f);
    }
    std::sort(ages.begin(), ages.end());
    ASSERT_EQ(ages.size(), 4u);
    // The first two batches of the frame end equally old: the second is spawned before the
    // frame's first spread step.
    const float expected[4] = {1.0f, 1.5f, 2.0f, 2.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(ages[size_t(i)], expected[i], 1e-5f);
    }
}

// Each case starts a fresh emitter and runs three frames. The pool must never hold more than
// kCapacity. BuildQuads must write six vertices for each particle it reports drawn, with no NaN or
// infinite normal or v2. The first case asks for 1000 a batch every 0.01 s and must fill the pool
// exactly.
TEST_F(ParticleEmitterTest, ThePoolHoldsFourHundredAndBadValuesNeitherHangNorDivide)
{
    struct Case {
        const char* what;
        float timeToSpawn;
        int numPerSpawn;
        float minLife, maxLife;
        float frame;
    };
    const Case cases[] = {
        {"a full pool", 0.01f, 1000, 100.0f, 100.0f, 1.0f},  {"spawn time 0", 0.0f, 5, 1.0f, 1.0f, 0.5f},
        {"negative spawn time", -1.0f, 5, 1.0f, 1.0f, 0.5f}, {"billions a batch", 0.75f, 2000000000, 1.0f, 1.0f, 0.1f},
        {"a life of 0", 0.1f, 10, 0.0f, 0.0f, 0.5f},         {"a frame of a day", 0.75f, 5, 1.0f, 2.0f, 86400.0f},
    };
    for (const Case& c : cases) {
        TNode_ParticaleEmmiter* emitter = AddEmitter();
        emitter->TimeToSpawn = c.timeToSpawn;
        emitter->NumPerSpawn = c.numPerSpawn;
        emitter->MinTimeLife = c.minLife;
        emitter->MaxTimeLife = c.maxLife;
        g_Scene.Start();
        for (int frame = 0; frame < 3; ++frame) {
            g_Scene.Update(c.frame);
            EXPECT_LE(emitter->Pool().Alive(), TParticlePool::kCapacity) << c.what;
        }
        std::vector<StaticVertex2> vertices;
        const int drawn = emitter->BuildQuads(MatrixTranslation(0.0f, 0.0f, 5.0f), vertices);
        EXPECT_EQ(vertices.size(), size_t(drawn) * 6) << c.what;
        for (const StaticVertex2& v : vertices) {
            EXPECT_TRUE(std::isfinite(v.nx) && std::isfinite(v.ny) && std::isfinite(v.nz) && std::isfinite(v.v2))
                << c.what;
        }
        if (std::string(c.what) == "a full pool") {
            EXPECT_EQ(emitter->Pool().Alive(), TParticlePool::kCapacity);
        }
        // Stopping and clearing the scene between cases keeps one emitter's particles out of the
        // next case.
        g_Scene.Stop();
        g_Scene.Clear();
    }
}

TEST_F(ParticleEmitterTest, AnInactiveEmitterAgesItsParticlesButSpawnsNone)
{
    TNode_ParticaleEmmiter* emitter = AddEmitter();
    g_Scene.Start();
    g_Scene.Update(0.1f);
    ASSERT_EQ(emitter->Pool().Alive(), 5);
    emitter->SetActive(false);
    g_Scene.Update(0.5f);
    EXPECT_EQ(emitter->Pool().Alive(), 5);
    for (const Particle* p : Living(*emitter)) {
        EXPECT_NEAR(p->age, 0.6f, 1e-5f) << "they keep moving";
    }
    g_Scene.Update(1.0f);
    EXPECT_EQ(emitter->Pool().Alive(), 0) << "and die, with no new ones";
    // In the editor emitters always run.
    g_Scene.Stop();
    // After Stop, the same emitter, still set inactive, spawns its five again.
    g_Scene.Update(0.1f);
    EXPECT_EQ(emitter->Pool().Alive(), 5);
}

TEST_F(ParticleEmitterTest, QuadColoursFollowPowerColourAndTheFades)
{
    TNode_ParticaleEmmiter* emitter = AddEmitter();
    emitter->MinTimeLife = emitter->MaxTimeLife = 4.0f;
    emitter->WhenBlend = 0.5f;  // in over the first second, out over the last
    emitter->Color[0] = 1.0f;
    emitter->Color[1] = 0.5f;
    emitter->Color[2] = 0.0f;
    g_Scene.Start();
    g_Scene.Update(0.01f);
    emitter->SetActive(false);
    g_Scene.Update(1.99f);  // mid-life: full brightness
    const Matrix view = MatrixTranslation(0.0f, 0.0f, 5.0f);
    std::vector<StaticVertex2> vertices;
    ASSERT_EQ(emitter->BuildQuads(view, vertices), 5);
    // With colour (1, 0.5, 0) and full power the quad colour is 0xFFFF7F00: alpha 255, red 255,
    // green 127 (0.5 × 255 with the fraction dropped) and blue 0.
    EXPECT_EQ(vertices[0].colour, 0xFFFF7F00u);
    // v2 carries the size: halfway between 0.55 and 0.75 is 0.65, halved at mid-life to 0.325.
    EXPECT_NEAR(vertices[0].v2, (0.55f + (0.75f - 0.55f) * 0.5f) / 2.0f, 1e-4f) << "half the size at mid-life";

    emitter->UseAlpha = true;
    emitter->Power = 0.5f;
    emitter->BuildQuads(view, vertices);
    EXPECT_EQ(vertices[0].colour, 0x7FFF7F00u) << "blended: colour whole, power in alpha";

    emitter->UseAlpha = false;
    // Power is clamped: 1.01 still gives an alpha byte of 255.
    emitter->Power = 1.01f;
    emitter->BuildQuads(view, vertices);
    EXPECT_EQ(vertices[0].colour >> 24, 0xFFu) << "a power above 1 stays bright";

    TCommandText one[5] = {"1"};
    emitter->Power = 1.0f;
    // vanish over 1 s lowers Power from 1 to 0 at one unit a second: 0.5 after half a second, 0
    // after the whole. Without UseAlpha a power of 0 darkens every byte, alpha included.
    emitter->OnCommand("vanish", 1, one);
    g_Scene.Update(0.5f);
    EXPECT_FLOAT_EQ(emitter->Power, 0.5f);
    g_Scene.Update(0.5f);
    EXPECT_FLOAT_EQ(emitter->Power, 0.0f);
    emitter->BuildQuads(view, vertices);
    EXPECT_EQ(vertices[0].colour, 0x00000000u);
    TCommandText colour[5] = {"0", "255", "0", "0.01"};
    // setColor takes channels as 0 ... 255 plus a duration, so green reaches 1 after its 0.01 s.
    emitter->OnCommand("setColor", 4, colour);
    g_Scene.Update(0.01f);
    EXPECT_FLOAT_EQ(emitter->Color[1], 1.0f);
    // Stop puts Power and Color back as they were before Start and empties the pool.
    g_Scene.Stop();
    EXPECT_FLOAT_EQ(emitter->Power, 1.0f);
    EXPECT_FLOAT_EQ(emitter->Color[1], 0.5f);
    EXPECT_EQ(emitter->Pool().Alive(), 0);
}

// A box emitter spawns inside a box centred on its position, reaching half its scale each way: x
// from 8 to 12 for a scale of 4 at 10. Its bounds array is that half-box about the node, maximum
// then minimum for x, y and z.
TEST_F(ParticleEmitterTest, TheBoxEmitterSpawnsInsideItsScaledBox)
{
    TNode_ParticaleEmmiter* box = AddEmitter("ParticaleBoxEmmiter");
    box->position = {10.0f, 0.0f, 0.0f};
    box->scale = {4.0f, 2.0f, 1.0f};
    box->NumPerSpawn = 200;
    box->MinSpeed = box->MaxSpeed = 0.0f;
    g_Scene.Start();
    g_Scene.Update(0.01f);
    ASSERT_EQ(box->Pool().Alive(), 200);
    Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (const Particle* p : Living(*box)) {
        low = {std::min(low.x, p->position.x), std::min(low.y, p->position.y), std::min(low.z, p->position.z)};
        high = {std::max(high.x, p->position.x), std::max(high.y, p->position.y), std::max(high.z, p->position.z)};
    }
    EXPECT_GE(low.x, 8.0f);
    EXPECT_LE(high.x, 12.0f);
    EXPECT_GE(low.y, -1.0f);
    EXPECT_LE(high.y, 1.0f);
    EXPECT_GE(low.z, -0.5f);
    EXPECT_LE(high.z, 0.5f);
    EXPECT_GT(high.x - low.x, 3.0f) << "spread over the box";
    const float bounds[6] = {2.0f, -2.0f, 1.0f, -1.0f, 0.5f, -0.5f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(box->bounds[i], bounds[i]) << "the node's bounds are its box";
    }
}

}  // namespace
