/*
 * Seeds the random generator, then starts the application chosen by run mode from a fixed table.
 */
#include "app/EntryPoint.h"

#include <ctime>

#include "platform/EventPump.h"
#include "platform/MsvcRand.h"

int RunEntryPoint(int runMode, int argc, char** argv, const ApplicationMain (&applications)[kRunModeCount])
{
    platform::SRand(uint32_t(std::time(nullptr)));
    // An out-of-range mode or an empty slot in the table exits with 0 and starts nothing.
    if (runMode < 0 || runMode >= kRunModeCount || !applications[runMode]) {
        return 0;
    }
    platform::InstallTerminationHandlers();
    return applications[runMode](argc, argv);
}
