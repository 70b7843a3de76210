// The texture manager on the offscreen device: decoding against reference images, the format
// choice, reuse by name and folder, animated lists, created resources and the render-target
// stack, device loss, saving, the desktop picture, archive reading and bad files.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "DeviceTestSupport.h"
#include "ResourceTestSupport.h"
#include "app/CVideoDevice.h"
#include "media/archive/MediaFiles.h"
#include "media/archive/RarWriter.h"
#include "media/image/CTextureCodec.h"
#include "media/image/CTextureManager.h"
#include "media/image/DdsFile.h"
#include "media/image/ImageDecoder.h"

namespace {

using resourcetest::FixturePath;
using resourcetest::Gradient;
using resourcetest::WritePicture;

// Uses its own CTextureManager rather than the global one, so the record indices each test sees
// start from zero.
class TextureManagerTest : public resourcetest::ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        // Bound to the display format the suite's device chose; unlike the global manager, it gets
        // no window.
        textures.SetDevice(g_VideoDevice.Settings().displayFormat, nullptr);
    }
    void TearDown() override
    {
        // FreeAll runs before the base TearDown. The codec size limit and the archive file are
        // global, so they are reset here to keep them from reaching later tests.
        textures.FreeAll();
        g_TextureCodec.SetSizeLimit(0);
        SetArchiveResourceFile("");
        ResourceTest::TearDown();
    }

    // The cube tests pass a face number as the second argument and get a 64-pixel image for each
    // face. A missing surface records a failure and returns an empty image.
    gpu::Image Level(int index, int level = 0)
    {
        gpu::Image image;
        gpu::Surface* surface = textures.Surface(index, level);
        EXPECT_NE(surface, nullptr) << "texture " << index << " level " << level;
        if (surface) {
            EXPECT_TRUE(Device().ReadSurface(surface, image));
        }
        return image;
    }

    // Draws stage 0 over the whole back buffer, one texel per pixel.
    void DrawStageZero()
    {
        // Pre-transformed corners moved half a pixel up and left, with texture coordinates 0 to 1
        // across 800 x 600, so that each pixel centre samples one texel centre.
        rendertest::ScreenVertex quad[4] = {
            {-0.5f, -0.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
            {799.5f, -0.5f, 0.5f, 1.0f, 0xFFFFFFFF, 1.0f, 0.0f},
            {-0.5f, 599.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 1.0f},
            {799.5f, 599.5f, 0.5f, 1.0f, 0xFFFFFFFF, 1.0f, 1.0f},
        };
        Device().SetFVF(rendertest::kScreenVertexFvf);
        // The ASSERT returns only from this helper; the caller carries on.
        ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    }

    std::string Picture(const std::string& name, int width, int height, const std::vector<uint32_t>& argb,
                        bool alpha = true)
    {
        // Written below the per-test folder. The bare name is returned so it can go straight to
        // Load with the Data/Textures/ folder.
        EXPECT_TRUE(WritePicture("Data/Textures/" + name, width, height, argb, alpha)) << name;
        return name;
    }

    CTextureManager textures;
};

void ExpectSameImage(const gpu::Image& actual, const std::vector<uint32_t>& expected, int tolerance,
                     const std::string& label)
{
    // A size mismatch stops the comparison; otherwise expected is indexed row by row with the
    // actual image's width.
    ASSERT_EQ(actual.pixels.size(), expected.size()) << label;
    rendertest::ExpectImage(
        actual, [&](int x, int y) { return expected[size_t(y) * size_t(actual.width) + size_t(x)]; }, tolerance, label);
}

// ---- decoding -------------------------------------------------------------------------------

TEST_F(TextureManagerTest, DxtFixtureDecodesToItsDecompressedTwinAtEveryLevel)
{
    std::string compressed = FixturePath("dds/kueken7_rgba_dxt1_unorm.dds");
    std::string reference = FixturePath("dds/kueken7_rgba_dxt1_unorm_decompressed.dds");
    // The fixtures are optional, so the test skips rather than fails without them.
    if (compressed.empty() || reference.empty()) {
        GTEST_SKIP() << "the DDS fixtures are not there (../shared/fixtures/dds)";
    }
    // Folder arguments end in a slash, like Data/Textures/ elsewhere.
    std::string folder = std::filesystem::path(compressed).parent_path().string() + "/";
    TTextureHandle dxt = textures.Load("kueken7_rgba_dxt1_unorm.dds", folder, true);
    TTextureHandle plain = textures.Load("kueken7_rgba_dxt1_unorm_decompressed.dds", folder, true);
    ASSERT_TRUE(textures.Record(dxt.index)->loaded);
    ASSERT_TRUE(textures.Record(plain.index)->loaded);
    // Names ending in "s" keep the file's format: the blocks reach the device as they are.
    EXPECT_EQ(textures.Texture(dxt.index)->Desc().format, D3DFMT_DXT1);
    EXPECT_EQ(textures.Texture(plain.index)->Desc().format, D3DFMT_A8B8G8R8);
    // A 256-pixel top level down to 1 pixel is 9 levels: 256, 128, and so on to 1.
    EXPECT_EQ(textures.Texture(dxt.index)->Desc().levels, 9);
    for (int level = 0; level < 9; ++level) {
        gpu::Image a = Level(dxt.index, level);
        gpu::Image b = Level(plain.index, level);
        // Level 3, for example, must be 256 >> 3 = 32 pixels wide.
        ASSERT_EQ(a.width, 256 >> level);
        ASSERT_EQ(a.pixels.size(), b.pixels.size());
        // Decoders may round the two interpolated colours of a block differently by one step.
        ExpectSameImage(a, b.pixels, 2, "level " + std::to_string(level));
    }
}

