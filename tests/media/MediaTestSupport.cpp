/*
 * Provides the media tests' file and process helpers: locating the shared fixture folder, reading
 * and writing whole files, and running programs with their output captured. RunProgram spawns a
 * child whose standard output and error share one pipe, reads that pipe to end of file, then reaps
 * the child; UnarExtract builds on it. ExtractAll walks an open RAR archive entry by entry,
 * keeping one output slot per entry.
 */
#include "MediaTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

std::string FixtureFolder(const std::string& sub)
{
    std::string folder = std::string(MORVEL_SOURCE_DIR) + "/../shared/fixtures/" + sub;
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable folder from throwing; either case
    // gives an empty string.
    return std::filesystem::is_directory(folder, ec) ? folder : std::string();
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

ProcessResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    ProcessResult result;
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child except where dup2 installs the write end as
    // descriptors 1 and 2.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        envStrings.push_back(*e);
    }
    // Extra entries come after the inherited ones, so a name set in both appears twice in the
    // child's environment.
    envStrings.insert(envStrings.end(), environment.begin(), environment.end());
    std::vector<char*> env;
    for (std::string& e : envStrings) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);

    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        result.output = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return result;
    }
    char buffer[4096];
    ssize_t got;
    // Reading continues through EINTR and stops at end of file or any other error.
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            result.output.append(buffer, size_t(got));
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal reports -1, the same as one that failed to start.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool ProgramAvailable(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string paths = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Using <= also tries an empty last element, as after a trailing colon; an empty element
    // yields "/name".
    while (start <= paths.size()) {
        size_t end = paths.find(':', start);
        if (end == std::string::npos) {
            end = paths.size();
        }
        std::string candidate = paths.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string ScenicRarPath()
{
    std::string path = std::string(MORVEL_BINARY_DIR) + "/scenic-rar";
    return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

bool UnarExtract(const std::string& path, const std::string& folder, std::string& log)
{
    // -D: no folder of the archive's own name; -f: replace whatever is there.
    ProcessResult r = RunProgram({"unar", "-q", "-f", "-D", "-o", folder, path});
    log = r.output;
    return r.status == 0;
}

std::vector<std::vector<uint8_t>> ExtractAll(CRarArchive& archive, std::vector<std::string>* errors)
{
    std::vector<std::vector<uint8_t>> out;
    for (size_t i = 0; i < archive.Entries().size(); ++i) {
        Parsed<TMemoryBlock> block = archive.Extract(i);
        if (block) {
            out.emplace_back(block->Data(), block->Data() + block->Size());
        } else {
            // A failed entry still gets an empty slot so out[i] stays aligned with entry i.
            out.emplace_back();
            if (errors) {
                errors->push_back(block.Reason());
            }
        }
    }
    return out;
}
