// scenic-render --saver, run as users run it on a small packed saver of our own: the settings come
// from the archive's settings file and then the registry store, and the overlays they ask for run
// on the tool's clock. A program without an archive is refused.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "SaverTestSupport.h"
#include "SquareMesh.h"
#include "TempWorkingDirectory.h"
#include "media/archive/EmbeddedArchive.h"
#include "media/archive/RarWriter.h"
#include "media/mesh/TEMDWriter.h"
#include "platform/Paths.h"
#include "saver/OverlayGlyphs.h"
#include "saver/RegistryStore.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

namespace fs = std::filesystem;

// Path of the built tool; SetUp skips every test when it is not there.
const std::string kTool = std::string(MORVEL_BINARY_DIR) + "/scenic-render";
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Grey level of the square's texture, also the colour expected at the centre of the picture.
constexpr uint8_t kSquareGrey = 200;

// One flat colour per glyph, far apart.
constexpr uint32_t kGlyphColours[kGlyphCount] = {
    0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xFF8000, 0x80FF00, 0x0080FF,
};

// A decoded RGB image whose lookups take coordinates from 0 to 1, the same units the overlay
// positions use.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    uint32_t At(float x, float y) const
    {
        // The fractional point is scaled to pixels and truncated, so callers keep x and y below 1.
        // For example, At(0.5, 0.5) on an 800 by 600 picture reads pixel (400, 300) and packs it
        // as 0xRRGGBB.
        const unsigned char* p = &rgb[(size_t(y * float(height)) * size_t(width) + size_t(x * float(width))) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    // The colour in the middle of glyph slot `slot` of a row starting at (left, top).
    uint32_t Slot(float left, float top, int slot) const { return At(left + (slot + 0.5f) * 0.037f, top + 0.024f); }
};

// stb forces the image to three channels, and the pixels are copied out so stb's buffer can be
// freed at once. Returns false when the file cannot be read.
bool Load(const std::string& path, Picture& picture)
{
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!data) {
        return false;
    }
    picture.rgb.assign(data, data + size_t(picture.width) * size_t(picture.height) * 3);
    stbi_image_free(data);
    return true;
}

// Compares two 0xRRGGBB colours one channel at a time and allows a difference of up to 24 in each.
// For example, 0xC8C8C8 against 0xB5C8C8 differs by 19 in red, so they match.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) {
            return false;
        }
    }
    return true;
}

// Runs scenic-render with the given arguments, appends the run's output to output and returns its
// exit status.
int RunTool(const std::string& arguments, std::string& output)
{
    CommandRun run = RunCommand(kTool + " " + arguments);
    output += run.output;
    return run.status;
}

// The square, scaled by 3 in x, is seen straight on from a static camera at z = -8 with FOV 60,
// under a SaverController.
constexpr const char* kScene =
    "<?xml version=\"1.0\"?><Scene><SceneObjects>"
    "<Node><Name val=\"Square\"/><Type val=\"Model\"/><Properties><sx val=\"3\"/><FileName val=\"square.emd\"/>"
    "<Path val=\"Data/Meshes/\"/><Techique val=\"Single\"/></Properties></Node>"
    "<Node><Name val=\"Front\"/><Type val=\"StaticCamera\"/><Properties><x val=\"0\"/><y val=\"0\"/>"
    "<z val=\"-8\"/><Mat_Rotate><m11 val=\"1\"/><m22 val=\"1\"/><m33 val=\"1\"/></Mat_Rotate>"
    "<time val=\"60\"/><FOV val=\"60\"/></Properties></Node>"
    "</SceneObjects><SceneControllers><Node><Name val=\"Controller\"/><Type val=\"SaverController\"/>"
    "</Node></SceneControllers></Scene>";