TEST_F(TextureManagerTest, CubeFixtureGivesSixFacesAsStoredInTheFile)
{
    std::string path = FixturePath("dds/ambientMap_cube.dds");
    if (path.empty()) {
        GTEST_SKIP() << "the DDS fixtures are not there (../shared/fixtures/dds)";
    }
    std::vector<uint8_t> bytes = resourcetest::ReadBytes(path);
    // The file is read a second time with ReadDds to get reference pixels for each face,
    // independent of the manager.
    Parsed<TTextureImage> read = ReadDds(bytes);
    ASSERT_TRUE(read) << read.Reason();
    const TTextureImage& file = *read;

    // Loaded from memory with an empty folder and without reuse.
    TTextureHandle cube = textures.LoadFromMemory(bytes, "ambientMap_cube.dds", "", false);
    const TTextureRecord* record = textures.Record(cube.index);
    ASSERT_TRUE(record && record->loaded);
    EXPECT_EQ(record->kind, kKindCubeTexture);
    // A 64-pixel face gives 7 levels: 64 down to 1.
    EXPECT_EQ(textures.Texture(cube.index)->Desc().levels, 7);
    std::vector<uint32_t> previous;
    for (int face = 0; face < 6; ++face) {
        std::vector<uint32_t> expected;
        ASSERT_TRUE(ImageToArgb(file, expected, face, 0));
        gpu::Image image = Level(cube.index, face);
        EXPECT_EQ(image.width, 64);
        ExpectSameImage(image, expected, 0, "face " + std::to_string(face));
        // Each face is compared with the one before, so faces that are repeated would be caught.
        EXPECT_NE(expected, previous) << "faces " << face - 1 << " and " << face << " should differ";
        previous = expected;
    }
}

TEST_F(TextureManagerTest, PlainFormatsArriveWithTheirPixels)
{
    // TGA keeps its own format, so every texel must come back exactly; BMP and PNG are checked
    // with block compression switched off.
    textures.SetAllowCompression(false);
    // Alpha 0x80 shows whether the alpha channel survives.
    std::vector<uint32_t> picture = Gradient(37, 21, 0x80);
    struct Case {
        const char* name;
        bool alpha;
        D3DFORMAT format;
    };
    // The BMP is written without alpha and arrives as X8R8G8B8, so its expected pixels get alpha
    // forced to 0xFF below.
    for (Case c : {Case{"grad.tga", true, D3DFMT_A8R8G8B8}, Case{"grad.png", true, D3DFMT_A8R8G8B8},
                   Case{"grad.bmp", false, D3DFMT_X8R8G8B8}}) {
        Picture(c.name, 37, 21, picture, c.alpha);
        TTextureHandle handle = textures.Load(c.name, "Data/Textures/", true);
        ASSERT_TRUE(textures.Record(handle.index)->loaded) << c.name;
        EXPECT_EQ(textures.Texture(handle.index)->Desc().format, c.format) << c.name;
        std::vector<uint32_t> expected = picture;
        if (!c.alpha) {
            for (uint32_t& p : expected) {
                p |= 0xFF000000u;
            }
        }
        ExpectSameImage(Level(handle.index), expected, 0, c.name);
    }
}

