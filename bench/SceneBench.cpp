// Scene files and the scene runtime at 10 000 nodes: loading and saving a generated scene with
// modifiers, one frame's update, and sending commands by name and by folder.
//
// Models and modifiers stand in for types that draw (they only keep their transform and one
// value); the triggers are the real ones.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/CSceneUndo.h"
#include "nodes/NodeFactories.h"
#include "nodes/logic/TNode_DualTriger.h"
#include "nodes/logic/TNode_Triger.h"
#include "scene/SceneText.h"
#include "scene/TNode_GFX.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneFile.h"
#include "scene/TSceneWriter.h"
#include "scene/TTypeRegistry.h"

namespace {

constexpr int kNodes = 10000;
constexpr int kModels = 6000;  // two modifiers each
constexpr int kTrigers = 2000;
constexpr int kDualTrigers = 2000;
constexpr int kFolders = 100;

class BenchModel : public TNode {
public:
    void Update(float) override { UpdateTransform(); }
};

class BenchGfx : public TNode_GFX {
public:
    void AttachTo(TNode* node) override { owner = node; }
    void SaveProperties(TSceneWriter& writer) override { writer.WriteFloat("Value", value); }
    void LoadProperties(const TSceneElement& properties) override { properties.ReadFloat("Value", value); }
    void Update(float seconds) override { elapsed += seconds; }
    float value = 0.5f;
    float elapsed = 0.0f;
};

const TTypeRegistry& Registry()
{
    static const std::unique_ptr<TTypeRegistry> registry = [] {
        auto made = std::make_unique<TTypeRegistry>();
        RegisterAllTypes(*made);
        PlugNodeFactories(*made);
        made->FindNodeDesc("Model")->SetFactory({[]() -> TNode* { return new BenchModel(); }, nullptr, nullptr});
        for (const char* type : {"Attach", "Track"}) {
            made->FindGfxDesc(type)->SetFactory({[]() -> TNode_GFX* { return new BenchGfx(); }, nullptr});
        }
        return made;
    }();
    return *registry;
}

std::string NodeName(int i) { return "Node" + std::to_string(i); }

// Builds the scene in g_Scene: models in 100 folders, triggers that wait far longer than any
// run, dual triggers that walk four models each.
void BuildScene()
{
    const TTypeRegistry& registry = Registry();
    g_Scene.Clear();
    int index = 0;
    for (int i = 0; i < kModels; ++i, ++index) {
        TNode* model = registry.CreateNode("Model");
        model->SetName(NodeName(index).c_str());
        model->SetTreePath(("Folder" + std::to_string(i % kFolders)).c_str());
        model->SetPosition(float(i % 97), float(i % 13), float(i % 89));
        model->Rotate(float(i % 360), 0.0f, 0.0f);
        for (const char* type : {"Attach", "Track"}) {
            TNode_GFX* modifier = registry.CreateGfx(type);
            modifier->AttachTo(model);
            model->modifiers.push_back(modifier);
        }
        g_Scene.AddNode(model);
    }
    for (int i = 0; i < kTrigers; ++i, ++index) {
        auto* triger = static_cast<TNode_Triger*>(registry.CreateNode("Triger"));
        triger->SetName(NodeName(index).c_str());
        triger->SetTreePath("Logic");
        triger->TimeToSend = 1.0e9f;
        for (int c = 0; c < 2; ++c) {
            TrigerCommand& command = triger->commands[size_t(triger->AddCommand())];
            scene::CopyText(command.node, NodeName((i * 7 + c) % kModels).c_str());
            scene::CopyText(command.command, c ? "Hide" : "Show");
            scene::CopyText(command.params[0], "1.5");
        }
        g_Scene.AddNode(triger);
    }
    for (int i = 0; i < kDualTrigers; ++i, ++index) {
        auto* dual = static_cast<TNode_DualTriger*>(registry.CreateNode("DualTriger"));
        dual->SetName(NodeName(index).c_str());
        dual->SetTreePath("Logic");
        dual->delay1 = dual->delay2 = 1.0e9f;
        scene::CopyText(dual->cmd1_name, "Show");
        scene::CopyText(dual->cmd2_name, "Hide");
        for (int t = 0; t < 4; ++t) {
            scene::CopyText(dual->targets[size_t(dual->AddTarget())].data(), TNode_DualTriger::kTargetSize,
                            NodeName((i * 3 + t) % kModels).c_str());
        }
        g_Scene.AddNode(dual);
    }
}

const std::string& ScenePath()
{
    static const std::string path = [] {
        BuildScene();
        std::string file = (std::filesystem::temp_directory_path() / "morvel-scene-bench.xml").string();
        TSceneFile::Save(g_Scene, file.c_str());
        g_Scene.Clear();
        return file;
    }();
    return path;
}

void LoadScene()
{
    g_Scene.Clear();
    TSceneFile::Load(g_Scene, ScenePath().c_str(), Registry(), nullptr);
}

void BM_SceneLoad(benchmark::State& state)
{
    const auto bytes = int64_t(std::filesystem::file_size(ScenePath()));
    for (auto _ : state) {
        state.PauseTiming();
        g_Scene.Clear();
        state.ResumeTiming();
        TSceneFile::Load(g_Scene, ScenePath().c_str(), Registry(), nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = double(bytes) / 1.0e6;
    g_Scene.Clear();
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

void BM_SceneClear(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        LoadScene();
        state.ResumeTiming();
        g_Scene.Clear();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_SceneClear)->Unit(benchmark::kMillisecond);

void BM_SceneWriteText(benchmark::State& state)
{
    LoadScene();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = TSceneFile::Write(g_Scene);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
    g_Scene.Clear();
}
BENCHMARK(BM_SceneWriteText)->Unit(benchmark::kMillisecond);

// Text, temporary file, flush to disk, rename: what the editor's save costs.
void BM_SceneSave(benchmark::State& state)
{
    LoadScene();
    const std::string out = ScenePath() + ".saved";
    for (auto _ : state) {
        TSceneFile::Save(g_Scene, out.c_str());
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    std::remove(out.c_str());
    g_Scene.Clear();
}
BENCHMARK(BM_SceneSave)->Unit(benchmark::kMillisecond);

// The editor's undo on the same scene: an edit's snapshot (the scene's text, compared with the
// one before), and one undo (the scene made again from the snapshot before it).
void BM_UndoRecordEdit(benchmark::State& state)
{
    LoadScene();
    CSceneUndo undo(g_Scene, Registry());
    undo.Reset();
    TNode* moved = g_Scene.Objects().front();
    for (auto _ : state) {
        moved->position.x += 1.0f;
        undo.NoteEdit();
        undo.Settle(false);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    g_Scene.Clear();
}
BENCHMARK(BM_UndoRecordEdit)->Unit(benchmark::kMillisecond);

void BM_UndoStep(benchmark::State& state)
{
    LoadScene();
    CSceneUndo undo(g_Scene, Registry());
    undo.Reset();
    g_Scene.Objects().front()->position.x += 1.0f;
    undo.NoteEdit();
    undo.Settle(false);
    bool back = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(back ? undo.Undo() : undo.Redo());
        back = !back;
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    g_Scene.Clear();
}
BENCHMARK(BM_UndoStep)->Unit(benchmark::kMillisecond);

// One frame while playing: every node, then its modifiers.
void BM_SceneUpdate(benchmark::State& state)
{
    LoadScene();
    g_Scene.Start();
    for (auto _ : state) {
        // Keeps the models rebuilding their world matrix, as moving objects do.
        state.PauseTiming();
        if (state.range(0)) {
            for (TNode* node : g_Scene.Objects()) {
                node->transformDirty = 2;
            }
        }
        state.ResumeTiming();
        g_Scene.Update(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    g_Scene.Stop();
    g_Scene.Clear();
}
BENCHMARK(BM_SceneUpdate)->Arg(0)->Arg(1)->ArgName("moving")->Unit(benchmark::kMicrosecond);

// By name: the node found first in the list, in the middle, last, and a name nobody has (which
// then falls back to the folder scan).
void BM_SendCommandByName(benchmark::State& state)
{
    LoadScene();
    const int position = int(state.range(0));
    const std::string target = position < kNodes ? NodeName(position) : "Nobody";
    TCommandText params[kCommandParamCount] = {"1.5", "", "", "", ""};
    for (auto _ : state) {
        g_Scene.SendCommand(target.c_str(), "Show", params);
    }
    g_Scene.Clear();
}
BENCHMARK(BM_SendCommandByName)->Arg(0)->Arg(kNodes / 2)->Arg(kNodes - 1)->Arg(kNodes)->ArgName("position");

// To a folder of 60 models.
void BM_SendCommandToFolder(benchmark::State& state)
{
    LoadScene();
    TCommandText params[kCommandParamCount] = {};
    for (auto _ : state) {
        g_Scene.SendCommand("Folder42", "Show", params);
    }
    state.SetItemsProcessed(state.iterations() * (kModels / kFolders));
    g_Scene.Clear();
}
BENCHMARK(BM_SendCommandToFolder);

}  // namespace

BENCHMARK_MAIN();
