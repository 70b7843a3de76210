#pragma once
// The start of every program: one executable per run mode, all built from the same sources.

// Runs one application and returns the process exit code.
using ApplicationMain = int (*)(int argc, char** argv);

constexpr int kRunModeSceneEditor = 0;
constexpr int kRunModeAnimGraphEditor = 1;
constexpr int kRunModeSaver = 2;
constexpr int kRunModeSaverOrin = 3;
constexpr int kRunModeCount = 4;

// Seeds the random generator with the current time, makes SIGINT and SIGTERM close the program
// in order, and starts the application of `runMode`. A run mode outside 0..3 returns 0 at once.
int RunEntryPoint(int runMode, int argc, char** argv, const ApplicationMain (&applications)[kRunModeCount]);
