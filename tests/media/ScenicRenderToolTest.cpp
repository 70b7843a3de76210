// scenic-render --texture, run as users run it: pictures written texel for texel with their
// alpha, cube faces and volume slices side by side, archives, and what it says when it fails;
// scenic-render --gui drawing the windows of a GUI file that are asked for.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "MediaTestSupport.h"
#include "TempWorkingDirectory.h"
#include "media/archive/RarWriter.h"
#include "media/image/DdsFile.h"
#include "media/image/ImageDecoder.h"

namespace {

// Returns the built tool's path only when that file exists and is executable, and an empty string
// otherwise, which SetUp turns into a skip.
std::string ToolPath()
{
    std::string path = std::string(MORVEL_BINARY_DIR) + "/scenic-render";
    return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

class ScenicRenderToolTest : public testing::Test {
protected:
    // Runs before every test, so each test is skipped, not failed, when the tool has not been
    // built.
    void SetUp() override
    {
        tool = ToolPath();
        if (tool.empty()) {
            GTEST_SKIP() << "scenic-render has not been built";
        }
    }

    // The tool's path goes in front as the program name. The environment picks SDL's offscreen
    // video driver and Mesa's software rasteriser, so the tool can draw with no display and no
    // GPU.
    ProcessResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), tool);
        return RunProgram(args, {"SDL_VIDEODRIVER=offscreen", "LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe"});
    }

    // The written picture as 0xAARRGGBB pixels.
    std::vector<uint32_t> Picture(const std::string& path, int& width, int& height)
    {
        // Decodes the written file with the engine's own decoder and sets width and height from
        // it. A decoding failure is reported with the decoder's reason.
        Parsed<TTextureImage> image = DecodeImage(ReadBytes(path));
        EXPECT_TRUE(image) << image.Reason();
        width = image->width;
        height = image->height;
        std::vector<uint32_t> argb;
        ImageToArgb(*image, argb);
        return argb;
    }

    // Relative names such as picture.tga are written and read in this per-test working folder,
    // where the tool also runs.
    TempWorkingDirectory folder;
    std::string tool;
};

// An uncompressed 32-bit TGA, rows from the top.
std::vector<uint8_t> Tga(int width, int height, const std::vector<uint32_t>& argb)
{
    // The 18-byte header stores width and height low byte first and gives 32 bits per pixel. In
    // the descriptor byte, the 0x20 bit puts the origin at the top left.
    std::vector<uint8_t> file = {0,
                                 0,
                                 2,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 uint8_t(width),
                                 uint8_t(width >> 8),
                                 uint8_t(height),
                                 uint8_t(height >> 8),
                                 32,
                                 8 | 0x20};
    // Each 0xAARRGGBB value is written low byte first, as B, G, R, A, so 0x80405060 becomes the
    // bytes 60 50 40 80.
    for (uint32_t p : argb) {
        file.insert(file.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)});
    }
    return file;
}

