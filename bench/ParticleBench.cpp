// Particle emitter cost per frame: the update (spawn timer, motion, growth, ageing) and the
// building of the quads' vertices for 8 emitters with 400 living particles each, in particles
// per second. Drawing is measured by the frame-cost benchmark.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "nodes/NodeFactories.h"
#include "nodes/objects/TNode_ParticaleEmmiter.h"
#include "platform/MsvcRand.h"
#include "scene/TScene.h"
#include "scene/TTypeRegistry.h"

namespace {

constexpr int kEmitters = 8;

// Emitters whose pools stay full: long lives, batches far larger than the pool can take.
std::vector<TNode_ParticaleEmmiter*> FullEmitters()
{
    InitNodeTypes();
    g_Scene.Reset();
    platform::SRand(1);
    std::vector<TNode_ParticaleEmmiter*> emitters;
    for (int i = 0; i < kEmitters; ++i) {
        auto* emitter = static_cast<TNode_ParticaleEmmiter*>(g_TypeRegistry.CreateNode("ParticaleEmmiter"));
        emitter->position = {float(i) * 3.0f, 0.0f, 10.0f};
        emitter->TimeToSpawn = 0.05f;
        emitter->NumPerSpawn = 50;
        emitter->MinTimeLife = emitter->MaxTimeLife = 1.0e6f;
        emitter->Gravity = 0.3f;
        emitter->MaxRotSpeed = 2.0f;
        g_Scene.AddNode(emitter);
        emitters.push_back(emitter);
    }
    g_Scene.Start();
    for (int frame = 0; frame < 20; ++frame) {
        g_Scene.Update(0.05f);
    }
    return emitters;
}

void BM_UpdateEmitters(benchmark::State& state)
{
    const std::vector<TNode_ParticaleEmmiter*> emitters = FullEmitters();
    for (auto _ : state) {
        for (TNode_ParticaleEmmiter* emitter : emitters) {
            emitter->Update(1.0f / 60.0f);
        }
    }
    int alive = 0;
    for (const TNode_ParticaleEmmiter* emitter : emitters) {
        alive += emitter->Pool().Alive();
    }
    state.SetItemsProcessed(state.iterations() * alive);
    state.counters["alive"] = alive;
    g_Scene.Stop();
    g_Scene.Reset();
}
BENCHMARK(BM_UpdateEmitters);

void BM_BuildQuads(benchmark::State& state)
{
    const std::vector<TNode_ParticaleEmmiter*> emitters = FullEmitters();
    const Matrix view = MatrixTranslation(0.0f, 0.0f, 5.0f);
    std::vector<StaticVertex2> vertices;
    vertices.reserve(TParticlePool::kCapacity * TNode_ParticaleEmmiter::kVerticesPerParticle);
    int64_t written = 0;
    for (auto _ : state) {
        for (const TNode_ParticaleEmmiter* emitter : emitters) {
            written += emitter->BuildQuads(view, vertices);
            benchmark::DoNotOptimize(vertices.data());
        }
    }
    state.SetItemsProcessed(written);
    g_Scene.Stop();
    g_Scene.Reset();
}
BENCHMARK(BM_BuildQuads);

}  // namespace

BENCHMARK_MAIN();
