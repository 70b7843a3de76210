// The entry point of every program; MORVEL_RUN_MODE picks the application at build time.

#include <cstdio>

#include "app/EntryPoint.h"

#if MORVEL_RUN_MODE == 0
#include "editor/C_App.h"
using Editor = C_App;
#elif MORVEL_RUN_MODE == 1
#include "animeditor/CAnimGraphEditor.h"
using Editor = CAnimGraphEditor;
#endif

namespace {

#if MORVEL_RUN_MODE == 0 || MORVEL_RUN_MODE == 1
int StartApplication(int, char**)
{
    Editor application;
    application.Init();
    application.Run();
    return 0;
}
#elif MORVEL_RUN_MODE == 2 || MORVEL_RUN_MODE == 3
int StartApplication(int, char** argv)
{
    std::fprintf(stderr, "%s: the screen-saver shell is not part of this build yet\n", argv[0]);
    return 1;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    ApplicationMain applications[kRunModeCount] = {};
#if MORVEL_RUN_MODE >= 0 && MORVEL_RUN_MODE <= 3
    applications[MORVEL_RUN_MODE] = StartApplication;
#endif
    return RunEntryPoint(MORVEL_RUN_MODE, argc, argv, applications);
}