TEST_F(TextureManagerTest, FormatFollowsTheLastLetterOfTheName)
{
    // Every compressed case in the table depends on the device offering block compression.
    ASSERT_TRUE(textures.CompressionSupported()) << "llvmpipe offers S3TC";
    EXPECT_EQ(textures.CompressedFormat(), D3DFMT_DXT5) << "DXT4 has no GL form; DXT5 is next in line";
    std::vector<uint32_t> picture(64 * 64, 0xFF336699);
    Picture("photo.jpg", 64, 64, picture, false);
    Picture("photo.JPG", 64, 64, picture, false);
    Picture("alpha.tga", 64, 64, picture, true);
    Picture("ALPHA.TGA", 64, 64, picture, true);
    Picture("line.png", 64, 64, picture, true);
    TTextureImage dds;
    // An 8 x 8, 16-bit, single-level DDS; the case table expects it to keep its format and gain a
    // full chain of 4 levels (8, 4, 2, 1).
    ASSERT_TRUE(dds.Allocate(gpu::TextureType::Texture2D, D3DFMT_R5G6B5, 8, 8, 1, 1));
    WriteFile("Data/Textures/plain.dds", WriteDds(dds));

    struct Case {
        const char* name;
        bool allowCompression;
        D3DFORMAT format;
    };
    // With compression allowed, JPG and PNG become DXT5 whatever the case of the extension, TGA
    // stays A8R8G8B8 and DDS keeps its file format. Without it, JPG gets X8R8G8B8 and PNG
    // A8R8G8B8.
    const Case cases[] = {
        {"photo.jpg", true, D3DFMT_DXT5},      {"photo.JPG", true, D3DFMT_DXT5},     {"line.png", true, D3DFMT_DXT5},
        {"alpha.tga", true, D3DFMT_A8R8G8B8},  {"ALPHA.TGA", true, D3DFMT_A8R8G8B8}, {"plain.dds", true, D3DFMT_R5G6B5},
        {"photo.jpg", false, D3DFMT_X8R8G8B8}, {"line.png", false, D3DFMT_A8R8G8B8},
    };
    for (const Case& c : cases) {
        textures.SetAllowCompression(c.allowCompression);
        // Loaded without reuse, so every case makes a fresh record under the current compression
        // setting.
        TTextureHandle handle = textures.Load(c.name, "Data/Textures/", false);
        ASSERT_NE(textures.Texture(handle.index), nullptr) << c.name;
        EXPECT_EQ(textures.Texture(handle.index)->Desc().format, c.format)
            << c.name << (c.allowCompression ? "" : " without compression");
        // 64 x 64 pictures get 7 levels and the 8 x 8 DDS gets 4.
        EXPECT_EQ(textures.Texture(handle.index)->Desc().levels, c.format == D3DFMT_R5G6B5 ? 4 : 7)
            << c.name << ": a full chain of levels";
    }
}

TEST_F(TextureManagerTest, CompressedPhotoKeepsItsColoursAndFiltersItsLevels)
{
    // Left half red, right half blue: every 4 x 4 block of level 0 is one colour and survives
    // compression exactly; level 1 is the box-filtered half-size picture.
    std::vector<uint32_t> picture(16 * 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The colour boundary at x 8 is a multiple of 4, so no compression block mixes the two
            // halves.
            picture[size_t(y * 16 + x)] = x < 8 ? 0xFFFF0000 : 0xFF0000FF;
        }
    }
    Picture("halves.png", 16, 8, picture);
    TTextureHandle handle = textures.Load("halves.png", "Data/Textures/", true);
    ASSERT_EQ(textures.Texture(handle.index)->Desc().format, D3DFMT_DXT5);
    ExpectSameImage(Level(handle.index, 0), picture, 0, "level 0");
    gpu::Image level1 = Level(handle.index, 1);
    ASSERT_EQ(level1.width, 8);
    // Level 1 is 8 x 4 and the source boundary at x 8 maps onto x 4 there, so no 2 x 2 box crosses
    // it: pixel 1 averages only red and pixel 6 only blue.
    rendertest::ExpectPixel(level1, 1, 1, 0xFFFF0000, 0, "level 1 left");
    rendertest::ExpectPixel(level1, 6, 2, 0xFF0000FF, 0, "level 1 right");
}

// ---- records and reuse ------------------------------------------------------------------------

TEST_F(TextureManagerTest, ReuseSharesRecordsByExactNameAndFolder)
{
    Picture("stone.tga", 4, 4, Gradient(4, 4));
    TTextureHandle first = textures.Load("stone.tga", "Data/Textures/", true);
    gpu::Texture* loaded = textures.Texture(first.index);
    ASSERT_NE(loaded, nullptr);
    // The handle holds the name and folder as given.
    EXPECT_STREQ(first.name, "stone.tga");
    EXPECT_STREQ(first.folder, "Data/Textures/");

    struct Case {
        const char* name;
        const char* folder;
        bool reuse;
        bool sameRecord;
    };
    // Only reuse with the exact same name and folder returns the first record. Without reuse, or
    // with a different case in name or folder, a new record is appended at the end.
    const Case cases[] = {
        {"stone.tga", "Data/Textures/", true, true},
        {"stone.tga", "Data/Textures/", false, false},
        // The table compares case-sensitively although the disk finds the file either way.
        {"Stone.tga", "Data/Textures/", true, false},
        {"stone.tga", "data/textures/", true, false},
    };
    for (const Case& c : cases) {
        int before = textures.RecordCount();
        TTextureHandle handle = textures.Load(c.name, c.folder, c.reuse);
        SCOPED_TRACE(std::string(c.name) + " in " + c.folder + (c.reuse ? " with reuse" : " without reuse"));
        if (c.sameRecord) {
            EXPECT_EQ(handle.index, first.index);
            EXPECT_EQ(textures.Texture(handle.index), loaded) << "loaded once";
            EXPECT_EQ(textures.RecordCount(), before);
        } else {
            // A new record takes index RecordCount() as it was before the call, and loads the file
            // again.
            EXPECT_EQ(handle.index, before);
            EXPECT_TRUE(textures.Record(handle.index)->loaded);
        }
    }
}

