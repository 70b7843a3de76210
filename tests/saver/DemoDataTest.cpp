// The demo the saver plays, as the build makes it: scenic-mkdata writes it into a copy of the
// repository's data tree, the scene loads with every node read and every file it names present,
// it plays into pictures that are lit and moving, the shell's pictures decode as the saver
// decodes them, and the sea's frames tile and loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CommandRun.h"
#include "TempWorkingDirectory.h"
#include "media/image/DdsFile.h"
#include "media/image/TextureList.h"
#include "media/mesh/TEMDMesh.h"
#include "nodes/terrain/TTerraBrushes.h"
#include "platform/Paths.h"
#include "saver/SaverBitmap.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

// The tools run below are the ones built into this directory.
const std::string kBin = MORVEL_BINARY_DIR;

// Runs a tool of this build in `folder`.
CommandRun RunIn(const fs::path& folder, const std::string& command)
{
    // Runs the command from the folder, so relative paths such as Data/Scene.xml resolve inside
    // the generated tree.
    return RunCommand("cd '" + folder.string() + "' && " + command);
}

// A missing file gives an empty string, which several tests assert against.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every `val` of the elements named `element` in an XML text.
std::vector<std::string> Values(const std::string& text, const std::string& element)
{
    std::vector<std::string> values;
    // Matches only where val is the first attribute, one space after the element name. For example
    // `<TexName val="a.bmp"` yields "a.bmp".
    const std::regex pattern("<" + element + " val=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        values.push_back((*it)[1]);
    }
    return values;
}

// The insides of every `element` container, cut out of `text`.
std::vector<std::string> TakeBlocks(std::string& text, const std::string& element)
{
    std::vector<std::string> blocks;
    const std::string open = "<" + element + ">", close = "</" + element + ">";
    // Each block is erased from text, so the search restarts at the same start and later lookups
    // on text no longer see it. For example "x<M>a</M>y" gives {"a"} and leaves "xy". An opening
    // tag without a closing one ends the loop and stays in text.
    for (size_t start = text.find(open); start != std::string::npos; start = text.find(open, start)) {
        const size_t end = text.find(close, start);
        if (end == std::string::npos) {
            break;
        }
        blocks.push_back(text.substr(start + open.size(), end - start - open.size()));
        text.erase(start, end + close.size() - start);
    }
    return blocks;
}

// A path as the scene writes it ("Data\Sound\x.wav", "\Data\Meshes\") made native.
fs::path Native(std::string path)
{
    for (char& c : path) {
        c = c == '\\' ? '/' : c;
    }
    // A leading slash is dropped, so "\Data\Meshes\" becomes the relative "Data/Meshes/" below the
    // tree's root.
    return path.empty() || path[0] != '/' ? fs::path(path) : fs::path(path.substr(1));
}

// One generated tree for the whole suite: the repository's Data with the generated media on
// top, as the build's data target assembles it.
class DemoData : public testing::Test {
protected:
    // The copy and the generation run once for the whole suite. Without the tool, root_ stays null
    // and each test's SetUp skips it.
    static void SetUpTestSuite()
    {
        if (!fs::exists(kBin + "/scenic-mkdata")) {
            return;
        }
        root_ = new TempWorkingDirectory();
        fs::copy(fs::path(MORVEL_SOURCE_DIR) / "Data", Root() / "Data", fs::copy_options::recursive);
        // The output is kept so that every test's SetUp can fail with the generator's messages.
        generated_ = RunIn(Root(), kBin + "/scenic-mkdata Data");
    }
    static void TearDownTestSuite()
    {
        delete root_;
        root_ = nullptr;
    }
    void SetUp() override
    {
        // Checked first: generated_ holds a real run only when root_ was made.
        if (!root_) {
            GTEST_SKIP() << "scenic-mkdata is not built in " << kBin;
        }
        ASSERT_EQ(generated_.status, 0) << generated_.output;
    }
    // Dereferences root_, so it is valid only while a suite set up by SetUpTestSuite is running.
    static fs::path Root() { return root_->Path(); }
    static fs::path DataPath(const std::string& relative) { return Root() / "Data" / relative; }

