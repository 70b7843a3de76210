// The animation graph posing a 55-bone skeleton: ComputePose on its own and with the graph's
// Update, from a clip of 30 keys per second read from a real ESA image.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "anim/TAnimClipWriter.h"
#include "anim/TAnimGraph.h"

namespace {

constexpr int kBones = 55;

// Builds a throw-away project folder holding one clip file under Data/Meshes, and deletes it again
// on destruction. The process id in the folder's name keeps runs that happen at the same time
// apart.
struct Project {
    std::filesystem::path folder;
    Project()
    {
        folder = std::filesystem::temp_directory_path() / ("morvel-animbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Data" / "Meshes");
        // Each bone's link is the index before its own, so bone 0 gets -1 and bone 54 gets 53.
        std::vector<TESABone> bones(kBones);
        for (int b = 0; b < kBones; ++b) {
            bones[size_t(b)].name = "bone" + std::to_string(b);
            bones[size_t(b)].link = b - 1;
            // Each bone gets 31 keys, k from 0 to 30, at 33 time units apart, so the last key
            // falls at 30 × 33 = 990. These are the 990 and 33 handed to WriteEsa.
            for (int k = 0; k <= 30; ++k) {
                bones[size_t(b)].positions.push_back({k * 33, Vec3{float(k) * 0.01f, float(b) * 0.1f, 0.0f}});
                bones[size_t(b)].rotations.push_back(
                    {k * 33, QuaternionRotationAxis(Vec3{0, 0, 1}, float(k + b) * 0.02f)});
            }
        }
        WriteBytesFile(WriteEsa(990, 33, bones), (folder / "Data" / "Meshes" / "walk.esa").string());
    }
    ~Project()
    {
        // The error_code overload of remove_all does not throw, so a failed cleanup cannot escape
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string Text() const
    {
        // Builds the graph's XML by hand: a start node "Walk" that loops over frames 0 to 30 of
        // sequence 0, which names walk.esa under the path the constructor wrote it to.
        auto val = [](const std::string& e, const std::string& v) { return "<" + e + " val=\"" + v + "\" />"; };
        return "<?xml version=\"1.0\"?><AnimGraph>" + val("StartNode", "Walk") + val("counter", "1") + "<AnimNode>" +
               val("Name", "Walk") + val("DefLink", "-1") + val("StartFrame", "0") + val("EndFrame", "30") +
               val("AnimSequence", "0") + val("Looped", "1") + val("LogicNode", "0") + val("RNDLinkMove", "0") +
               "</AnimNode><AnimSequence>" + val("Name", "walk.esa") + val("Path", "\\Data\\Meshes\\") +
               "</AnimSequence></AnimGraph>";
    }
};

void BM_ComputePose55(benchmark::State& state)
{
    Project project;
    const std::filesystem::path saved = std::filesystem::current_path();
    // The sequence's path is relative, so the project folder is current only while Load runs, and
    // the previous directory is restored right after.
    std::filesystem::current_path(project.folder);
    TAnimGraph graph;
    bool loaded = graph.Load(project.Text());
    std::filesystem::current_path(saved);
    if (!loaded || graph.BoneCount() != kBones) {
        state.SkipWithError("the project did not load");
        return;
    }
    // Argument 0 times ComputePose alone, and argument 1 adds an Update(0.016f) before it in every
    // iteration.
    const bool withUpdate = state.range(0) != 0;
    for (auto _ : state) {
        if (withUpdate) {
            graph.Update(0.016f);
        }
        graph.ComputePose();
        // Passing the last bone's matrix through DoNotOptimize keeps the compiler from discarding
        // the pose computation.
        benchmark::DoNotOptimize(graph.BoneMatrix(kBones - 1));
    }
    // Reported as a rate: 55 bones times the iteration count, per second of measured time.
    state.counters["bones_per_s"] =
        benchmark::Counter(double(kBones) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputePose55)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