TEST_F(TextureManagerTest, EmptyNamesGiveEmptyHandles)
{
    // An empty name and "none" both give index -1 with the name "none" and create no record.
    for (const char* name : {"", "none"}) {
        TTextureHandle handle = textures.Load(name, "Data/Textures/", true);
        EXPECT_EQ(handle.index, -1);
        EXPECT_STREQ(handle.name, "none");
    }
    EXPECT_EQ(textures.RecordCount(), 0);
}

TEST_F(TextureManagerTest, MissingFileKeepsAnUnloadedRecordThatBindsNothingAndLoadsLater)
{
    // The file does not exist yet: record 0 is still made, left unloaded, and the failure is
    // logged.
    TTextureHandle missing = textures.Load("later.tga", "Data/Textures/", true);
    ASSERT_EQ(missing.index, 0);
    EXPECT_FALSE(textures.Record(0)->loaded);
    EXPECT_NE(LogText().find("Texture later.tga not loaded\n"), std::string::npos) << LogText();

    Picture("red.tga", 2, 2, std::vector<uint32_t>(4, 0xFFFF0000));
    TTextureHandle red = textures.Load("red.tga", "Data/Textures/", true);
    // Red is bound first so the stage holds a texture, which shows that binding the unloaded
    // record or -1 clears it instead of leaving it unchanged.
    textures.Bind(0, red.index);
    textures.Bind(0, missing.index);
    EXPECT_EQ(Device().GetTexture(0), nullptr) << "an unloaded record leaves the stage empty";
    textures.Bind(0, red.index);
    textures.Bind(0, -1);
    EXPECT_EQ(Device().GetTexture(0), nullptr);

    // Asked for again with reuse, the record loads into the same index once the file exists.
    Picture("later.tga", 2, 2, std::vector<uint32_t>(4, 0xFF00FF00));
    // With reuse, the unloaded record is found by name and folder and loaded in place once the
    // file exists.
    TTextureHandle found = textures.Load("later.tga", "Data/Textures/", true);
    EXPECT_EQ(found.index, missing.index);
    EXPECT_TRUE(textures.Record(found.index)->loaded);
}

TEST_F(TextureManagerTest, DamagedFilesAreLoggedAndLeftUnloaded)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A valid 16 x 16 DDS cut to half its size, so the header is there but the pixel data is
    // short.
    std::vector<uint8_t> cut = WriteDds([] {
        TTextureImage image;
        image.Allocate(gpu::TextureType::Texture2D, D3DFMT_A8R8G8B8, 16, 16, 1, 1);
        return image;
    }());
    // The halved file is what the short.dds case writes.
    cut.resize(cut.size() / 2);
    const Case cases[] = {
        {"noise.jpg", "\xFF\xD8\xFF garbage"},
        {"short.dds", std::string(cut.begin(), cut.end())},
        {"empty.png", ""},
        {"text.bmp", "BM this is no bitmap"},
    };
    for (const Case& c : cases) {
        WriteFile(std::string("Data/Textures/") + c.name, c.bytes);
        TTextureHandle handle = textures.Load(c.name, "Data/Textures/", true);
        // A damaged file still gets a record, which is left unloaded and logged by name.
        EXPECT_GE(handle.index, 0) << c.name;
        EXPECT_FALSE(textures.Record(handle.index)->loaded) << c.name;
        EXPECT_NE(LogText().find(std::string("Texture ") + c.name + " not loaded"), std::string::npos) << c.name;
    }
    // The truncated DDS is also logged with its own reason.
    EXPECT_NE(LogText().find("Texture short.dds: DDS data cut short"), std::string::npos) << LogText();
}