// The square of kScene in front of a blue backdrop far behind it that fills any view.
constexpr const char* kBackdropScene =
    "<?xml version=\"1.0\"?><Scene><SceneObjects>"
    "<Node><Name val=\"Square\"/><Type val=\"Model\"/><Properties><sx val=\"3\"/><FileName val=\"square.emd\"/>"
    "<Path val=\"Data/Meshes/\"/><Techique val=\"Single\"/></Properties></Node>"
    "<Node><Name val=\"Backdrop\"/><Type val=\"Model\"/><Properties><z val=\"40\"/><sx val=\"400\"/>"
    "<FileName val=\"backdrop.emd\"/><Path val=\"Data/Meshes/\"/><Techique val=\"Single\"/></Properties></Node>"
    "<Node><Name val=\"Front\"/><Type val=\"StaticCamera\"/><Properties><x val=\"0\"/><y val=\"0\"/>"
    "<z val=\"-8\"/><Mat_Rotate><m11 val=\"1\"/><m22 val=\"1\"/><m33 val=\"1\"/></Mat_Rotate>"
    "<time val=\"60\"/><FOV val=\"60\"/></Properties></Node>"
    "</SceneObjects><SceneControllers><Node><Name val=\"Controller\"/><Type val=\"SaverController\"/>"
    "</Node></SceneControllers></Scene>";

// The shipped settings ask for the counter and the 12-hour clock; the store has its own key.
constexpr const char* kSettingsFile =
    "[settings]\nShowFPS=true\nDigClock_24H=false\nReg_Path=Software\\Morvel\\RenderTest\n";

class ScenicRenderSaverTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Skips rather than fails when the tool is not built. root_ is the working folder provided
        // by the fixture's member.
        if (!platform::FileExists(kTool)) {
            GTEST_SKIP() << "scenic-render is not built in " << MORVEL_BINARY_DIR;
        }
        root_ = folder_.Path();
    }

    // The data tree packed and carried by a copy of an ordinary program.
    void MakePackedSaver(const fs::path& saver, const char* scene = kScene)
    {
        // Builds a Data tree from the real shaders, a square mesh, a grey texture, one flat 16 by
        // 16 JPEG per glyph named by GlyphFileName, a blue backdrop mesh, the scene and
        // cfg/settings.txt. It packs the tree into an archive and embeds that in a copy of
        // /bin/true at saver.
        const fs::path data = root_ / "tree/Data";
        fs::create_directories(data / "Meshes");
        fs::create_directories(data / "Digits");
        fs::create_directories(data / "cfg");
        fs::copy(fs::path(MORVEL_SOURCE_DIR) / "Data/Shaders", data / "Shaders", fs::copy_options::recursive);
        ASSERT_TRUE(WriteEmdFile(SquareMesh(), (data / "Meshes/square.emd").string()));
        const std::vector<unsigned char> grey(4 * 4 * 3, kSquareGrey);
        // stbi_write_png returns 0 on failure. The row stride is 4 pixels times 3 bytes, which is
        // 12.
        ASSERT_NE(stbi_write_png((data / "Meshes/grey.png").c_str(), 4, 4, 3, grey.data(), 12), 0);
        for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
            std::vector<unsigned char> rgb;
            for (int i = 0; i < 16 * 16; ++i) {
                const uint32_t c = kGlyphColours[glyph];
                rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
            }
            const fs::path path = data / "Digits" / GlyphFileName(glyph);
            ASSERT_NE(stbi_write_jpg(path.c_str(), 16, 16, 3, rgb.data(), 100), 0);
        }
        TEmdFile backdrop = SquareMesh();
        // The backdrop reuses the square mesh with only its first texture swapped for the blue
        // picture.
        backdrop.materials[0].textures[0] = "blue.png";
        ASSERT_TRUE(WriteEmdFile(backdrop, (data / "Meshes/backdrop.emd").string()));
        const unsigned char blue[4 * 4 * 3] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255,
                                               0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255,
                                               0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255};
        ASSERT_NE(stbi_write_png((data / "Meshes/blue.png").c_str(), 4, 4, 3, blue, 12), 0);
        std::ofstream(data / "Scene.xml") << scene;
        std::ofstream(data / "cfg/settings.txt") << kSettingsFile;

        const fs::path archive = root_ / "Data.rar";
        std::string error;
        ASSERT_TRUE(WriteFolderArchive(data.string(), archive.string(), error)) << error;
        std::ifstream file(archive, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // /bin/true only carries the archive; the tool plays what is embedded in it.
        ASSERT_TRUE(EmbedArchive("/bin/true", bytes, saver.string(), error)) << error;
    }

    TempConfigHome config_;
    TempWorkingDirectory folder_;
    fs::path root_;
};