    static TempWorkingDirectory* root_;
    static CommandRun generated_;
};

TempWorkingDirectory* DemoData::root_ = nullptr;
CommandRun DemoData::generated_;

TEST_F(DemoData, SceneLoadsWholeAndEveryFileItNamesExists)
{
    // The check lists each node type between two-space margins and ends with a summary line. The
    // find calls below look for "  Type  " entries and for "0 problems" in it.
    const CommandRun check = RunIn(Root(), kBin + "/scenic-scene check Data/Scene.xml");
    ASSERT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("(0 skipped), 17 modifiers, 0 problems"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("SceneControllers  SaverController"), std::string::npos);
    for (const char* type : {"StaticCamera", "CameraTrack", "DualTriger", "Triger", "Music", "SFX", "Track",
                             "BillBoards", "ParticaleBoxEmmiter", "ParticaleModelBoxEmmiter", "Fade", "SkyBox", "Sun",
                             "AmbientLight", "DirectionLight", "PointLight", "Terrain", "Ocean"}) {
        EXPECT_NE(check.output.find(std::string("  ") + type + "  "), std::string::npos) << type;
    }
    // The authors' showcase of screen layers and particles loads whole too.
    const CommandRun showcase = RunIn(Root(), kBin + "/scenic-scene check Data/Scenes/Showcase.xml");
    ASSERT_EQ(showcase.status, 0) << showcase.output;
    for (const char* type : {"Back2D", "Glow", "ParticaleBoxEmmiter", "StaticCamera"}) {
        EXPECT_NE(showcase.output.find(std::string("  ") + type + "  "), std::string::npos) << type;
    }
    // And the flat sea's scene.
    const CommandRun seaside = RunIn(Root(), kBin + "/scenic-scene check Data/Scenes/Seaside.xml");
    ASSERT_EQ(seaside.status, 0) << seaside.output;
    EXPECT_NE(seaside.output.find(", 0 problems"), std::string::npos) << seaside.output;
    for (const char* type : {"FlatOcean", "SkyBox", "Sun", "CameraTrack", "StaticCamera"}) {
        EXPECT_NE(seaside.output.find(std::string("  ") + type + "  "), std::string::npos) << type;
    }
    const std::string scene = ReadAll(DataPath("Scene.xml"));
    // Scene.xml, which the saver loads, must be the same text as Scenes/Demo.xml.
    EXPECT_EQ(scene, ReadAll(DataPath("Scenes/Demo.xml")));
    // The terrain's materials, decals and grass have folders of their own; sprites and screen
    // pictures are looked up in the textures folder.
    std::string rest = scene;
    using Folder = std::pair<const char*, const char*>;
    // Material, Decal and Grass blocks are cut out of rest first. Their TexName entries are then
    // checked only in their own folders and not again under Textures/.
    for (const auto& [block, folder] :
         {Folder{"Material", "Terra/"}, Folder{"Decal", "Decals/"}, Folder{"Grass", "Grass/"}}) {
        for (const std::string& inner : TakeBlocks(rest, block)) {
            for (const std::string& texture : Values(inner, "TexName")) {
                EXPECT_TRUE(fs::exists(DataPath(std::string("Textures/") + folder + texture)))
                    << block << " " << texture;
            }
        }
    }
    for (const char* element : {"TexName", "TexName_filname", "Texture_filname"}) {
        for (const std::string& texture : Values(rest, element)) {
            // An empty name passes, since an element may name no picture.
            EXPECT_TRUE(texture.empty() || fs::exists(DataPath("Textures/" + texture))) << element << " " << texture;
        }
    }
    const std::vector<std::string> sides = Values(scene, "Side");
    EXPECT_EQ(sides.size(), 6u);
    for (const std::string& side : sides) {
        EXPECT_TRUE(fs::exists(DataPath("Textures/SkyBox/" + side))) << side;
    }

    std::set<fs::path> meshes, graphs;
    // The i-th FileName goes with the i-th Path, hence the equal counts. The sets keep each mesh
    // and graph once.
    const std::vector<std::string> files = Values(scene, "FileName"), folders = Values(scene, "Path");
    ASSERT_EQ(files.size(), folders.size());
    for (size_t i = 0; i < files.size(); ++i) {
        meshes.insert(Native(folders[i]) / files[i]);
    }
    for (const std::string& graph : Values(scene, "AnimGraphName")) {
        if (!graph.empty()) {
            graphs.insert(fs::path("Data/Meshes") / graph);
        }
    }
    for (const fs::path& mesh : meshes) {
        SCOPED_TRACE(mesh.string());
        const std::string bytes = ReadAll(Root() / mesh);
        TEMDMesh parsed;
        // Every material needs at least one texture, found beside the mesh or in Textures/.
        ASSERT_TRUE(parsed.Parse(BytesOf(bytes)));
        for (const TEmdMaterial& material : parsed.Materials()) {
            ASSERT_GT(material.textureCount, 0) << "every demo mesh is textured";
            for (int t = 0; t < material.textureCount; ++t) {
                const std::string& name = material.textureNames[t];
                EXPECT_TRUE(fs::exists(Root() / mesh.parent_path() / name) || fs::exists(DataPath("Textures/" + name)))
                    << name;
            }
        }
    }
    for (const fs::path& graph : graphs) {
        SCOPED_TRACE(graph.string());
        const std::string text = ReadAll(Root() / graph);
        ASSERT_FALSE(text.empty());
        // Finds each sequence's Name and the Path after it. The file checked is Root/Path/Name,
        // and each graph needs at least one.
        const std::regex sequence(
            "<AnimSequence>\\s*<Name val=\"([^\"]*)\"[^<]*(?:</Name>)?\\s*<Path val=\"([^\"]*)\"");
        int found = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), sequence); it != std::sregex_iterator(); ++it) {
            EXPECT_TRUE(fs::exists(Root() / Native((*it)[2]) / std::string((*it)[1]))) << (*it)[1];
            ++found;
        }
        EXPECT_GT(found, 0);
    }
    // Sounds: 16-bit mono at 22 050 Hz, small enough to travel inside the program.
    std::vector<std::string> sounds = Values(scene, "SFX");
    for (const char* music : {"Start", "Loop"}) {
        for (const std::string& path : Values(scene, music)) {
            sounds.push_back(path);
        }
    }
    ASSERT_GE(sounds.size(), 5u);
    for (const std::string& sound : sounds) {
        SCOPED_TRACE(sound);
        const std::string wav = ReadAll(Root() / Native(sound));
        // Offsets follow the canonical 44-byte WAV header: 22 holds the channel count, 24 and 25
        // the low bytes of the sample rate (22050 fits in them), and 34 the bits per sample.
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(uint8_t(wav[22]), 1) << "mono";
        EXPECT_EQ(uint8_t(wav[24]) | uint8_t(wav[25]) << 8, 22050);
        EXPECT_EQ(uint8_t(wav[34]), 16);
        EXPECT_LT(wav.size(), 1500000u);
    }
}

