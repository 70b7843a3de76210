#pragma once
// How both editors start from their command line. `--script FILE` plays the input script FILE
// (CInputScript.h) instead of the desktop's keyboard and mouse; the other arguments are handed
// to the application (ICore::Arguments).

class ICore;

// Starts `application` and returns the process's exit status: what Run returns (0 after an
// ordinary close or a script played to its end), or 2 when `--script` lacks its file, the file
// cannot be read, or a line of it is refused (before any window is made).
int RunEditorApplication(ICore& application, int argc, char** argv);