TEST_F(ScenicRenderToolTest, PictureHoldsEveryTexelWithItsAlpha)
{
    // Fifteen texels fill a 5 by 3 picture, and each channel follows its own ramp, so a misplaced
    // texel or a swapped channel shows. Alpha starts at 0, so even a fully transparent texel must
    // keep its colour. For i = 2 the texel is 0x221AEC33.
    std::vector<uint32_t> texels;
    for (int i = 0; i < 5 * 3; ++i) {
        texels.push_back((uint32_t(i * 17) << 24) | (uint32_t(i * 13) << 16) | (uint32_t(250 - i * 7) << 8) | 0x33);
    }
    WriteBytes("picture.tga", Tga(5, 3, texels));
    ProcessResult r = Run({"--texture", "picture.tga", "--out", "picture.png"});
    ASSERT_EQ(r.status, 0) << r.output;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = Picture("picture.png", width, height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    // The whole picture is compared at once, so its size, its texel order and every channel, alpha
    // included, must match.
    EXPECT_EQ(pixels, texels);
}

TEST_F(ScenicRenderToolTest, CubeFacesLieSideBySideInDirect3DOrder)
{
    // Six faces of 4 x 4, each its own colour, with a marked top-left texel.
    TTextureImage cube;
    ASSERT_TRUE(cube.Allocate(gpu::TextureType::Cube, D3DFMT_A8R8G8B8, 4, 4, 1, 1));
    const uint32_t colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (int face = 0; face < 6; ++face) {
        // Level(face, 0) points at that face's texels, and all 16 texels of the face are set to
        // its colour.
        auto* texels = reinterpret_cast<uint32_t*>(cube.Level(face, 0));
        for (int i = 0; i < 16; ++i) {
            texels[i] = colours[face];
        }
        // The top-left texel has alpha 0x80 and the face index in blue, so the check shows which
        // face landed where and whether alpha survived.
        texels[0] = 0x80000000u | uint32_t(face);
    }
    WriteBytes("sky.dds", WriteDds(cube));
    ProcessResult r = Run({"--texture", "sky.dds", "--out", "sky.png"});
    ASSERT_EQ(r.status, 0) << r.output;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = Picture("sky.png", width, height);
    // Six faces, each 4 wide, placed side by side give a 24 by 4 picture.
    ASSERT_EQ(width, 24);
    ASSERT_EQ(height, 4);
    for (int face = 0; face < 6; ++face) {
        // Face f's top-left texel lands at column 4f of row 0, and its bottom-right texel at row
        // 3, column 4f + 3. For face 2 that is index 3 * 24 + 11 = 83.
        EXPECT_EQ(pixels[size_t(face * 4)], 0x80000000u | uint32_t(face)) << "face " << face << " top left";
        EXPECT_EQ(pixels[size_t(3 * 24 + face * 4 + 3)], colours[face]) << "face " << face << " bottom right";
    }
}

TEST_F(ScenicRenderToolTest, VolumeSlicesLieSideBySide)
{
    TTextureImage volume;
    ASSERT_TRUE(volume.Allocate(gpu::TextureType::Volume, D3DFMT_A8R8G8B8, 2, 2, 3, 1));
    // All 12 texels are written through level 0's pointer, so the three 2 by 2 slices are taken to
    // be stored one after another.
    auto* texels = reinterpret_cast<uint32_t*>(volume.Level(0, 0));
    for (int i = 0; i < 12; ++i) {
        // Each texel gets its own grey. Texel 5, for example, is 0xFF555555.
        texels[i] = 0xFF000000u | uint32_t(i * 0x111111);
    }
    WriteBytes("fog.dds", WriteDds(volume));
    ProcessResult r = Run({"--texture", "fog.dds", "--out", "fog.png"});
    ASSERT_EQ(r.status, 0) << r.output;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = Picture("fog.png", width, height);
    // Three slices, each 2 wide, placed side by side give a 6 by 2 picture.
    ASSERT_EQ(width, 6);
    ASSERT_EQ(height, 2);
    for (int slice = 0; slice < 3; ++slice) {
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                // Texel (x, y) of slice s is read from index 4s + 2y + x and expected at 6y + 2s +
                // x. Slice 1's texel (1, 1) goes from index 7 to index 9.
                EXPECT_EQ(pixels[size_t(y * 6 + slice * 2 + x)], texels[slice * 4 + y * 2 + x])
                    << "slice " << slice << " texel " << x << ", " << y;
            }
        }
    }
}

TEST_F(ScenicRenderToolTest, TexturesComeFromASaversArchiveByEntryName)
{
    // Two of the texels have alpha 0x80 and 0x00, so the trip through the archive must keep alpha
    // too.
    std::vector<uint32_t> texels = {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0};
    std::vector<uint8_t> tga = Tga(2, 2, texels);
    std::vector<uint8_t> archive;
    CRarWriter writer(MemorySink(archive));
    // The entry is stored with backslashes and mixed case. The run asks for it with forward
    // slashes, lower-case folders and an upper-case file name, so the tool's lookup must ignore
    // both separator and case.
    ASSERT_TRUE(writer.AddFile("Data\\Textures\\Decals\\mark.tga", tga.data(), tga.size(), 0));
    WriteBytes("Data.rar", archive);
    ProcessResult r = Run({"--archive", "Data.rar", "--texture", "data/textures/decals/MARK.tga", "--out", "m.png"});
    ASSERT_EQ(r.status, 0) << r.output;
    int width = 0, height = 0;
    EXPECT_EQ(Picture("m.png", width, height), texels);
}

TEST_F(ScenicRenderToolTest, CompressionFollowsTheEngineUnlessSwitchedOff)
{
    // Two texels per block row that DXT cannot keep apart from their neighbours exactly.
    std::vector<uint32_t> texels;
    for (int i = 0; i < 16; ++i) {
        // This gives 16 different colours in one 4 by 4 block, with red, green and blue stepping
        // by 0x0B, 5 and 3. A DXT colour block keeps two end colours and blends between them, so
        // it cannot reproduce all 16 exactly.
        texels.push_back(0xFF000000u | uint32_t(i * 0x0B0503));
    }
    WriteBytes("photo.tga", Tga(4, 4, texels));
    // The same bytes are copied under a name that does not end in "a", so only the name decides
    // whether the engine compresses the texture.
    std::filesystem::copy_file("photo.tga", "photo.tgx");
    ProcessResult kept = Run({"--texture", "photo.tga", "--out", "kept.png"});
    ProcessResult compressed = Run({"--texture", "photo.tgx", "--out", "compressed.png"});
    // The same .tgx file with --no-compression must come back texel for texel.
    ProcessResult plain = Run({"--texture", "photo.tgx", "--out", "plain.png", "--no-compression"});
    ASSERT_EQ(kept.status, 0) << kept.output;
    ASSERT_EQ(compressed.status, 0) << compressed.output;
    ASSERT_EQ(plain.status, 0) << plain.output;
    int width = 0, height = 0;
    EXPECT_EQ(Picture("kept.png", width, height), texels) << "names ending in \"a\" keep their format";
    EXPECT_EQ(Picture("plain.png", width, height), texels);
    EXPECT_NE(Picture("compressed.png", width, height), texels) << "block compression is lossy here";
}

