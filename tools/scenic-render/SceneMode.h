#pragma once
// scenic-render --scene: a scene file played with the engine off-screen on a controlled clock
// of fixed steps, one PNG picture written every so many seconds of scene time.

#include <cstdint>
#include <string>

struct SceneModeOptions {
    std::string scene;      // the scene file, inside a data tree ("…/Data/Scenes/Demo.xml")
    double seconds = 0.0;   // scene time to play
    double every = 0.0;     // a picture every this many seconds
    std::string outDir;     // where the pictures go (made when missing)
    int width = 800;
    int height = 600;
    uint32_t seed = 1;      // the random generator's seed
};

// "WxH" with both at least 1; false otherwise.
bool ParseRenderSize(const std::string& text, int& width, int& height);

// Exit status: 0 all pictures written, 1 failed (with a message on standard error).
int RunSceneMode(const SceneModeOptions& options);