TEST_F(TextureManagerTest, ImageTooLargeForTheDeviceGetsASmallSixteenBitStandIn)
{
    // A limit of 2048 against a 4096 x 4096 picture.
    textures.LimitTextureSize(2048);
    Picture("huge.jpg", 4096, 4096, std::vector<uint32_t>(4096u * 4096u, 0xFF80C040), false);
    TTextureHandle handle = textures.Load("huge.jpg", "Data/Textures/", true);
    gpu::Texture* texture = textures.Texture(handle.index);
    ASSERT_NE(texture, nullptr);
    // The picture is replaced by a 256 x 256 texture in A1R5G5B5, the same format FallbackFormat
    // reports.
    EXPECT_EQ(texture->Desc().width, 256);
    EXPECT_EQ(texture->Desc().height, 256);
    EXPECT_EQ(texture->Desc().format, D3DFMT_A1R5G5B5);
    EXPECT_EQ(textures.FallbackFormat(), D3DFMT_A1R5G5B5);
    // A tolerance of 8 covers both the 5-bit channels and JPEG's changes.
    gpu::Image image = Level(handle.index);
    // 0x80C040 in five bits per channel, give or take what JPEG does to it.
    rendertest::ExpectPixel(image, 128, 128, 0xFF84BD42, 8, "the stand-in shows the picture");
}

// ---- animated lists ---------------------------------------------------------------------------

TEST_F(TextureManagerTest, AnimatedListShowsEachFrameForItsDurationAndWraps)
{
    Picture("f0.tga", 2, 2, std::vector<uint32_t>(4, 0xFFFF0000));
    Picture("f1.tga", 2, 2, std::vector<uint32_t>(4, 0xFF00FF00));
    Picture("f2.tga", 2, 2, std::vector<uint32_t>(4, 0xFF0000FF));
    // Frames of 0.1, 0.1 and 0.2 seconds make a 0.4 s cycle, with windows [0, 0.1), [0.1, 0.2) and
    // [0.2, 0.4). The lines end in CRLF.
    WriteFile("Data/Textures/anim.ifl", "f0.tga 0.1\r\nf1.tga 0.1\r\nf2.tga 0.2\r\n");
    TTextureHandle list = textures.Load("anim.ifl", "Data/Textures/", true);
    const TTextureRecord* record = textures.Record(list.index);
    ASSERT_TRUE(record->loaded);
    EXPECT_EQ(record->kind, kKindAnimatedList);
    ASSERT_EQ(record->frames.size(), 3u);

    struct Step {
        float seconds;
        int frame;
        uint32_t colour;
    };
    // Steps are added to a running clock: 0, 0.05, 0.15, 0.25 and 0.45. At 0.15 the clock is in
    // the second window, so frame 1 shows.
    const Step steps[] = {
        {0.0f, 0, 0xFFFF0000},
        {0.05f, 0, 0xFFFF0000},
        {0.1f, 1, 0xFF00FF00},
        // clock 0.25 lies in the third frame's window [0.2, 0.4)
        {0.1f, 2, 0xFF0000FF},
        // clock 0.45 passes the 0.4 s cycle and starts over at 0.05
        {0.2f, 0, 0xFFFF0000},
    };
    float clock = 0.0f;
    for (const Step& step : steps) {
        // Update advances the list's clock; Bind then puts the current frame's texture on the
        // stage, and the drawn pixel shows which frame it was.
        textures.Update(step.seconds);
        clock += step.seconds;
        SCOPED_TRACE("after " + std::to_string(clock) + " s");
        EXPECT_EQ(textures.CurrentFrame(list.index), step.frame);
        textures.Bind(0, list.index);
        DrawStageZero();
        rendertest::ExpectPixel(ReadBackBuffer(), 400, 300, step.colour, 0, "bound frame");
    }
}

