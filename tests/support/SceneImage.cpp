/*
 * Builds a data tree in a temporary working folder, holding the source tree's shaders plus the
 * textures, meshes and editor meshes a test adds. Play writes Play.xml from the stored view and
 * the given objects, then runs scenic-render on it through the shell. It then loads the picture
 * the tool wrote. SetView and SetEnvironment must come before Play to take effect. Each Play
 * rewrites the scene and clears the output folder.
 */
#include "SceneImage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "CommandRun.h"
#include "media/mesh/TEMDWriter.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fs = std::filesystem;

namespace {

const std::string kTool = std::string(MORVEL_BINARY_DIR) + "/scenic-render";

}  // namespace

// The value is inserted as given, without escaping.
std::string SceneValue(const char* name, const std::string& value)
{
    return std::string("<") + name + " val=\"" + value + "\"/>";
}

SceneImageFolder::SceneImageFolder()
{
    const fs::path root = folder_.Path();
    fs::create_directories(root / "Data/Scenes");
    fs::create_directories(root / "Data/Textures");
    fs::copy(fs::path(MORVEL_SOURCE_DIR) / "Data/Shaders", root / "Data/Shaders", fs::copy_options::recursive);
}

bool SceneImageFolder::ToolBuilt() { return fs::exists(kTool); }

bool SceneImageFolder::WriteTexture(const std::string& name, int width, int height, int channels,
                                    const std::vector<unsigned char>& pixels) const
{
    const fs::path path = fs::path(folder_.Path()) / "Data/Textures" / name;
    fs::create_directories(path.parent_path());
    // Only an exact, lower-case ".tga" ending selects TGA.
    if (path.extension() == ".tga") {
        return stbi_write_tga(path.c_str(), width, height, channels, pixels.data()) != 0;
    }
    // Rows are tightly packed: the stride is width × channels.
    return stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels) != 0;
}

bool SceneImageFolder::WriteSolidTexture(const std::string& name, unsigned char r, unsigned char g,
                                         unsigned char b) const
{
    std::vector<unsigned char> pixels;
    // 16 pixels make the 4×4, three-channel picture.
    for (int i = 0; i < 16; ++i) {
        pixels.insert(pixels.end(), {r, g, b});
    }
    return WriteTexture(name, 4, 4, 3, pixels);
}

bool SceneImageFolder::WriteMesh(const std::string& name, const TEmdFile& mesh) const
{
    const fs::path folder = fs::path(folder_.Path()) / "Data/Meshes";
    fs::create_directories(folder);
    return WriteEmdFile(mesh, (folder / name).string());
}

bool SceneImageFolder::CopyEditorMeshes() const
{
    const fs::path built = fs::path(MORVEL_BINARY_DIR) / "run/Data/Editor/Meshes";
    std::error_code ec;
    // The error_code overloads make a missing data tree return false instead of throwing.
    if (!fs::is_directory(built, ec)) {
        return false;
    }
    const fs::path target = fs::path(folder_.Path()) / "Data/Editor/Meshes";
    fs::create_directories(target);
    // Overwriting lets the copy be repeated into the same folder.
    fs::copy(built, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

void SceneImageFolder::SetView(float x, float y, float z, float yaw, float pitch)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "<xc val=\"%g\"/><yc val=\"%g\"/><zc val=\"%g\"/><alpha val=\"%g\"/><betta val=\"%g\"/>", x, y, z,
                  yaw, pitch);
    view_ = text;
}

bool SceneImageFolder::Play(const std::string& sceneObjects, double seconds, int width, int height, PngPicture& picture,
                            std::string& output) const
{
    const fs::path root = folder_.Path();
    // The temporary stream is flushed and closed at the end of this statement, before the tool
    // reads the file.
    std::ofstream(root / "Data/Scenes/Play.xml") << "<?xml version=\"1.0\"?><Scene>" << view_ << "<SceneObjects>"
                                                 << sceneObjects << "</SceneObjects><SceneControllers/></Scene>";
    // A frame from an earlier Play would otherwise be read as this run's.
    fs::remove_all(root / "out");
    char timing[96];
    // The picture interval equals the running time, and the picture read back is frame_0001.png.
    std::snprintf(timing, sizeof timing, " --seconds %g --every %g --size %dx%d", seconds, seconds, width, height);
    const std::string prefix = environment_.empty() ? "" : "env " + environment_ + " ";
    CommandRun run = RunCommand(prefix + kTool + " --scene " + (root / "Data/Scenes/Play.xml").string() + timing +
                                " --out " + (root / "out").string());
    output = run.output;
    // False on a non-zero exit or an unreadable picture; the tool's output is kept in both cases.
    return run.status == 0 && picture.Load((root / "out/frame_0001.png").string());
}
