#pragma once
// scenic-render --scene: a scene file played with the engine off-screen on a controlled clock
// of fixed steps, one PNG picture written every so many seconds of scene time.

#include <filesystem>
#include <string>

#include "PictureSeries.h"

struct SceneModeOptions {
    std::string scene;  // the scene file, inside a data tree ("…/Data/Scenes/Demo.xml")
    PlayOptions play;
};

// The folder that holds the data tree "Data" a file lies in, where the engine must work to read
// "Data/…"; the file's own folder when it lies in none.
std::filesystem::path WorkingFolderFor(const std::filesystem::path& file);

// "WxH" with both at least 1; false otherwise.
bool ParseRenderSize(const std::string& text, int& width, int& height);

// Exit status: 0 all pictures written, 1 failed (with a message on standard error).
int RunSceneMode(const SceneModeOptions& options);
