/*
 * Checks that RunEntryPoint calls the function at the run mode's index in the table and returns
 * its result. For modes outside 0 to kRunModeCount - 1 it calls none and returns 0.
 */
#include <gtest/gtest.h>

#include "app/EntryPoint.h"

namespace {

int g_started = -1;

// Each stub records its index and returns 10 plus that index, so the test can tell which one ran
// and that its result is passed through.
int StartEditor(int, char**) { return g_started = 0, 10; }
int StartAnimEditor(int, char**) { return g_started = 1, 11; }
int StartSaver(int, char**) { return g_started = 2, 12; }
int StartSaverOrin(int, char**) { return g_started = 3, 13; }

TEST(EntryPoint, StartsTheApplicationOfTheRunModeAndNothingOutsideZeroToThree)
{
    const ApplicationMain applications[kRunModeCount] = {StartEditor, StartAnimEditor, StartSaver, StartSaverOrin};
    char name[] = "program";
    char* argv[] = {name, nullptr};
    for (int mode = 0; mode < kRunModeCount; ++mode) {
        g_started = -1;
        EXPECT_EQ(RunEntryPoint(mode, 1, argv, applications), 10 + mode);
        EXPECT_EQ(g_started, mode);
    }
    // Negative values, the first value past the table and larger values are all refused.
    for (int mode : {-1, 4, 7, 255}) {
        g_started = -1;
        EXPECT_EQ(RunEntryPoint(mode, 1, argv, applications), 0);
        EXPECT_EQ(g_started, -1);
    }
}

}  // namespace
