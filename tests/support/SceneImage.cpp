#include "SceneImage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "CommandRun.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fs = std::filesystem;

namespace {

const std::string kTool = std::string(MORVEL_BINARY_DIR) + "/scenic-render";

}  // namespace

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
    const std::string path = (fs::path(folder_.Path()) / "Data/Textures" / name).string();
    return stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels) != 0;
}

bool SceneImageFolder::WriteSolidTexture(const std::string& name, unsigned char r, unsigned char g,
                                         unsigned char b) const
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 16; ++i) {
        pixels.insert(pixels.end(), {r, g, b});
    }
    return WriteTexture(name, 4, 4, 3, pixels);
}

bool SceneImageFolder::Play(const std::string& sceneObjects, double seconds, int width, int height, PngPicture& picture,
                            std::string& output) const
{
    const fs::path root = folder_.Path();
    std::ofstream(root / "Data/Scenes/Play.xml") << "<?xml version=\"1.0\"?><Scene><SceneObjects>" << sceneObjects
                                                 << "</SceneObjects><SceneControllers/></Scene>";
    fs::remove_all(root / "out");
    char timing[96];
    std::snprintf(timing, sizeof timing, " --seconds %g --every %g --size %dx%d", seconds, seconds, width, height);
    CommandRun run = RunCommand(kTool + " --scene " + (root / "Data/Scenes/Play.xml").string() + timing + " --out " +
                                (root / "out").string());
    output = run.output;
    return run.status == 0 && picture.Load((root / "out/frame_0001.png").string());
}
