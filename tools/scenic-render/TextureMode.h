#pragma once
// scenic-render --texture: one texture, loaded the way the engine loads it, drawn texel for
// texel into an off-screen picture and written as a PNG file.

#include <string>

struct TextureModeOptions {
    std::string texture;      // a path on disk, or an entry name inside `archive`
    std::string archive;      // a saver program or a RAR archive; empty: the disk
    std::string output;       // the PNG file to write
    bool compression = true;  // as the engine: block-compress what it would
};

// Exit status: 0 written, 1 failed (with a message on standard error).
int RunTextureMode(const TextureModeOptions& options);