// Three bytes per pixel, row by row; empty when loading failed.
struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Frame LoadPng(const fs::path& path)
{
    Frame frame;
    int channels = 0;
    // Asks stb for three channels whatever the file holds. A failed load leaves rgb empty, which
    // the size check after it catches.
    unsigned char* pixels = stbi_load(path.c_str(), &frame.width, &frame.height, &channels, 3);
    if (pixels) {
        frame.rgb.assign(pixels, pixels + size_t(frame.width) * size_t(frame.height) * 3);
        stbi_image_free(pixels);
    }
    return frame;
}

TEST_F(DemoData, PlaysIntoLitChangingPictures)
{
    if (!fs::exists(kBin + "/scenic-render")) {
        GTEST_SKIP() << "scenic-render is not built";
    }
    // Nine seconds: longer than the first shot, however still it is.
    const CommandRun render =
        RunIn(Root(), kBin + "/scenic-render --scene Data/Scene.xml --seconds 9 --every 3 --size 320x240 --out frames");
    ASSERT_EQ(render.status, 0) << render.output;
    std::vector<Frame> frames;
    for (const char* name : {"frame_0001.png", "frame_0002.png", "frame_0003.png"}) {
        frames.push_back(LoadPng(Root() / "frames" / name));
        ASSERT_EQ(frames.back().rgb.size(), size_t(320 * 240 * 3)) << name;
    }
    for (const Frame& frame : frames) {
        double sum = 0;
        size_t blue = 0;
        // Mean channel value must exceed 60 of 255. A pixel counts as sky when blue exceeds red by
        // more than 40, and more than a twentieth of the 76 800 pixels, 3840, must be sky.
        for (size_t i = 0; i < frame.rgb.size(); i += 3) {
            sum += frame.rgb[i] + frame.rgb[i + 1] + frame.rgb[i + 2];
            blue += frame.rgb[i + 2] > frame.rgb[i] + 40 ? 1 : 0;
        }
        EXPECT_GT(sum / double(frame.rgb.size()), 60.0) << "a daylit garden, not a dark screen";
        EXPECT_GT(blue, frame.rgb.size() / 3 / 20) << "some sky shows";
    }
    // Counts pixels whose summed channel difference exceeds 30. The bytes promote to int before
    // subtracting, so std::abs sees signed values. One of the two pairs must differ in more than
    // 1536 pixels.
    auto changed = [](const Frame& a, const Frame& b) {
        size_t count = 0;
        for (size_t i = 0; i < a.rgb.size(); i += 3) {
            const int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                          std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
            count += d > 30 ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(std::max(changed(frames[0], frames[1]), changed(frames[1], frames[2])), frames[0].rgb.size() / 3 / 50)
        << "the camera moves, the figure moves or the shot changes";
}

TEST_F(DemoData, ShellPicturesDecodeAsTheSaverReadsThem)
{
    struct Bitmap {
        const char* name;
        int width, height;
    };
    for (const Bitmap& b : {Bitmap{"Bitmap/Preview.bmp", 152, 112}, Bitmap{"Bitmap/screen_settings.bmp", 200, 140},
                            Bitmap{"Bitmap/Logo.bmp", 64, 64}}) {
        SCOPED_TRACE(b.name);
        const std::string bytes = ReadAll(DataPath(b.name));
        Parsed<platform::dialogs::Picture> picture = DecodeBitmap(BytesOf(bytes));
        ASSERT_TRUE(picture) << picture.Reason();
        EXPECT_EQ(picture->width, b.width);
        EXPECT_EQ(picture->height, b.height);
        // More than 32 distinct byte values over all channels tells a picture from a flat fill.
        EXPECT_GT(std::set<uint8_t>(picture->rgb.begin(), picture->rgb.end()).size(), 32u) << "a picture, not a fill";
    }
    const char* const glyphs[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ddot", "dot", "A", "M", "P"};
    for (const char* glyph : glyphs) {
        const fs::path path = DataPath(std::string("Digits/digit_") + glyph + ".JPG");
        int width = 0, height = 0, channels = 0;
        // stbi_info reads only the header for the size.
        EXPECT_TRUE(stbi_info(path.c_str(), &width, &height, &channels)) << path;
        EXPECT_EQ(width, height) << path;
    }
    int width = 0, height = 0, channels = 0;
    EXPECT_TRUE(stbi_info(DataPath("Notification/Loader.jpg").c_str(), &width, &height, &channels));
    // For example 640 x 480 gives 1920 on both sides.
    EXPECT_EQ(width * 3, height * 4) << "drawn over the whole 4:3 screen";
    // Corner ornaments lie over the loading picture: partly clear, partly drawn.
    for (const char* corner : {"lu", "ld", "ru", "rd"}) {
        const fs::path path = DataPath(std::string("Notification/loader_") + corner + ".tga");
        unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << path;
        size_t clear = 0, drawn = 0;
        // More than half of each corner must be fully clear and more than a fiftieth fully opaque.
        for (int i = 0; i < width * height; ++i) {
            clear += pixels[i * 4 + 3] == 0 ? 1 : 0;
            drawn += pixels[i * 4 + 3] == 255 ? 1 : 0;
        }
        stbi_image_free(pixels);
        EXPECT_GT(clear, size_t(width * height / 2)) << path;
        EXPECT_GT(drawn, size_t(width * height / 50)) << path;
    }
}

TEST_F(DemoData, TerrainBrushesAreRoundAndFallOffFromTheCentre)
{
    const TTerraBrushesResult parsed = ParseTerraBrushes(ReadAll(DataPath("Editor/Brushes.txt")));
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.brushes.size(), 4u);
    for (size_t b = 0; b < parsed.brushes.size(); ++b) {
        const TTerraBrush& brush = parsed.brushes[b];
        SCOPED_TRACE("brush " + std::to_string(b));
        // Sizes run 1, 3, 5, 7, and entries lie row by row, so entry i sits at column i % size and
        // row i / size.
        ASSERT_EQ(brush.size, int(2 * b + 1)) << "the editor labels them 1x1, 3x3, 5x5, 7x7";
        ASSERT_EQ(brush.entries.size(), size_t(brush.size * brush.size));
        const int centre = brush.size / 2;
        auto distance = [&](int i) { return std::hypot(i % brush.size - centre, i / brush.size - centre); };
        EXPECT_FLOAT_EQ(brush.entries[size_t(centre * brush.size + centre)].weight, 1.0f);
        for (int i = 0; i < brush.size * brush.size; ++i) {
            const TTerraBrushEntry& entry = brush.entries[size_t(i)];
            // Painted where the distance from the centre is at most half the size. At size 3 a
            // corner lies √2 ≈ 1.41 ≤ 1.5 away and is painted. At size 5 a corner lies 2√2 ≈ 2.83
            // > 2.5 away and is not.
            EXPECT_EQ(entry.paint, distance(i) <= 0.5 * brush.size ? 1 : 0) << "entry " << i << ": a round footprint";
            EXPECT_GE(entry.weight, 0.0f);
            // Every entry nearer the centre must weigh at least as much, so weights fall off
            // outward.
            for (int j = 0; j < brush.size * brush.size; ++j) {
                if (distance(j) < distance(i)) {
                    EXPECT_GE(brush.entries[size_t(j)].weight, entry.weight) << "entries " << j << " and " << i;
                }
            }
        }
    }
}

// The pixels of a picture as RGBA, whatever its file holds.
struct Rgba8 {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    // Byte 3 of each four-byte pixel.
    unsigned char Alpha(int x, int y) const { return pixels[size_t((y * width + x) * 4 + 3)]; }
};

Rgba8 LoadRgba(const fs::path& path)
{
    Rgba8 picture;
    int channels = 0;
    // Four channels are forced, so pictures without alpha get opaque alpha from stb and Alpha
    // works on any file.
    unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
    if (pixels) {
        picture.pixels.assign(pixels, pixels + size_t(picture.width) * size_t(picture.height) * 4);
        stbi_image_free(pixels);
    }
    return picture;
}

TEST_F(DemoData, TerrainIsPaintedWithItsMaterialsAndCarriesDecalsAndGrass)
{
    std::string scene = ReadAll(DataPath("Scene.xml"));
    const std::vector<std::string> materials = [&] {
        std::vector<std::string> names;
        // Cutting the Material blocks out of scene changes it. The lookups of NumX, TextIndex and
        // Intencity below run on what remains, and the decal and grass blocks are cut out in turn
        // later.
        for (const std::string& block : TakeBlocks(scene, "Material")) {
            names.push_back(Values(block, "TexName").at(0));
        }
        return names;
    }();
    ASSERT_GE(materials.size(), 3u) << "blends need materials to blend";
    bool dds = false;
    for (const std::string& material : materials) {
        SCOPED_TRACE(material);
        EXPECT_NE(material, "Black.bmp") << "the underlay is the terrain's own, never written";
        const std::string bytes = ReadAll(DataPath("Textures/Terra/" + material));
        ASSERT_FALSE(bytes.empty());
        // A DDS material must carry more than one level.
        if (material.ends_with(".dds")) {
            const Parsed<TTextureImage> image = ReadDds(BytesOf(bytes));
            ASSERT_TRUE(image) << image.Reason();
            EXPECT_GT(image->levels, 1) << "a ground seen far off needs its smaller levels";
            dds = true;
        }
    }
    EXPECT_TRUE(dds) << "one material comes as DDS";
    // The blends add the materials over the underlay, so it must be black to the last pixel.
    const Rgba8 black = LoadRgba(DataPath("Textures/Terra/Black.bmp"));
    ASSERT_FALSE(black.pixels.empty());
    // Only the colour bytes are tested; alpha is ignored.
    for (size_t i = 0; i < black.pixels.size(); i += 4) {
        ASSERT_EQ(black.pixels[i] | black.pixels[i + 1] | black.pixels[i + 2], 0) << "pixel " << i / 4;
    }

    // One cell per vertex, each naming a material the terrain has; several are used.
    const int numX = std::stoi(Values(scene, "NumX").at(0)), numZ = std::stoi(Values(scene, "NumZ").at(0));
    // At most 9409 vertices, each with one TextIndex. The indices count materials from 1 up to the
    // number of materials, and at least three different ones are used.
    EXPECT_LE(numX * numZ, 97 * 97) << "the terrain is a modest part of a frame";
    const std::vector<std::string> cells = Values(scene, "TextIndex");
    ASSERT_EQ(cells.size(), size_t(numX * numZ));
    std::set<int> used;
    for (const std::string& cell : cells) {
        used.insert(std::stoi(cell));
    }
    EXPECT_GE(*used.begin(), 1);
    EXPECT_LE(*used.rbegin(), int(materials.size()));
    EXPECT_GE(used.size(), 3u);
    const std::vector<std::string> grass = Values(scene, "Intencity");
    ASSERT_EQ(grass.size(), size_t(numX * numZ)) << "one intensity per vertex";
    int clumps = 0;
    // The sum of the intensities must be positive, so grass grows somewhere.
    for (const std::string& n : grass) {
        clumps += std::stoi(n);
    }
    EXPECT_GT(clumps, 0);

    // Decals draw with border addressing: their pictures fade to nothing at every edge.
    const std::vector<std::string> decals = TakeBlocks(scene, "Decal");
    ASSERT_FALSE(decals.empty());
    for (const std::string& decal : decals) {
        const std::string name = Values(decal, "TexName").at(0);
        SCOPED_TRACE(name);
        const Rgba8 picture = LoadRgba(DataPath("Textures/Decals/" + name));
        ASSERT_FALSE(picture.pixels.empty());
        int solid = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const bool border = x == 0 || y == 0 || x == picture.width - 1 || y == picture.height - 1;
                if (border) {
                    // Every edge pixel must have alpha 0, and more than a tenth of the picture
                    // must have alpha above 200.
                    ASSERT_EQ(picture.Alpha(x, y), 0) << x << "," << y;
                }
                solid += picture.Alpha(x, y) > 200 ? 1 : 0;
            }
        }
        EXPECT_GT(solid, picture.width * picture.height / 10);
    }
    // Grass blades stand on the bottom edge with clear space round them for the alpha test.
    for (const std::string& layer : TakeBlocks(scene, "Grass")) {
        const std::string name = Values(layer, "TexName").at(0);
        SCOPED_TRACE(name);
        const Rgba8 picture = LoadRgba(DataPath("Textures/Grass/" + name));
        ASSERT_FALSE(picture.pixels.empty());
        int roots = 0, tips = 0, clear = 0;
        // More than a quarter of the bottom row must be opaque, and fewer than an eighth of the
        // top row may show. More than a third of all pixels must be fully clear.
        for (int x = 0; x < picture.width; ++x) {
            roots += picture.Alpha(x, picture.height - 1) == 255 ? 1 : 0;
            tips += picture.Alpha(x, 0) > 0 ? 1 : 0;
        }
        for (size_t i = 3; i < picture.pixels.size(); i += 4) {
            clear += picture.pixels[i] == 0 ? 1 : 0;
        }
        EXPECT_GT(roots, picture.width / 4);
        EXPECT_LT(tips, picture.width / 8);
        EXPECT_GT(clear, picture.width * picture.height / 3);
    }
}

}  // namespace

