#pragma once
// scenic-render --gui: a GUI window file drawn with the editors' skin and font into one picture,
// for people who write description files.

#include <string>
#include <vector>

struct GuiModeOptions {
    std::string file;                // the window file, inside a data tree ("…/Data/Editor/Scene_GUI.txt")
    std::vector<std::string> shown;  // the windows to show; empty: every window of the file
    int width = 800;
    int height = 600;
    std::string output;  // the PNG file to write
};

// "A,B,C" as its names; empty names are left out.
std::vector<std::string> SplitNames(const std::string& list);

// Exit status: 0 written, 1 failed (with a message on standard error).
int RunGuiMode(const GuiModeOptions& options);
