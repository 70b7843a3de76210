// Decoding speed of the data archive reader in MB/s of output, beside unar reading the same
// archives. Three archives: the LZ fixture, the multimedia (audio) fixture, and a large stored
// archive of a data tree. For each one:
//   Decode            in-process: open the archive, extract and check every entry
//   ScenicRarTest     whole process: scenic-rar t (decode and check, nothing written)
//   LsarTest          whole process: lsar -t, unar's own test of every entry
//   ScenicRarExtract  whole process: scenic-rar x into a temporary folder
//   Unar              whole process: unar into a temporary folder
// The fixtures are read from ../shared/fixtures/rar beside the source tree, or from the folder
// named by MORVEL_FIXTURES; scenic-rar is looked for beside this program's folder
// (the build folder) or named by MORVEL_SCENIC_RAR.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "media/archive/RarArchive.h"
#include "media/archive/RarWriter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string FixtureFolder()
{
    if (const char* env = std::getenv("MORVEL_FIXTURES")) {
        return env;
    }
    return (fs::path(__FILE__).parent_path().parent_path() / ".." / "shared" / "fixtures" / "rar").lexically_normal();
}

std::string ScenicRar()
{
    if (const char* env = std::getenv("MORVEL_SCENIC_RAR")) {
        return env;
    }
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path candidate : {self.parent_path() / "scenic-rar", self.parent_path().parent_path() / "scenic-rar"}) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// A temporary folder for the large archive and the extracted files, removed at exit.
class ScratchFolder {
public:
    static const std::string& Path()
    {
        static ScratchFolder folder;
        return folder.path_;
    }

private:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "morvel-rarbench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data())) {
            path_ = buffer.data();
        }
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!path_.empty()) {
            fs::remove_all(path_, ec);
        }
    }
    std::string path_;
};

// 48 MiB in 12 files of a data tree, stored, as the export writes it.
std::string LargeStoredArchive()
{
    static const std::string path = [] {
        std::string file = ScratchFolder::Path() + "/large-stored.rar";
        std::ofstream out(file, std::ios::binary);
        CRarWriter writer([&out](const uint8_t* data, size_t size) {
            out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
            return bool(out);
        });
        writer.AddFolder("Data", 0x3C210000);
        writer.AddFolder("Data\\Textures", 0x3C210000);
        std::vector<uint8_t> bytes(4u << 20);
        uint32_t state = 1;
        for (int f = 0; f < 12; ++f) {
            for (uint8_t& b : bytes) {
                state = state * 1664525u + 1013904223u;
                b = uint8_t(state >> 24);
            }
            std::string name = "Data\\Textures\\layer" + std::to_string(f) + ".dds";
            writer.AddFile(name, bytes.data(), bytes.size(), 0x3C210000);
        }
        return file;
    }();
    return path;
}

std::string ArchivePath(const std::string& which)
{
    if (which == "large-stored") {
        return LargeStoredArchive();
    }
    return FixtureFolder() + "/" + which;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint64_t UnpackedSize(const std::vector<uint8_t>& bytes)
{
    CRarArchive archive(bytes);
    uint64_t total = 0;
    if (archive.Open()) {
        for (const TRarEntry& e : archive.Entries()) {
            total += e.unpSize;
        }
    }
    return total;
}

void Decode(benchmark::State& state, const std::string& which)
{
    std::vector<uint8_t> bytes = ReadAll(ArchivePath(which));
    if (bytes.empty()) {
        state.SkipWithError(("missing archive " + ArchivePath(which)).c_str());
        return;
    }
    uint64_t total = UnpackedSize(bytes);
    for (auto _ : state) {
        CRarArchive archive(bytes);
        if (Parsed<> opened = archive.Open(); !opened) {
            state.SkipWithError(opened.Reason().c_str());
            return;
        }
        for (size_t i = 0; i < archive.Entries().size(); ++i) {
            Parsed<TMemoryBlock> out = archive.Extract(i);
            if (!out) {
                state.SkipWithError(out.Reason().c_str());
                return;
            }
            benchmark::DoNotOptimize(out->Data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * total));
}

bool Run(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whole-process runs: the wall time from starting the program until it has exited.
void Process(benchmark::State& state, const std::string& which, const std::string& tool)
{
    std::string archive = ArchivePath(which);
    std::vector<uint8_t> bytes = ReadAll(archive);
    if (bytes.empty()) {
        state.SkipWithError(("missing archive " + archive).c_str());
        return;
    }
    std::string scenicRar = ScenicRar();
    std::string out = ScratchFolder::Path() + "/out";
    std::vector<std::string> command;
    if (tool == "ScenicRarTest") {
        command = {scenicRar, "t", archive};
    } else if (tool == "ScenicRarExtract") {
        command = {scenicRar, "x", archive, "-o", out};
    } else if (tool == "LsarTest") {
        command = {"lsar", "-t", archive};
    } else {
        command = {"unar", "-q", "-f", "-D", "-o", out, archive};
    }
    if (command[0].empty()) {
        state.SkipWithError("scenic-rar not found; set MORVEL_SCENIC_RAR");
        return;
    }
    uint64_t total = UnpackedSize(bytes);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool ok = Run(command);
        auto stop = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError((command[0] + " failed or is missing").c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(out, ec);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * total));
}

struct Registration {
    Registration()
    {
        const std::pair<const char*, const char*> archives[] = {
            {"lz", "BoatModernEnglish-regular-unpack20.rar"},
            {"audio", "BoatModernEnglish-audio-text-unpack20.rar"},
            {"stored", "large-stored"},
        };
        for (auto [label, file] : archives) {
            std::string which = file;
            benchmark::RegisterBenchmark((std::string("Decode/") + label).c_str(), [which](benchmark::State& s) {
                Decode(s, which);
            })->Unit(benchmark::kMillisecond);
            for (const char* tool : {"ScenicRarTest", "LsarTest", "ScenicRarExtract", "Unar"}) {
                std::string name = tool;
                benchmark::RegisterBenchmark((name + "/" + label).c_str(),
                                             [which, name](benchmark::State& s) { Process(s, which, name); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(1.0);
            }
        }
    }
} g_registration;

}  // namespace

BENCHMARK_MAIN();