// ---- the sea's pictures ----------------------------------------------------------------------

// Mean difference of the colour channels of two pixel runs, each `count` pixels `step` apart.
double RunDifference(const Rgba8& a, size_t startA, const Rgba8& b, size_t startB, int count, int step)
{
    // Pixel i of a run is start + i × step, so a step of the width walks down a column. The sum
    // covers three channels and is divided by 3 × count, giving a mean per channel.
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) {
            sum += std::abs(int(a.pixels[(startA + size_t(i * step)) * 4 + size_t(k)]) -
                            int(b.pixels[(startB + size_t(i * step)) * 4 + size_t(k)]));
        }
    }
    return sum / (3.0 * count);
}

double ColumnDifference(const Rgba8& p, int x0, int x1)
{
    // A column starts at its x, steps by the width and runs the full height.
    return RunDifference(p, size_t(x0), p, size_t(x1), p.height, p.width);
}

double RowDifference(const Rgba8& p, int y0, int y1)
{
    // A row starts at y × width and steps one pixel across the width.
    return RunDifference(p, size_t(y0 * p.width), p, size_t(y1 * p.width), p.width, 1);
}

// Compares all of a's pixels with the same positions in b.
double PictureDifference(const Rgba8& a, const Rgba8& b) { return RunDifference(a, 0, b, 0, a.width * a.height, 1); }

