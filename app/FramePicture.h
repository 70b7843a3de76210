#pragma once
// The frame as shown, written as a picture: the back buffer after the last Present.

#include <string>

namespace gpu {
struct Image;
}

// An opaque PNG of the pixels at `path`: the back buffer's alpha is whatever the last draws
// left, so the picture shows the colours alone.
bool WriteOpaquePng(const std::string& path, const gpu::Image& image);
// Writes an opaque PNG at `path` (relative to the working directory). False when there is no
// device, the pixels cannot be read or the file cannot be written.
bool WriteFramePicture(const std::string& path);