TEST_F(ScenicRenderToolTest, FailuresSayWhatWentWrong)
{
    WriteBytes("notes.png", Bytes("these are notes"));
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Status 1 is expected for inputs that fail at run time, 2 for a wrong command line and 0 for
    // --help. Each message only has to appear somewhere in the tool's output.
    const Case cases[] = {
        {{"--texture", "absent.png", "--out", "a.png"}, 1, "absent.png: no such file"},
        {{"--texture", "notes.png", "--out", "a.png"}, 1, "notes.png: unreadable image"},
        {{"--texture", "x.png", "--archive", "nothing.rar", "--out", "a.png"}, 1, "nothing.rar"},
        {{"--texture", "notes.png"}, 2, "no --out picture given"},
        {{"--out", "a.png"}, 2, "no mode given"},
        {{"--texture", "a", "--texture", "b", "--out", "c"}, 2, "only one mode per run"},
        {{"--frobnicate"}, 2, "unknown argument \"--frobnicate\""},
        {{"--help"}, 0, "Usage: scenic-render MODE"},
    };
    for (const Case& c : cases) {
        ProcessResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    // The three runs that name a.png and fail to load their input must leave no a.png behind.
    EXPECT_FALSE(std::filesystem::exists("a.png"));
}

TEST_F(ScenicRenderToolTest, GuiFilesShowTheWindowsAskedFor)
{
    const std::filesystem::path skin = std::filesystem::path(MORVEL_BINARY_DIR) / "run/Data/GUI";
    // The generated skin comes from the build, so without it the test is skipped.
    if (!std::filesystem::is_directory(skin)) {
        GTEST_SKIP() << "no generated GUI data in " << skin;
    }
    std::filesystem::create_directories("Data/Editor");
    // The skin is copied into the working folder as Data/GUI, next to the Data/Editor files
    // written below.
    std::filesystem::copy(skin, "Data/GUI", std::filesystem::copy_options::recursive);
    // Two windows split a layout 1024 wide and 768 high at x 512; the left one holds a single
    // button.
    WriteBytes("Data/Editor/Test_GUI.txt", Bytes("Window IDD_LEFT 0 0 512 768 \"Left\" begin\n"
                                                 "  Button IDB_GO 10 10 100 26 1 0 \"Go\"\n"
                                                 "end\n"
                                                 "Window IDD_RIGHT 512 0 512 768 \"Right\" begin end\n"));
    // This file has no window text in it and is used for the "no window in" failure.
    WriteBytes("Data/Editor/Empty_GUI.txt", Bytes("nothing here"));
    struct Case {
        std::vector<std::string> shown;
        bool left, right;
    };
    // With no --show every window is drawn, while --show IDD_RIGHT draws only the right one.
    const Case cases[] = {{{}, true, true}, {{"--show", "IDD_RIGHT"}, false, true}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--gui", "Data/Editor/Test_GUI.txt", "--size", "320x240", "--out", "gui.png"};
        // The --show arguments, if any, go after --out.
        args.insert(args.end(), c.shown.begin(), c.shown.end());
        ProcessResult r = Run(args);
        ASSERT_EQ(r.status, 0) << r.output;
        int width = 0, height = 0;
        const std::vector<uint32_t> picture = Picture("gui.png", width, height);
        ASSERT_EQ(width, 320);
        ASSERT_EQ(height, 240);
        // The middle of each half: a window's face, or the grey behind the GUI.
        EXPECT_EQ((picture[size_t(120 * 320 + 80)] & 0xFFFFFF) != 0x606468u, c.left);
        EXPECT_EQ((picture[size_t(120 * 320 + 240)] & 0xFFFFFF) != 0x606468u, c.right);
    }
    struct Failure {
        std::vector<std::string> args;
        const char* says;
    };
    // The four failures are an unknown widget name, a file with no window, a missing file, and a
    // --show list holding only a comma.
    const Failure failures[] = {
        {{"--gui", "Data/Editor/Test_GUI.txt", "--show", "IDD_NONE", "--out", "x.png"}, "no widget \"IDD_NONE\""},
        {{"--gui", "Data/Editor/Empty_GUI.txt", "--out", "x.png"}, "no window in"},
        {{"--gui", "Data/Editor/Absent.txt", "--out", "x.png"}, "no GUI file"},
        {{"--gui", "Data/Editor/Test_GUI.txt", "--show", ",", "--out", "x.png"}, "--show needs window names"},
    };
    for (const Failure& f : failures) {
        ProcessResult r = Run(f.args);
        // Only a nonzero status is required here, not a particular code.
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(f.says), std::string::npos) << r.output;
    }
    // None of the failing runs may write the x.png it names.
    EXPECT_FALSE(std::filesystem::exists("x.png"));
}

}  // namespace
