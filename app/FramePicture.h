#pragma once
// The frame as shown, written as a picture: the back buffer after the last Present.

#include <string>

// Writes an opaque PNG at `path` (relative to the working directory). False when there is no
// device, the pixels cannot be read or the file cannot be written.
bool WriteFramePicture(const std::string& path);