TEST_F(ScenicRenderSaverTest, PlaysThePackedSceneWithTheOverlaysOnTheToolsClock)
{
    const fs::path saver = root_ / "packed-saver";
    MakePackedSaver(saver);
    // The user chose the 24-hour clock: the store wins over the shipped settings.
    CRegistryStore store;
    ASSERT_TRUE(store.OpenKey("Software\\Morvel\\RenderTest"));
    // The store encodes true as 2, so this value selects the 24-hour clock over the file's false.
    store.WriteDword("DigClock_24H", 2);
    ASSERT_TRUE(store.Flush());

    std::string output;
    // Runs two seconds from 09:59:58 with a frame saved each second, so the frames cross the hour.
    const int status = RunTool("--saver " + saver.string() + " --seconds 2 --every 1 --size 800x600 --time 09:59:58" +
                                   " --out " + (root_ / "out").string(),
                               output);
    ASSERT_EQ(status, 0) << output;
    // The tool prints each saved frame's time and path, and these lines confirm frames at 1 and 2
    // seconds.
    EXPECT_NE(output.find("1.000 " + (root_ / "out/frame_0001.png").string()), std::string::npos) << output;
    EXPECT_NE(output.find("2.000 " + (root_ / "out/frame_0002.png").string()), std::string::npos) << output;

    struct Expected {
        const char* name;
        std::vector<int> clock;    // 24-hour glyphs from (0.7, 0.92)
        std::vector<int> counter;  // frames in the last second of play, from (0.01, 0.01)
    };
    // Frames come every 1/30 s; the second's timer fires before the frame at each whole second.
    const Expected expected[] = {
        {"out/frame_0001.png", {0, 9, kGlyphColon, 5, 9, kGlyphColon, 5, 9}, {2, 9}},
        {"out/frame_0002.png", {1, 0, kGlyphColon, 0, 0, kGlyphColon, 0, 0}, {3, 0}},
    };
    std::vector<Picture> pictures;
    // At 1 s the clock has moved one second from 09:59:58 and the counter shows 29. At 2 s the
    // clock reads 10:00:00 and the counter shows 30.
    for (const Expected& e : expected) {
        Picture picture;
        ASSERT_TRUE(Load((root_ / e.name).string(), picture)) << e.name << "\n" << output;
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        for (size_t i = 0; i < e.clock.size(); ++i) {
            // Samples the centre of each slot in the clock row and matches it to the flat colour
            // of the expected glyph.
            EXPECT_TRUE(Near(picture.Slot(0.7f, 0.92f, int(i)), kGlyphColours[e.clock[i]])) << e.name << " clock " << i;
        }
        for (size_t i = 0; i < e.counter.size(); ++i) {
            EXPECT_TRUE(Near(picture.Slot(0.01f, 0.01f, int(i)), kGlyphColours[e.counter[i]]))
                << e.name << " counter " << i;
        }
        // The model, its mesh, texture and effect all read from the archive.
        EXPECT_TRUE(Near(picture.At(0.5f, 0.5f), kSquareGrey * 0x010101u)) << e.name << " square";
        pictures.push_back(std::move(picture));
    }
    EXPECT_NE(pictures[0].rgb, pictures[1].rgb);
}

TEST_F(ScenicRenderSaverTest, ProgramWithoutArchiveIsRefused)
{
    std::string output;
    // /bin/true carries no archive, so the tool must exit with status 1, print the refusal and
    // write no frame.
    const int status = RunTool("--saver /bin/true --seconds 1 --every 1 --out " + (root_ / "out").string(), output);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("scenic-render: no data archive to play"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(root_ / "out/frame_0001.png"));
}

