#pragma once
// The scene editor's batch mode: a command line naming a scene of "Data/Scenes" and an export
// settings file of "SaverData", each after a "-" or "/" (`scenic-editor -Demo.xml -demo.ini`),
// loads that scene, exports the saver the settings describe and quits. The names cannot hold a
// "-" or "/" themselves; blanks round them do not count.

#include <string>
#include <vector>

struct TBatchExport {
    static constexpr const char* kExportOption = "--export";

    bool requested = false;
    std::string refusal;    // a --export that cannot be carried out, said on standard error
    std::string scenePath;  // the working directory + "/Data/Scenes/" + the scene's name
    std::string iniPath;    // the working directory + "/SaverData/" + the settings file's name
};

// `arguments` are the command line's words after the program's name. Batch mode needs both
// names; with the scene's alone (or either name empty) the editor starts as usual. The plainer
// form `--export SCENE SETTINGS` takes two paths (relative ones from the working directory).
TBatchExport ParseBatchExport(const std::vector<std::string>& arguments, const std::string& workingDirectory);
