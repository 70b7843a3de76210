#pragma once
// Runs a command line through the shell, the way tests run this build's tools and programs.

#include <string>

struct CommandRun {
    int status = -1;     // the exit status; -1 when the command could not run or was killed
    std::string output;  // standard output and standard error, interleaved as written
};

CommandRun RunCommand(const std::string& command);