TEST_F(TextureManagerTest, ListsShareFramesAndRefuseListsInsideThemselves)
{
    Picture("shared.tga", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    Picture("own.tga", 2, 2, std::vector<uint32_t>(4, 0xFF000000));
    WriteFile("Data/Textures/a.ifl", "shared.tga 0.1\nown.tga 0.1\n");
    // b names a shared frame, a file that does not exist and itself.
    WriteFile("Data/Textures/b.ifl", "shared.tga 0.5\nself.ifl 1\nb.ifl 1\n");
    TTextureHandle a = textures.Load("a.ifl", "Data/Textures/", true);
    TTextureHandle b = textures.Load("b.ifl", "Data/Textures/", true);
    ASSERT_TRUE(textures.Record(a.index)->loaded);
    ASSERT_TRUE(textures.Record(b.index)->loaded);
    // Both lists point their shared.tga frame at one texture record rather than loading it twice.
    EXPECT_EQ(textures.Record(a.index)->frames[0].texture.index, textures.Record(b.index)->frames[0].texture.index);
    // Neither list entry in b is kept, leaving only shared.tga.
    EXPECT_EQ(textures.Record(b.index)->frames.size(), 1u);
    EXPECT_NE(LogText().find("Texture b.ifl: frame b.ifl is itself a list and is left out"), std::string::npos);
}

// ---- created resources ---------------------------------------------------------------------

TEST_F(TextureManagerTest, CreateReusesByKindAndSize)
{
    // Created resources have no file, so their handles carry the name "none".
    TTextureHandle target = textures.Create(64, 32, kKindRenderTarget, D3DFMT_A8R8G8B8, false);
    TTextureHandle depth = textures.Create(128, 128, kKindDepthSurface, D3DFMT_D16, false);
    ASSERT_TRUE(textures.Record(target.index)->loaded);
    ASSERT_TRUE(textures.Record(depth.index)->loaded);
    EXPECT_STREQ(target.name, "none");

    struct Case {
        int width, height, kind;
        int expected;  // index, or -1 for a new record
    };
    // A render target is reused only with the same kind and size. A depth surface is reused for an
    // equal or smaller request, 100 x 50 inside 128 x 128, but not for 256 x 128.
    const Case cases[] = {
        {64, 32, kKindRenderTarget, target.index},
        {64, 64, kKindRenderTarget, -1},
        {64, 32, kKindTexture, -1},
        {100, 50, kKindDepthSurface, depth.index},
        {128, 128, kKindDepthSurface, depth.index},
        {256, 128, kKindDepthSurface, -1},
    };
    for (const Case& c : cases) {
        int before = textures.RecordCount();
        TTextureHandle handle = textures.Create(c.width, c.height, c.kind, D3DFMT_A8R8G8B8, true);
        // -1 in the table stands for a new record at index RecordCount() before the call.
        EXPECT_EQ(handle.index, c.expected >= 0 ? c.expected : before)
            << c.width << " x " << c.height << " kind " << c.kind;
    }
    // The volume texture kind is refused: no record and index -1.
    EXPECT_EQ(textures.Create(8, 8, kKindVolumeTexture, D3DFMT_A8R8G8B8, false).index, -1);
}

TEST_F(TextureManagerTest, DynamicTextureLocksCopiesAndStretches)
{
    TTextureHandle dynamic = textures.Create(4, 4, kKindTexture, D3DFMT_A8R8G8B8, false);
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(textures.Lock(dynamic.index, 0, pitch));
    ASSERT_NE(bits, nullptr);
    // 4 pixels of 4 bytes each give a 16-byte row pitch.
    ASSERT_EQ(pitch, 16);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The top two rows are green and the bottom two blue, matching the expected picture in
            // which pixels 8 to 15 are blue.
            uint32_t colour = y < 2 ? 0xFF00FF00 : 0xFF0000FF;
            std::memcpy(bits + y * pitch + x * 4, &colour, 4);
        }
    }
    textures.Unlock(dynamic.index, 0);
    ExpectSameImage(
        Level(dynamic.index),
        [] {
            std::vector<uint32_t> p(16, 0xFF00FF00);
            std::fill(p.begin() + 8, p.end(), 0xFF0000FF);
            return p;
        }(),
        0, "locked contents");

    // Only 2D textures and render targets lock; a stretch copy doubles the picture.
    TTextureHandle cube = textures.Create(4, 4, kKindCubeTexture, D3DFMT_A8R8G8B8, false);
    ASSERT_TRUE(textures.Record(cube.index)->loaded);
    // The cube was created, but locking it gives null.
    EXPECT_EQ(textures.Lock(cube.index, 0, pitch), nullptr);
    TTextureHandle big = textures.Create(8, 8, kKindRenderTarget, D3DFMT_A8R8G8B8, false);
    // The 4 x 4 texture is stretched into 8 x 8: row 1 comes from source row 0 (green) and row 6
    // from source row 3 (blue).
    textures.Copy(dynamic.index, big.index);
    gpu::Image copied = Level(big.index);
    rendertest::ExpectPixel(copied, 4, 1, 0xFF00FF00, 0, "top half");
    rendertest::ExpectPixel(copied, 4, 6, 0xFF0000FF, 0, "bottom half");

    g_VideoDevice.Clear(D3DCLEAR_TARGET, 0xFF123456);
    // Copies the frame just cleared into the target.
    textures.CopyBackBuffer(big.index);
    rendertest::ExpectPixel(Level(big.index), 3, 3, 0xFF123456, 0, "the frame copied");
}