// Widths and heights in pixels of the grey square through the picture's centre.
struct SquareExtent {
    int width = 0, height = 0;
};

// Counts grey pixels along the centre row and the centre column. With only the blue backdrop
// around the square, these counts are the square's width and height in pixels.
SquareExtent MeasureSquare(const Picture& picture)
{
    SquareExtent extent;
    for (int x = 0; x < picture.width; ++x) {
        extent.width += Near(picture.At(float(x) / float(picture.width), 0.5f), kSquareGrey * 0x010101u) ? 1 : 0;
    }
    for (int y = 0; y < picture.height; ++y) {
        extent.height += Near(picture.At(0.5f, float(y) / float(picture.height)), kSquareGrey * 0x010101u) ? 1 : 0;
    }
    return extent;
}

TEST_F(ScenicRenderSaverTest, WidescreenPictureFillsTheScreenWithShapesKept)
{
    const fs::path saver = root_ / "packed-saver";
    MakePackedSaver(saver, kBackdropScene);
    struct Run {
        int width, height;
        SquareExtent square;
    };
    // The same scene is rendered at 4:3 and 16:9, and each run's measured square is kept for the
    // comparison after the loop.
    Run runs[] = {{800, 600, {}}, {1280, 720, {}}};
    for (Run& run : runs) {
        const std::string size = std::to_string(run.width) + "x" + std::to_string(run.height);
        const fs::path out = root_ / ("out" + size);
        std::string output;
        const int status = RunTool(
            "--saver " + saver.string() + " --seconds 1 --every 1 --size " + size + " --stats --out " + out.string(),
            output);
        ASSERT_EQ(status, 0) << output;
        // The frames' cost, in the one line scene authors read: 30 frames of 1/30 s.
        int frames = 0;
        double mean = 0, p95 = 0, longest = 0;
        const size_t at = output.find("stats: ");
        ASSERT_NE(at, std::string::npos) << output;
        // sscanf must fill all four fields from the text after 'stats: '.
        ASSERT_EQ(std::sscanf(output.c_str() + at, "stats: frames=%d mean_ms=%lf p95_ms=%lf max_ms=%lf", &frames, &mean,
                              &p95, &longest),
                  4)
            << output;
        // One second at 30 frames per second gives 30 frames. Neither the mean nor the 95th
        // percentile can exceed the longest frame.
        EXPECT_EQ(frames, 30);
        EXPECT_GT(mean, 0.0);
        EXPECT_LE(mean, longest);
        EXPECT_LE(p95, longest);

        Picture picture;
        ASSERT_TRUE(Load((out / "frame_0001.png").string(), picture)) << output;
        ASSERT_EQ(picture.width, run.width);
        ASSERT_EQ(picture.height, run.height);
        // No bars: the backdrop reaches both sides.
        for (float x : {0.0f, 0.999f}) {
            // Using 0.999 rather than 1 keeps At on the last column.
            EXPECT_TRUE(Near(picture.At(x, 0.5f), 0x0000FF)) << size << " column " << x;
        }
        run.square = MeasureSquare(picture);
        // The square must actually be found, covering more than a fifth of the height: over 144 of
        // 720 rows in the wide run.
        EXPECT_GT(run.square.height, run.height / 5) << size;
    }
    // The vertical angle stays: the square takes the same share of the picture's height.
    const double share4x3 = double(runs[0].square.height) / 600.0;
    const double shareWide = double(runs[1].square.height) / 720.0;
    // For example, if the square spans 300 of 600 rows at 4:3, it must span about 360 of 720 at
    // 16:9, within 0.01 of the share.
    EXPECT_NEAR(shareWide, share4x3, 0.01);
    // The horizontal angle widens with the shape, so the square keeps its own.
    const double shape4x3 = double(runs[0].square.width) / double(runs[0].square.height);
    const double shapeWide = double(runs[1].square.width) / double(runs[1].square.height);
    // The square's width over height must agree within 2 percent, so the wider picture must not
    // stretch it.
    EXPECT_NEAR(shapeWide, shape4x3, 0.02 * shape4x3);
}

}  // namespace
