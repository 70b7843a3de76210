/*
 * Runs the command through the shell with standard error sent into the same pipe, reads it all,
 * and keeps an exit code only when the command ended normally.
 */
#include "CommandRun.h"

#include <sys/wait.h>

#include <cstdio>

CommandRun RunCommand(const std::string& command)
{
    CommandRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return run;
    }
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        run.output.append(chunk, got);
    }
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