TEST_F(TextureManagerTest, RenderTargetStackHoldsFiveAndRestoresInOrder)
{
    TTextureHandle first = textures.Create(16, 16, kKindRenderTarget, D3DFMT_A8R8G8B8, false);
    TTextureHandle second = textures.Create(16, 16, kKindRenderTarget, D3DFMT_A8R8G8B8, false);
    TTextureHandle depth = textures.Create(16, 16, kKindDepthSurface, D3DFMT_D16, false);

    // Each push saves the current target before SetRenderTarget replaces it, so every pop restores
    // the one before.
    ASSERT_TRUE(textures.PushRenderTarget());
    textures.SetRenderTarget(first.index, depth.index);
    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000);
    ASSERT_TRUE(textures.PushRenderTarget());
    textures.SetRenderTarget(second.index, depth.index);
    g_VideoDevice.Clear(D3DCLEAR_TARGET, 0xFF00FF00);
    int x, y, w, h;
    g_VideoDevice.GetViewport(x, y, w, h);
    // The viewport follows the 16 x 16 target, not the 800 x 600 frame.
    EXPECT_EQ(w, 16) << "a new target sets the viewport to its size";

    textures.PopRenderTarget();  // back to `first`
    g_VideoDevice.Clear(D3DCLEAR_TARGET, 0xFF0000FF);
    textures.PopRenderTarget();  // back to the frame
    g_VideoDevice.Clear(D3DCLEAR_TARGET, 0xFFFFFFFF);
    // A pop with nothing saved leaves the frame as the target.
    textures.PopRenderTarget();  // empty: nothing happens

    rendertest::ExpectPixel(Level(first.index), 8, 8, 0xFF0000FF, 0, "first target");
    rendertest::ExpectPixel(Level(second.index), 8, 8, 0xFF00FF00, 0, "second target");
    rendertest::ExpectPixel(ReadBackBuffer(), 400, 300, 0xFFFFFFFF, 0, "the frame");

    // The stack holds five entries: the sixth push fails, logs, and leaves the depth at 5.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(textures.PushRenderTarget()) << i;
    }
    EXPECT_FALSE(textures.PushRenderTarget());
    EXPECT_EQ(textures.RenderTargetDepth(), 5);
    EXPECT_NE(LogText().find("Render target stack is full"), std::string::npos);
    for (int i = 0; i < 5; ++i) {
        textures.PopRenderTarget();
    }
    EXPECT_EQ(textures.RenderTargetDepth(), 0);
}

TEST_F(TextureManagerTest, DeviceResetRecreatesCreatedResourcesAndLeavesFilesAlone)
{
    Picture("kept.tga", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    TTextureHandle file = textures.Load("kept.tga", "Data/Textures/", true);
    TTextureHandle target = textures.Create(96, 48, kKindRenderTarget, D3DFMT_A8R8G8B8, false);
    TTextureHandle depth = textures.Create(96, 48, kKindDepthSurface, D3DFMT_D16, false);
    TTextureHandle cubeTarget = textures.Create(32, 32, kKindCubeRenderTarget, D3DFMT_A8R8G8B8, false);
    gpu::Texture* fileTexture = textures.Texture(file.index);
    const uint32_t targetGeneration = textures.Record(target.index)->generation;

    // Losing the device releases created resources, leaving their records unloaded, while textures
    // loaded from files stay loaded.
    textures.OnDeviceLost();
    EXPECT_TRUE(textures.Record(file.index)->loaded);
    EXPECT_FALSE(textures.Record(target.index)->loaded);
    EXPECT_FALSE(textures.Record(depth.index)->loaded);
    EXPECT_FALSE(textures.Record(cubeTarget.index)->loaded);

    // The reset recreates every created resource at its recorded size and kind, including the
    // depth surface and the cube target.
    textures.OnDeviceReset();
    EXPECT_EQ(textures.Texture(file.index), fileTexture) << "file textures are never released";
    ASSERT_TRUE(textures.Record(target.index)->loaded);
    EXPECT_EQ(textures.Texture(target.index)->Desc().width, 96);
    EXPECT_EQ(textures.Texture(target.index)->Desc().height, 48);
    EXPECT_TRUE(textures.Texture(target.index)->Desc().renderTarget);
    // The generation changes because the recreated target's contents are gone, so code that drew
    // into it can tell it must draw again.
    EXPECT_NE(textures.Record(target.index)->generation, targetGeneration)
        << "what was drawn into the target is gone, and its owner can tell";
    ASSERT_NE(textures.Surface(depth.index, 0), nullptr);
    EXPECT_EQ(textures.Surface(depth.index, 0)->Width(), 96);
    EXPECT_TRUE(textures.Record(cubeTarget.index)->loaded);
}

// ---- saving, the desktop and the archive --------------------------------------------------------

TEST_F(TextureManagerTest, SavedTexturesLoadBackAsTheSamePixels)
{
    std::vector<uint32_t> picture = Gradient(16, 8, 0x7F);
    Picture("saved.tga", 16, 8, picture);
    TTextureHandle source = textures.Load("saved.tga", "Data/Textures/", true);
    // Save does not create folders: it fails until out exists.
    ASSERT_TRUE(textures.Save(source.index, "out/saved.dds") == false) << "no folder: the save fails";
    std::filesystem::create_directories("out");
    ASSERT_TRUE(textures.Save(source.index, "out/saved.dds"));
    TTextureHandle back = textures.Load("saved.dds", "out/", true);
    ASSERT_NE(textures.Texture(back.index), nullptr);
    // A 16 x 8 picture saved as DDS reloads with 5 levels, 16 wide down to 1.
    EXPECT_EQ(textures.Texture(back.index)->Desc().levels, 5);
    ExpectSameImage(Level(back.index), picture, 0, "reloaded");

    std::string cubePath = FixturePath("dds/ambientMap_cube.dds");
    if (!cubePath.empty()) {
        std::vector<uint8_t> bytes = resourcetest::ReadBytes(cubePath);
        // A cube saved and loaded again is still a cube, with every face equal to the original's.
        TTextureHandle cube = textures.LoadFromMemory(bytes, "cube.dds", "", true);
        ASSERT_TRUE(textures.Save(cube.index, "out/cube.dds"));
        TTextureHandle again = textures.Load("cube.dds", "out/", true);
        EXPECT_EQ(textures.Record(again.index)->kind, kKindCubeTexture);
        for (int face = 0; face < 6; ++face) {
            ExpectSameImage(Level(again.index, face), Level(cube.index, face).pixels, 0,
                            "face " + std::to_string(face));
        }
    }
}

TEST_F(TextureManagerTest, DesktopPictureBecomesTheTextureNamedScreen)
{
    // Two 4 x 4 blocks of colours that block compression keeps exactly.
    std::vector<uint32_t> desktop(8 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The snapshot's alpha is 0, yet the texture reads back opaque, as the checks below
            // expect.
            desktop[size_t(y * 8 + x)] = x < 4 ? 0x00FF0000 : 0x000000FF;
        }
    }
    textures.SetDesktopSnapshot(8, 4, desktop);
    // The capture becomes a texture named Screen with an empty folder.
    TTextureHandle screen = textures.CaptureDesktop();
    EXPECT_STREQ(screen.name, "Screen");
    EXPECT_STREQ(screen.folder, "");
    gpu::Image image = Level(screen.index);
    ASSERT_EQ(image.width, 8);
    rendertest::ExpectPixel(image, 1, 1, 0xFFFF0000, 0, "left");
    rendertest::ExpectPixel(image, 6, 2, 0xFF0000FF, 0, "right");
}