TEST_F(DemoData, SeaFramesTileAndLoopWithoutASeam)
{
    // One list only: the spellings "water.ifl" and "Water.ifl" name it alike, and a second file
    // differing in case would make the data tree ambiguous wherever case is ignored.
    int lists = 0;
    for (const auto& entry : fs::directory_iterator(DataPath("Textures/Water2"))) {
        // Both spellings must reach the single list file: it is read as water.ifl and tested as
        // Water.ifl through platform::FileExists.
        lists += IsTextureListName(entry.path().filename().string()) ? 1 : 0;
    }
    EXPECT_EQ(lists, 1);
    EXPECT_TRUE(platform::FileExists(DataPath("Textures/Water2/Water.ifl").string())) << "the flat sea's spelling";
    const std::string text = ReadAll(DataPath("Textures/Water2/water.ifl"));
    const TTextureList list = ReadTextureList(BytesOf(text));
    EXPECT_TRUE(list.nestedLists.empty());
    // Between 16 and 32 frames, each with a positive duration. All frames share the first frame's
    // size, which must be square, 128 or 256.
    ASSERT_GE(list.frames.size(), 16u);
    ASSERT_LE(list.frames.size(), 32u);

    std::vector<Rgba8> frames;
    for (const TTextureListFrame& frame : list.frames) {
        SCOPED_TRACE(frame.name);
        EXPECT_GT(frame.duration, 0.0f);
        frames.push_back(LoadRgba(DataPath("Textures/Water2/" + frame.name)));
        ASSERT_FALSE(frames.back().pixels.empty());
        EXPECT_EQ(frames.back().width, frames.front().width);
        EXPECT_EQ(frames.back().height, frames.front().height);
    }
    const int size = frames.front().width;
    EXPECT_EQ(size, frames.front().height);
    EXPECT_TRUE(size == 128 || size == 256) << size;

    // Across an edge a picture must change no more than between its neighbouring pixels there;
    // one that does not wrap jumps by as much as between unrelated lines, well inside it as
    // well (which shows that the check can tell a seam). Summed over every frame, since one
    // frame's lines may happen to run along its edge.
    double seam = 0, beside = 0, apart = 0, besideApart = 0;
    const int q = size / 4;
    for (const Rgba8& p : frames) {
        seam += ColumnDifference(p, size - 1, 0) + RowDifference(p, size - 1, 0);
        beside += (ColumnDifference(p, size - 2, size - 1) + ColumnDifference(p, 0, 1) +
                   RowDifference(p, size - 2, size - 1) + RowDifference(p, 0, 1)) /
                  2;
        apart += ColumnDifference(p, q, 3 * q) + RowDifference(p, q, 3 * q);
        besideApart += (ColumnDifference(p, q - 1, q) + ColumnDifference(p, 3 * q, 3 * q + 1) +
                        RowDifference(p, q - 1, q) + RowDifference(p, 3 * q, 3 * q + 1)) /
                       2;
    }
    EXPECT_LT(seam / beside, 1.3) << "the edges meet";
    EXPECT_GT(apart / besideApart, 2.0) << "a seam would show";

    // In time likewise: from the last frame back to the first is a step like any other, while
    // frames half a loop apart differ clearly more.
    double step = 0, halfLoop = 0;
    const size_t n = frames.size();
    // Each frame must differ from the next, the last wrapping to the first. step averages the n −
    // 1 forward steps without the wrap, while halfLoop averages over all n frames against the
    // frame n / 2 ahead. With 16 frames, frame 15 is compared back to frame 0 and the half-loop
    // offset is 8.
    for (size_t f = 0; f < n; ++f) {
        const double d = PictureDifference(frames[f], frames[(f + 1) % n]);
        EXPECT_GT(d, 0.5) << "frame " << f << " moves on";
        if (f + 1 < n) {
            step += d / double(n - 1);
        }
        halfLoop += PictureDifference(frames[f], frames[(f + n / 2) % n]) / double(n);
    }
    EXPECT_LT(PictureDifference(frames.back(), frames.front()), 1.3 * step);
    EXPECT_GT(halfLoop, 2.0 * step);

    // Without shaders the flat sea is this picture alone: dark blue-green water, not grey noise.
    double red = 0, green = 0, blue = 0;
    const Rgba8& first = frames.front();
    // Mean channel values of the first frame. Red must be at least 20 below both green and blue,
    // and the overall mean under 110.
    for (size_t i = 0; i < first.pixels.size(); i += 4) {
        red += first.pixels[i], green += first.pixels[i + 1], blue += first.pixels[i + 2];
    }
    const double count = double(first.pixels.size() / 4);
    red /= count, green /= count, blue /= count;
    EXPECT_LT(red + 20, green);
    EXPECT_LT(red + 20, blue);
    EXPECT_LT((red + green + blue) / 3, 110);
}

TEST_F(DemoData, PlatformIsAnOpaqueDiscOnAClearGround)
{
    const Rgba8 platform = LoadRgba(DataPath("Textures/Decals/cannon_plat.tga"));
    ASSERT_EQ(platform.width, 256);
    ASSERT_EQ(platform.height, 256);
    int soft = 0;
    for (int y = 0; y < platform.height; ++y) {
        for (int x = 0; x < platform.width; ++x) {
            // Distance from the middle in halves of the width, taken at the pixel's centre.
            const double r = std::hypot(x + 0.5 - 128, y + 0.5 - 128) / 128;
            const int alpha = platform.Alpha(x, y);
            if (r >= 0.99) {
                ASSERT_EQ(alpha, 0) << x << "," << y << ": drawn with border addressing, the edge must be clear";
            } else if (r <= 0.9) {
                ASSERT_EQ(alpha, 255) << x << "," << y;
            } else {
                // Only the ring between 0.9 and 0.99 of the radius may be partly transparent. More
                // than 512 of its pixels must be.
                soft += alpha > 0 && alpha < 255 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(soft, 2 * 256) << "a soft rim all round, not a cut edge";
}
