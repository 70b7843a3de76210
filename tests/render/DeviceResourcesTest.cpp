// Resources: texture data in Direct3D's byte layouts through LockRect and back, mip chains and
// mip sampling, lifetimes (textures released while bound, surfaces keeping their texture,
// resources outliving the device), and the system adapter description.

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DeviceTestSupport.h"
#include "platform/gpu/Adapter.h"

namespace rendertest {
namespace {

using gpu::TextureType;

// Widens an n-bit channel to 0..255 by value * 255 / (2^bits - 1), rounded. For a 5-bit channel,
// 31 gives 255, 16 gives 131.6, so 132, and 0 stays 0.
uint32_t Expand(int value, int bits)
{
    int levels = (1 << bits) - 1;
    return uint32_t(std::lround(value * 255.0 / levels));
}

// Adds a Create helper to the shared device fixture, for textures of any format, level count, type
// and depth.
class DeviceResourcesTest : public DeviceTest {
protected:
    // A failed creation is recorded as a non-fatal expectation and the returned Ref then wraps
    // null, so callers check it with ASSERT_NE before use. Passing levels 0 asks for the whole mip
    // chain.
    Ref<gpu::Texture> Create(int width, int height, D3DFORMAT format, int levels = 1,
                             TextureType type = TextureType::Texture2D, int depth = 1)
    {
        gpu::TextureDesc desc;
        desc.type = type;
        desc.width = width;
        desc.height = height;
        desc.depth = depth;
        desc.levels = levels;
        desc.format = format;
        gpu::Texture* texture = nullptr;
        EXPECT_EQ(Device().CreateTexture(desc, &texture), D3D_OK);
        return Ref<gpu::Texture>(texture);
    }
};

// Each format's bytes as Direct3D lays them out go in through LockRect, come back unchanged
// through a reading lock, and sample as the colours Direct3D gives them.
TEST_F(DeviceResourcesTest, LockedBytesRoundTripInDirect3DLayouts)
{
    struct Case {
        const char* name;
        D3DFORMAT format;
        int width, height;
        // For block formats a row means a row of 4x4 blocks. DXT1 at 8x8 has two 8-byte blocks per
        // block row, so 16.
        int pitch;                                    // bytes per row (block row)
        std::function<std::vector<uint8_t>()> bytes;  // the whole level
        std::function<uint32_t(int x, int y)> color;  // what sampling reads
        // Bit (i % 4) decides whether byte i is compared. 0xF compares every byte. 0x7 skips the
        // fourth byte of each X8R8G8B8 texel, which is the X byte in memory order B, G, R, X.
        uint8_t comparedMask;                         // per byte of a 4-byte group: 0 skips X bytes
        int tolerance;
    };
    // Fills with i * 37 + 11, truncated to a byte: 11, 48, 85, ... Because 37 is odd, the first
    // 256 values are all distinct, so no two bytes of these levels (at most 128 bytes) repeat.
    auto pattern = [](size_t size) {
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; ++i) {
            data[i] = uint8_t(i * 37 + 11);
        }
        return data;
    };
    // Reads 16-bit texel `index` as little-endian: the low byte comes first, as Direct3D stores
    // it.
    auto word16 = [](const std::vector<uint8_t>& data, int index) {
        return int(data[size_t(index) * 2]) | (int(data[size_t(index) * 2 + 1]) << 8);
    };
    // Each level is 8x4 texels, so 128 bytes at 4 bytes per texel, 64 at 2 and 32 at 1.
    const std::vector<uint8_t> argb = pattern(8 * 4 * 4);
    const std::vector<uint8_t> rgb565 = pattern(8 * 4 * 2);
    const std::vector<uint8_t> argb1555 = pattern(8 * 4 * 2);
    const std::vector<uint8_t> argb4444 = pattern(8 * 4 * 2);
    const std::vector<uint8_t> l8 = pattern(8 * 4);
    const std::vector<uint8_t> a8l8 = pattern(8 * 4 * 2);
    // DXT1, 8x8: two blocks per row of blocks, red (c0) and blue (c1) with rows of index 0..3.
    std::vector<uint8_t> dxt1;
    // Four identical blocks cover the 8x8 level as 2x2 blocks, so every block's pixel rows repeat
    // with period 4.
    for (int block = 0; block < 4; ++block) {
        const uint8_t b[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
        dxt1.insert(dxt1.end(), b, b + 8);
    }
    // Expected colour for pixel row y % 4. Rows 2 and 3 are the two-thirds/one-third blends, for
    // example 0xAA = 170 = 2/3 of 255 and 0x55 = 85. Their rounding is why DXT1 gets tolerance 1.
    const uint32_t dxtRows[4] = {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA};
    const Case cases[] = {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, 8, 4, 32, [&] { return argb; },
         [&](int x, int y) {
             // Copying the four bytes B, G, R, A into a uint32 on a little-endian host gives
             // 0xAARRGGBB directly.
             uint32_t v;
             std::memcpy(&v, &argb[size_t(y * 8 + x) * 4], 4);
             return v;
         },
         0xF, 0},
        {"X8R8G8B8", D3DFMT_X8R8G8B8, 8, 4, 32, [&] { return argb; },
         [&](int x, int y) {
             uint32_t v;
             std::memcpy(&v, &argb[size_t(y * 8 + x) * 4], 4);
             // The stored X byte is ignored when sampling, so alpha reads as opaque whatever was
             // written there.
             return v | 0xFF000000;
         },
         0x7, 0},
        {"R5G6B5", D3DFMT_R5G6B5, 8, 4, 16, [&] { return rgb565; },
         [&](int x, int y) {
             // Red is taken from bits 15-11, green from bits 10-5 and blue from bits 4-0, each
             // widened by Expand. 0xF800, for example, gives pure red 255.
             int w = word16(rgb565, y * 8 + x);
             return D3DColorArgb(0xFF, Expand(w >> 11, 5), Expand((w >> 5) & 63, 6), Expand(w & 31, 5));
         },
         0xF, 0},
        {"A1R5G5B5", D3DFMT_A1R5G5B5, 8, 4, 16, [&] { return argb1555; },
         [&](int x, int y) {
             int w = word16(argb1555, y * 8 + x);
             // The single top bit selects alpha 0 or 255. Each 5-bit colour field is widened
             // separately.
             return D3DColorArgb((w >> 15) ? 0xFF : 0, Expand((w >> 10) & 31, 5), Expand((w >> 5) & 31, 5),
                                 Expand(w & 31, 5));
         },
         0xF, 0},
        {"A4R4G4B4", D3DFMT_A4R4G4B4, 8, 4, 16, [&] { return argb4444; },
         [&](int x, int y) {
             int w = word16(argb4444, y * 8 + x);
             // Multiplying a 4-bit value by 17 equals Expand(v, 4), since 255 / 15 = 17, so 15
             // maps exactly to 255.
             return D3DColorArgb(uint32_t(w >> 12) * 17, uint32_t((w >> 8) & 15) * 17, uint32_t((w >> 4) & 15) * 17,
                                 uint32_t(w & 15) * 17);
         },
         0xF, 0},
        {"L8", D3DFMT_L8, 8, 4, 8, [&] { return l8; },
         [&](int x, int y) {
             // Luminance is copied into red, green and blue, with opaque alpha.
             uint32_t l = l8[size_t(y * 8 + x)];
             return D3DColorArgb(0xFF, l, l, l);
         },
         0xF, 0},
        {"A8", D3DFMT_A8, 8, 4, 8, [&] { return l8; },
         [&](int x, int y) { return D3DColorArgb(l8[size_t(y * 8 + x)], 0, 0, 0); }, 0xF, 0},
        {"A8L8", D3DFMT_A8L8, 8, 4, 16, [&] { return a8l8; },
         [&](int x, int y) {
             // The low byte of each pair is luminance and the high byte is alpha.
             uint32_t l = a8l8[size_t(y * 8 + x) * 2], a = a8l8[size_t(y * 8 + x) * 2 + 1];
             return D3DColorArgb(a, l, l, l);
         },
         0xF, 0},
        {"DXT1", D3DFMT_DXT1, 8, 8, 16, [&] { return dxt1; }, [&](int, int y) { return dxtRows[y % 4]; }, 0xF, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = Create(c.width, c.height, c.format);
        ASSERT_NE(texture, nullptr);
        std::vector<uint8_t> bytes = c.bytes();
        gpu::LockedRect locked;
        // The lock made with true is the one the bytes are written through. The reported pitch
        // must match Direct3D's layout, because the memcpy below assumes tightly packed rows.
        ASSERT_EQ(texture->LockRect(0, locked, true), D3D_OK);
        EXPECT_EQ(locked.pitch, c.pitch);
        // A level that is already locked cannot be locked a second time.
        EXPECT_EQ(texture->LockRect(0, locked, true), D3DERR_INVALIDCALL) << "already locked";
        std::memcpy(locked.bits, bytes.data(), bytes.size());
        // Unlocking a level that is not locked fails and leaves level 0 still locked, so the next
        // unlock must succeed.
        EXPECT_EQ(texture->UnlockRect(1), D3DERR_INVALIDCALL) << "another level";
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

        // Locking with false reads the stored level back, so this checks that upload and download
        // are exact inverses for the compared bytes.
        ASSERT_EQ(texture->LockRect(0, locked, false), D3D_OK);
        const auto* back = static_cast<const uint8_t*>(locked.bits);
        int differing = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Only bytes whose mask bit is set count. For 16-bit and 8-bit formats the mask is
            // 0xF, so every byte is compared.
            if (((c.comparedMask >> (i % 4)) & 1) && back[i] != bytes[i]) {
                ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << "bytes changed on the way through GL";
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

        // Reading level 0 through its surface shows what the device samples, compared within the
        // case's tolerance.
        Ref<gpu::Surface> surface(texture->GetSurfaceLevel(0));
        gpu::Image image;
        ASSERT_TRUE(Device().ReadSurface(surface.get(), image));
        ExpectImage(image, c.color, c.tolerance, c.name);
    }
}

// Compressed textures kept decoded (as on CPU rasterisers) must draw exactly what the driver
// draws from the blocks: point and filtered magnification, trilinear minification, colour and
// alpha; and a reading lock still hands out the blocks.
TEST_F(DeviceResourcesTest, CompressedTexturesDrawTheSameWhenKeptDecoded)
{
    // Blocks from a fixed sequence: both orders of the end points (DXT1's transparent mode, DXT5's
    // six-step alpha) turn up many times.
    uint32_t seed = 12345;
    // A linear congruential step with a fixed seed makes the same blocks on every run. The top
    // byte is used because the low bits of such a sequence repeat with short periods.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return uint8_t(seed >> 24);
    };
    struct Way {
        const char* name;
        bool linear;
        // 64 magnifies 32 texels by exactly 2. 61 is not a whole multiple, so filtered sample
        // points fall between texel centres. 13 minifies, so trilinear filtering blends two mip
        // levels.
        float size;  // drawn size of the 32 x 32 texture, in pixels
    };
    const Way ways[] = {
        {"point, magnified", false, 64.0f}, {"linear, magnified", true, 61.0f}, {"trilinear, minified", true, 13.0f}};
    // The device-wide setting is saved here and restored at the end, so later tests see it
    // unchanged.
    const bool keptDecoded = Device().CompressedTexturesKeptDecoded();
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        std::vector<std::vector<uint8_t>> levels;
        Ref<gpu::Texture> textures[2];
        for (int decoded = 0; decoded < 2; ++decoded) {
            // The mode is switched before each Create, so texture 0 is made with the setting off
            // and texture 1 with it on.
            Device().KeepCompressedTexturesDecoded(decoded == 1);
            textures[decoded] = Create(32, 32, format, 0);
            ASSERT_NE(textures[decoded], nullptr);
            for (int level = 0; level < textures[decoded]->Desc().levels; ++level) {
                gpu::LockedRect locked;
                ASSERT_EQ(textures[decoded]->LockRect(level, locked, true), D3D_OK);
                // Bytes per level = pitch times block rows, with the height rounded up to whole
                // blocks. A 32x32 DXT1 level is 64 bytes per row times 8 rows, 512 bytes. The 1x1
                // level still takes one block row.
                const size_t size = size_t(locked.pitch) * size_t((textures[decoded]->LevelHeight(level) + 3) / 4);
                // Random blocks are generated only on the first pass and reused on the second, so
                // both textures hold identical data.
                if (decoded == 0) {
                    levels.emplace_back(size);
                    for (uint8_t& byte : levels.back()) {
                        byte = next();
                    }
                }
                std::memcpy(locked.bits, levels[size_t(level)].data(), size);
                ASSERT_EQ(textures[decoded]->UnlockRect(level), D3D_OK);
            }
        }
        // Even in decoded mode, a reading lock must return the compressed blocks exactly as
        // written, checked here on level 1.
        Device().KeepCompressedTexturesDecoded(true);
        gpu::LockedRect locked;
        ASSERT_EQ(textures[1]->LockRect(1, locked, false), D3D_OK);
        EXPECT_EQ(std::memcmp(locked.bits, levels[1].data(), levels[1].size()), 0) << "the blocks come back";
        ASSERT_EQ(textures[1]->UnlockRect(1), D3D_OK);

        for (const Way& way : ways) {
            for (bool alpha : {false, true}) {
                std::string label = std::string(format == D3DFMT_DXT1   ? "DXT1"
                                                : format == D3DFMT_DXT3 ? "DXT3"
                                                                        : "DXT5") +
                                    ", " + way.name + (alpha ? ", alpha" : ", colour");
                SCOPED_TRACE(label);
                gpu::Image pictures[2];
                for (int decoded = 0; decoded < 2; ++decoded) {
                    Device().Clear(D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
                    Device().SetTexture(0, textures[decoded].get());
                    const DWORD filter = way.linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
                    Device().SetSamplerState(0, D3DSAMP_MINFILTER, filter);
                    Device().SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
                    Device().SetSamplerState(0, D3DSAMP_MIPFILTER, way.linear ? D3DTEXF_LINEAR : D3DTEXF_NONE);
                    Device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
                    // With ALPHAREPLICATE the texture's alpha is copied into red, green and blue,
                    // so a colour readback compares alpha too.
                    Device().SetTextureStageState(0, D3DTSS_COLORARG1,
                                                  D3DTA_TEXTURE | (alpha ? D3DTA_ALPHAREPLICATE : 0));
                    DrawScreenQuad(0.0f, 0.0f, way.size, way.size, 0xFFFFFFFF);
                    pictures[decoded] = ReadBack();
                }
                // Unbinding after each pair keeps the last texture from staying bound into the
                // next format's loop.
                Device().SetTexture(0, nullptr);
                // The decoded texture's picture must match the driver's pixel for pixel, with
                // tolerance 0.
                ExpectImage(
                    pictures[1], [&](int x, int y) { return pictures[0].At(x, y); }, 0, label);
            }
        }
    }
    // Restores the mode saved at the start.
    Device().KeepCompressedTexturesDecoded(keptDecoded);
}

TEST_F(DeviceResourcesTest, UnsupportedFormatsAndBadRequests)
{
    // DXT2 and DXT4 must be reported unsupported. Creating one returns NOTAVAILABLE and leaves the
    // out pointer null.
    for (D3DFORMAT format : {D3DFMT_DXT2, D3DFMT_DXT4}) {
        EXPECT_FALSE(Device().SupportsTextureFormat(format));
        gpu::TextureDesc desc;
        desc.width = desc.height = 8;
        desc.format = format;
        gpu::Texture* texture = nullptr;
        EXPECT_EQ(Device().CreateTexture(desc, &texture), D3DERR_NOTAVAILABLE);
        EXPECT_EQ(texture, nullptr);
    }
    EXPECT_TRUE(Device().SupportsTextureFormat(D3DFMT_DXT1));
    EXPECT_TRUE(Device().SupportsTextureFormat(D3DFMT_A16B16G16R16F));
    gpu::TextureDesc desc;
    desc.width = desc.height = 8;
    desc.format = D3DFMT_L8;
    desc.renderTarget = true;
    gpu::Texture* texture = nullptr;
    // L8 is a valid texture format but not a valid render-target format, so this fails with
    // NOTAVAILABLE rather than INVALIDCALL.
    EXPECT_EQ(Device().CreateTexture(desc, &texture), D3DERR_NOTAVAILABLE) << "L8 is no render-target format";
    desc.format = D3DFMT_A8R8G8B8;
    desc.renderTarget = false;
    // A zero width is an invalid request rather than an unavailable format.
    desc.width = 0;
    EXPECT_EQ(Device().CreateTexture(desc, &texture), D3DERR_INVALIDCALL);
}

// Levels 0 asks for the whole chain; each level locks at its own size.
TEST_F(DeviceResourcesTest, MipChainLevelsAndVolumeSlices)
{
    // A 16x4 chain halves each side until both reach 1, holding a side at 1 once it gets there:
    // 16x4, 8x2, 4x1, 2x1, 1x1, so 5 levels.
    auto texture = Create(16, 4, D3DFMT_A8R8G8B8, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Desc().levels, 5);
    EXPECT_EQ(texture->LevelWidth(2), 4);
    EXPECT_EQ(texture->LevelHeight(2), 1);
    EXPECT_EQ(texture->LevelWidth(4), 1);
    // A level past the chain reports width 0 rather than failing.
    EXPECT_EQ(texture->LevelWidth(5), 0);
    gpu::LockedRect locked;
    ASSERT_EQ(texture->LockRect(2, locked, true), D3D_OK);
    // Level 2 is 4 texels wide at 4 bytes each, so its pitch is 16.
    EXPECT_EQ(locked.pitch, 16);
    ASSERT_EQ(texture->UnlockRect(2), D3D_OK);
    EXPECT_EQ(texture->GetSurfaceLevel(5), nullptr);

    // The volume is 4x4x2: rows of 16 bytes, slices of 4 * 16 = 64 bytes, and 32 texels in all.
    auto volume = Create(4, 4, D3DFMT_A8R8G8B8, 1, TextureType::Volume, 2);
    ASSERT_NE(volume, nullptr);
    ASSERT_EQ(volume->LockRect(0, locked, true), D3D_OK);
    EXPECT_EQ(locked.pitch, 16);
    EXPECT_EQ(locked.slicePitch, 64);
    auto* words = static_cast<uint32_t*>(locked.bits);
    for (int i = 0; i < 32; ++i) {
        // i * 0x010203 gives each texel distinct red, green and blue. At i = 31 it is 0x1F3E5D, so
        // no channel carries into alpha.
        words[i] = 0xFF000000u | uint32_t(i * 0x010203);
    }
    ASSERT_EQ(volume->UnlockRect(0), D3D_OK);
    ASSERT_EQ(volume->LockRect(0, locked, false), D3D_OK);
    words = static_cast<uint32_t*>(locked.bits);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(words[i], 0xFF000000u | uint32_t(i * 0x010203)) << "texel " << i;
    }
    ASSERT_EQ(volume->UnlockRect(0), D3D_OK);
    // Volume textures hand out no 2D surface.
    EXPECT_EQ(volume->GetSurfaceLevel(0), nullptr);
}

// Levels of an 8x8 texture in four colours; a 2x2 quad over the whole texture minifies by 4.
// MIP NONE samples level 0; POINT picks level 2; MAXMIPLEVEL 3 allows nothing finer than 3.
// Mipmaps generated from level 0 carry its colour down the chain.
TEST_F(DeviceResourcesTest, MipFilteringAndGeneratedLevels)
{
    const uint32_t colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    // An 8x8 full chain is 8, 4, 2, 1, so 4 levels, each filled with its own colour.
    auto texture = Create(8, 8, D3DFMT_A8R8G8B8, 0);
    ASSERT_EQ(texture->Desc().levels, 4);
    for (int level = 0; level < 4; ++level) {
        gpu::LockedRect locked;
        ASSERT_EQ(texture->LockRect(level, locked, true), D3D_OK);
        int size = texture->LevelWidth(level);
        for (int y = 0; y < size; ++y) {
            // Rows are stepped by the reported pitch, not by width * 4.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
            std::fill(row, row + size, colors[level]);
        }
        ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
    }
    struct Case {
        const char* name;
        D3DTEXTUREFILTERTYPE mip;
        DWORD maxMipLevel;
        uint32_t expected;
    };
    // 8 texels over 2 pixels is 4 texels per pixel, and log2(4) = 2, so POINT mip filtering
    // selects level 2. MAXMIPLEVEL 3 forbids levels finer than 3, giving level 3.
    const Case cases[] = {
        {"no mipmapping", D3DTEXF_NONE, 0, colors[0]},
        {"nearest level", D3DTEXF_POINT, 0, colors[2]},
        {"most detailed level 3", D3DTEXF_POINT, 3, colors[3]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device().Clear(D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        Device().SetTexture(0, texture.get());
        Device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        Device().SetSamplerState(0, D3DSAMP_MIPFILTER, c.mip);
        Device().SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, c.maxMipLevel);
        // Corners at -0.5 and 1.5 put pixels 0 and 1 exactly on the quad, as in the raster tests.
        DrawScreenQuad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF);
        ExpectPixel(ReadBack(), 0, 0, c.expected, 0, c.name);
    }

    // Regenerates levels 1 onward from level 0, overwriting the colours written above. Level 2
    // (2x2) must then be all red.
    texture->GenerateMipmaps();
    Ref<gpu::Surface> level2(texture->GetSurfaceLevel(2));
    gpu::Image image;
    ASSERT_TRUE(Device().ReadSurface(level2.get(), image));
    EXPECT_EQ(image.width, 2);
    ExpectImage(
        image, [&](int, int) { return colors[0]; }, 0, "generated");
}

// Setting a texture holds no reference; releasing it while set unbinds it, and the stage then
// reads opaque white.
TEST_F(DeviceResourcesTest, TextureReleasedWhileBound)
{
    auto texture = MakeTexture(1, 1, {0xFF102030});
    // Releasing from the Ref leaves raw as the only reference, so its Release below reports the
    // true remaining count.
    gpu::Texture* raw = texture.release();
    Device().SetTexture(0, raw);
    DrawScreenQuad(0, 0, 4, 4, 0xFF808080);
    // The stage modulates the texel by the 0x80 diffuse: 0x10 * 0x80 / 255 = 8.03, giving 0x08.
    // Tolerance 1 allows rounding.
    ExpectPixel(ReadBack(), 1, 1, D3DColorArgb(0xFF, 0x08, 0x10, 0x18), 1, "modulated by the texture");
    // A count of 0 shows that SetTexture added no reference.
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(Device().GetTexture(0), nullptr);
    DrawScreenQuad(0, 0, 4, 4, 0xFF808080);
    // With the binding cleared, the stage's opaque white times 0x808080 leaves the diffuse
    // unchanged.
    ExpectPixel(ReadBack(), 1, 1, 0xFF808080, 0, "white in place of the released texture");
}

// A surface of a texture keeps the texture alive after the caller's texture reference is gone.
TEST_F(DeviceResourcesTest, SurfaceKeepsItsTextureAlive)
{
    gpu::TextureDesc desc;
    desc.width = desc.height = 8;
    desc.format = D3DFMT_X8R8G8B8;
    desc.renderTarget = true;
    gpu::Texture* texture = nullptr;
    ASSERT_EQ(Device().CreateTexture(desc, &texture), D3D_OK);
    Ref<gpu::Surface> surface(texture->GetSurfaceLevel(0));
    // Owner must be the very texture the surface came from.
    EXPECT_EQ(surface->Owner(), texture);
    // A count above 0 after the caller's release shows the surface holds its own reference.
    EXPECT_GT(texture->Release(), 0u) << "the surface still holds it";
    ASSERT_EQ(Device().SetRenderTarget(surface.get()), D3D_OK);
    Device().SetDepthStencilSurface(nullptr);
    Device().Clear(D3DCLEAR_TARGET, 0xFF446688, 1.0f, 0);
    gpu::Image image;
    ASSERT_TRUE(Device().ReadSurface(surface.get(), image));
    ExpectPixel(image, 3, 3, 0xFF446688, 0);
    Ref<gpu::Surface> back(Device().GetBackBuffer());
    // Points rendering back at the back buffer, so the surface is no longer the device's render
    // target.
    ASSERT_EQ(Device().SetRenderTarget(back.get()), D3D_OK);
}

// Everything still held when the device goes away stays safe to use and release.
TEST(DeviceLifetimeTest, ResourcesOutliveTheirDevice)
{
    // Uses its own window and device instead of the fixture's, so the device can be destroyed
    // partway through.
    platform::WindowOptions options;
    options.width = options.height = 16;
    options.visible = false;
    std::string error;
    auto window = platform::Window::Create(options, &error);
    ASSERT_NE(window, nullptr) << error;
    gpu::PresentParameters parameters;
    parameters.backBufferWidth = parameters.backBufferHeight = 16;
    HRESULT result = E_FAIL;
    auto device = gpu::Device::Create(*window, parameters, &result, &error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_EQ(result, D3D_OK);

    gpu::TextureDesc desc;
    desc.width = desc.height = 8;
    desc.renderTarget = true;
    gpu::Texture* texture = nullptr;
    gpu::VertexBuffer* vertices = nullptr;
    gpu::IndexBuffer* indices = nullptr;
    gpu::Query* query = nullptr;
    gpu::Surface* depth = nullptr;
    ASSERT_EQ(device->CreateTexture(desc, &texture), D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(64, kScreenVertexFvf, &vertices), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6, &indices), D3D_OK);
    ASSERT_EQ(device->CreateQuery(&query), D3D_OK);
    ASSERT_EQ(device->CreateDepthStencilSurface(8, 8, D3DFMT_D24S8, &depth), D3D_OK);
    gpu::Surface* level = texture->GetSurfaceLevel(0);
    gpu::Surface* back = device->GetBackBuffer();
    // The render target, texture binding and an open query are all left in place at the moment the
    // device goes away.
    device->SetRenderTarget(level);
    device->SetTexture(0, texture);
    query->Begin();
    // Destroys the device while every resource above still holds a reference.
    device.reset();

    gpu::LockedRect locked;
    // Without the device, a texture lock is refused and query data is refused. The vertex buffer
    // still locks, and the back buffer still reports its width.
    EXPECT_EQ(texture->LockRect(0, locked, true), D3DERR_INVALIDCALL);
    EXPECT_NE(vertices->Lock(), nullptr);
    vertices->Unlock();
    uint32_t pixels = 0;
    EXPECT_EQ(query->GetData(pixels, true), D3DERR_INVALIDCALL);
    EXPECT_EQ(back->Width(), 16);
    // Each reference is released once. The surface level goes before its texture.
    for (gpu::Resource* resource :
         std::initializer_list<gpu::Resource*>{level, texture, vertices, indices, query, depth, back}) {
        resource->Release();
    }
}

// Run in a child process by the test below, with Mesa told to hide clip control.
TEST(DeviceCreationTest, DISABLED_WithoutClipControl)
{
    platform::WindowOptions options;
    options.visible = false;
    std::string error;
    auto window = platform::Window::Create(options, &error);
    ASSERT_NE(window, nullptr) << error;
    HRESULT result = D3D_OK;
    // The device is created with default present parameters. Only the missing-extension error
    // matters here.
    auto device = gpu::Device::Create(*window, gpu::PresentParameters{}, &result, &error);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(result, D3DERR_NOTAVAILABLE);
    // The error text must name the missing extension.
    EXPECT_NE(error.find("GL_ARB_clip_control"), std::string::npos) << error;
}

// Without clip control the device refuses to start and says what is missing. Mesa hides the
// extension only from contexts made after it reads the override, hence a fresh process.
TEST(DeviceCreationTest, FailsNamingMissingClipControl)
{
    // Forces GL 4.4 and removes the clip-control extension for the child process. The parent's own
    // copies of these two variables are dropped below, so only these values reach the child.
    std::vector<std::string> variables = {"MESA_GL_VERSION_OVERRIDE=4.4",
                                          "MESA_EXTENSION_OVERRIDE=-GL_ARB_clip_control"};
    for (char** e = environ; *e; ++e) {
        // 25 and 24 are the lengths of the two prefixes, including the '='.
        if (std::strncmp(*e, "MESA_GL_VERSION_OVERRIDE=", 25) != 0 &&
            std::strncmp(*e, "MESA_EXTENSION_OVERRIDE=", 24) != 0) {
            variables.emplace_back(*e);
        }
    }
    // posix_spawn takes a null-terminated array of char pointers. These point into `variables`,
    // which must stay alive until the spawn.
    std::vector<char*> environment;
    for (std::string& v : variables) {
        environment.push_back(v.data());
    }
    environment.push_back(nullptr);
    // /proc/self/exe restarts this same test binary on Linux. The filter and flag then run only
    // the disabled test above.
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=DeviceCreationTest.DISABLED_WithoutClipControl";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* arguments[] = {program.data(), filter.data(), disabled.data(), nullptr};
    pid_t child = 0;
    // posix_spawn returns 0 on success, not an errno value.
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must exit normally. Death by a signal fails here, before its status is read.
    ASSERT_TRUE(WIFEXITED(status));
    // googletest exits 0 only when every selected test passed.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's output above tells what went wrong";
}

TEST(DeviceAdapterTest, SystemAdapterDescribesTheOffscreenDisplay)
{
    auto source = gpu::CreateSystemAdapterSource();
    std::string error;
    ASSERT_TRUE(source->Open(&error)) << error;
    // At least one adapter must be listed, since adapter 0 is used below.
    ASSERT_GE(source->AdapterCount(), 1);
    const gpu::AdapterInfo& adapter = source->Adapter(0);
    EXPECT_FALSE(adapter.description.empty());
    EXPECT_FALSE(adapter.driver.empty());
    EXPECT_GE(adapter.caps.maxTextureSize, 2048);
    EXPECT_GE(adapter.caps.maxRenderTargetSize, 2048);
    // True when some listed mode has exactly this width, height and format.
    auto has = [&](int width, int height, D3DFORMAT format) {
        return std::any_of(adapter.modes.begin(), adapter.modes.end(), [&](const gpu::DisplayMode& m) {
            return m.width == width && m.height == height && m.format == format;
        });
    };
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
        EXPECT_TRUE(has(640, 480, format));
        EXPECT_TRUE(has(1024, 768, format));
        EXPECT_TRUE(has(1280, 1024, format));
        EXPECT_TRUE(has(2048, 1536, format));
    }
    // Every mode must be positive, fit the render-target limit and appear once. The count over
    // identical width, height and format triples must be 1.
    for (const gpu::DisplayMode& mode : adapter.modes) {
        EXPECT_GT(mode.width, 0);
        EXPECT_GT(mode.height, 0);
        EXPECT_LE(mode.width, adapter.caps.maxRenderTargetSize);
        EXPECT_EQ(std::count_if(adapter.modes.begin(), adapter.modes.end(),
                                [&](const gpu::DisplayMode& m) {
                                    return m.width == mode.width && m.height == mode.height && m.format == mode.format;
                                }),
                  1)
            << mode.width << "x" << mode.height << " listed twice";
    }
    // The desktop mode is fixed only under headless video, so it is checked only there.
    if (platform::IsHeadlessVideo()) {
        EXPECT_EQ(adapter.desktopMode.width, 1024);
        EXPECT_EQ(adapter.desktopMode.height, 768);
        EXPECT_EQ(adapter.desktopMode.format, D3DFMT_X8R8G8B8);
    }
    auto contains = [](const auto& list, auto value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    // Multisample type 0, no multisampling, must always be offered.
    EXPECT_TRUE(contains(adapter.multisampleTypes, 0));
    EXPECT_TRUE(contains(adapter.depthFormats, D3DFMT_D16));
    EXPECT_TRUE(contains(adapter.depthFormats, D3DFMT_D24X8));
    EXPECT_TRUE(contains(adapter.textureFormats, D3DFMT_DXT1));
    // Matches the unsupported-format test: DXT2 must be absent from the adapter's texture formats.
    EXPECT_FALSE(contains(adapter.textureFormats, D3DFMT_DXT2));
}

}  // namespace
}  // namespace rendertest