TEST_F(TextureManagerTest, ArchiveModeReadsImagesAndListsFromTheArchive)
{
    std::vector<uint8_t> archive;
    // The archive is built in memory and written below the test folder.
    CRarWriter writer(MemorySink(archive));
    std::filesystem::create_directories("pack");
    // Written to disk first only to obtain the TGA bytes for the archive.
    ASSERT_TRUE(WritePicture("pack/green.tga", 2, 2, std::vector<uint32_t>(4, 0xFF00FF00)));
    std::vector<uint8_t> tga = resourcetest::ReadBytes("pack/green.tga");
    std::string list = "green.tga 1.0\r\n";
    // Names inside the archive use backslashes, while Load is given Data/Textures/ with forward
    // slashes, and the lookup still finds them.
    ASSERT_TRUE(writer.AddFile("Data\\Textures\\green.tga", tga.data(), tga.size(), 0));
    ASSERT_TRUE(
        writer.AddFile("Data\\Textures\\loop.ifl", reinterpret_cast<const uint8_t*>(list.data()), list.size(), 0));
    WriteFile("Data.rar", archive);
    // The archive file setting is global and is cleared again in TearDown.
    SetArchiveResourceFile(Folder() + "/Data.rar");
    textures.SetUseArchive(true);

    TTextureHandle green = textures.Load("green.tga", "Data/Textures/", true);
    ASSERT_TRUE(textures.Record(green.index)->loaded) << LogText();
    rendertest::ExpectPixel(Level(green.index), 0, 0, 0xFF00FF00, 0, "from the archive");
    TTextureHandle loop = textures.Load("loop.ifl", "Data/Textures/", true);
    ASSERT_TRUE(textures.Record(loop.index)->loaded);
    // The list's frame is found in the archive too, and reuses the green record already loaded.
    EXPECT_EQ(textures.Record(loop.index)->frames[0].texture.index, green.index);
    TTextureHandle absent = textures.Load("absent.tga", "Data/Textures/", true);
    // A name absent from the archive gives an unloaded record and a log line, as a missing file
    // does.
    EXPECT_FALSE(textures.Record(absent.index)->loaded);
    EXPECT_NE(LogText().find("Texture absent.tga not loaded"), std::string::npos);
}

}  // namespace
