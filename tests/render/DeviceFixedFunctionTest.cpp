// The fixed-function emulation: texture-stage operations and arguments, the stage cascade,
// alpha test, blending, transforms and the user clip plane.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "DeviceTestSupport.h"

namespace rendertest {
namespace {

// Opaque black and opaque white in the device's ARGB layout, with alpha in the top byte.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A colour with each channel scaled to 0 ... 1, so that the expected results can be worked out in
// floating point and only rounded once, at the end.
struct Rgba {
    double r, g, b, a;
};

Rgba FromArgb(uint32_t c)
{
    // Takes the 8-bit channel at bit 16, 8, 0 and 24 and divides it by 255. For example,
    // kTextureColor 0x804080C0 gives r 0.251, g 0.502, b 0.753 and a 0.502.
    return {Channel(c, 16) / 255.0, Channel(c, 8) / 255.0, Channel(c, 0) / 255.0, Channel(c, 24) / 255.0};
}

uint32_t ToArgb(const Rgba& c)
{
    // Clamps to 0 ... 1 and rounds to the nearest byte, so 0.5 becomes lround(127.5) = 128 and
    // 1.38 becomes 255.
    auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return D3DColorArgb(byte(c.a), byte(c.r), byte(c.g), byte(c.b));
}

// Channel by channel, each result clamped as a stage clamps it.
Rgba Each(const Rgba& x, const Rgba& y, const std::function<double(double, double)>& f)
{
    auto c = [](double v) { return std::clamp(v, 0.0, 1.0); };
    // Alpha is combined by the same function as the colour channels, so each case's expected alpha
    // follows the alpha op and arguments it sets.
    return {c(f(x.r, y.r)), c(f(x.g, y.g)), c(f(x.b, y.b)), c(f(x.a, y.a))};
}

// Keeps the colour and puts the given alpha in its place. This is used where a stage's alpha comes
// from a different source than its colour.
Rgba WithAlpha(const Rgba& colour, double alpha) { return {colour.r, colour.g, colour.b, alpha}; }

// The sources the stage tests read: texture, diffuse, texture factor, and a second texture.
constexpr uint32_t kTextureColor = 0x804080C0;
// The diffuse colour reaches the stage as the vertex colour of the screen quad, and the factor
// reaches it through D3DRS_TEXTUREFACTOR. The two textures are 1x1, so every coordinate samples
// these exact colours.
constexpr uint32_t kDiffuseColor = 0xC02060A0;
constexpr uint32_t kFactorColor = 0x40FF1030;
constexpr uint32_t kSecondTextureColor = 0xFF33CC66;
// The single-letter names are the four sources, already converted to 0 ... 1. The case table below
// builds its expected colours from them.
const Rgba T = FromArgb(kTextureColor);
const Rgba D = FromArgb(kDiffuseColor);
const Rgba F = FromArgb(kFactorColor);
const Rgba U = FromArgb(kSecondTextureColor);
// Stands in for a stage that reads its texture while no texture is bound to it; such a read
// returns opaque white.
const Rgba kOpaqueWhite = {1, 1, 1, 1};

// The arguments of one SetTextureStageState call. A case is a list of these, applied in order.
struct StageState {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE type;
    DWORD value;
};

class DeviceFixedFunctionTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Both textures are 1x1, so the sampled colour does not depend on texture coordinates or
        // on filtering.
        texture_ = MakeTexture(1, 1, {kTextureColor});
        secondTexture_ = MakeTexture(1, 1, {kSecondTextureColor});
        // An 8x8 A8R8G8B8 render-target texture. Unlike the back buffer, it keeps alpha, so the
        // alpha results of the stage cases can be read back and checked.
        gpu::TextureDesc desc;
        desc.width = 8;
        desc.height = 8;
        desc.format = D3DFMT_A8R8G8B8;
        desc.renderTarget = true;
        gpu::Texture* target = nullptr;
        ASSERT_EQ(Device().CreateTexture(desc, &target), D3D_OK);
        target_.reset(target);
        // Level 0 of the target. Ownership goes to targetSurface_, and target_ keeps the texture
        // alive for as long as the surface is used.
        targetSurface_.reset(target->GetSurfaceLevel(0));
        ASSERT_NE(targetSurface_, nullptr);
    }

    // Draws one quad over an A8R8G8B8 target (so that alpha can be read back) and returns its pixel.
    uint32_t DrawStages(const std::vector<StageState>& states, bool firstTexture, bool secondTexture)
    {
        EXPECT_EQ(Device().SetRenderTarget(targetSurface_.get()), D3D_OK);
        // The target is cleared to 0, transparent black, so alpha is also known before the draw.
        Device().Clear(D3DCLEAR_TARGET, 0, 1.0f, 0);
        // A stage whose flag is false has no texture, so D3DTA_TEXTURE at that stage reads opaque
        // white.
        Device().SetTexture(0, firstTexture ? texture_.get() : nullptr);
        Device().SetTexture(1, secondTexture ? secondTexture_.get() : nullptr);
        // The factor is set again on every draw because the Reset between cases may return it to
        // its default.
        Device().SetRenderState(D3DRS_TEXTUREFACTOR, kFactorColor);
        for (const StageState& s : states) {
            EXPECT_EQ(Device().SetTextureStageState(s.stage, s.type, s.value), D3D_OK);
        }
        // The quad covers the whole 8x8 target, so pixel (4, 4) lies well inside it and away from
        // the edges.
        DrawScreenQuad(0, 0, 8, 8, kDiffuseColor);
        gpu::Image image;
        EXPECT_TRUE(Device().ReadSurface(targetSurface_.get(), image));
        // If the read-back fails, the method returns 0 rather than indexing into an empty image.
        // The channel checks then fail instead of crashing.
        return image.pixels.empty() ? 0 : image.At(4, 4);
    }

    // texture_ feeds stage 0 and secondTexture_ feeds stage 1.
    Ref<gpu::Texture> texture_;
    Ref<gpu::Texture> secondTexture_;
    Ref<gpu::Texture> target_;
    Ref<gpu::Surface> targetSurface_;
};

TEST_F(DeviceFixedFunctionTest, TextureStageOperationsAndArguments)
{
    struct Case {
        const char* name;
        std::vector<StageState> states;
        bool firstTexture;
        bool secondTexture;
        Rgba expected;
    };
    // Builds the six states of one stage: the colour op with its two arguments, then the alpha op
    // with its two arguments.
    auto op = [](DWORD stage, DWORD colorOp, DWORD arg1, DWORD arg2, DWORD alphaOp, DWORD alphaArg1, DWORD alphaArg2) {
        return std::vector<StageState>{{stage, D3DTSS_COLOROP, colorOp},     {stage, D3DTSS_COLORARG1, arg1},
                                       {stage, D3DTSS_COLORARG2, arg2},      {stage, D3DTSS_ALPHAOP, alphaOp},
                                       {stage, D3DTSS_ALPHAARG1, alphaArg1}, {stage, D3DTSS_ALPHAARG2, alphaArg2}};
    };
    // Takes its first list by value and appends the second to it, so that several stages can be
    // chained into one case.
    auto join = [](std::vector<StageState> a, const std::vector<StageState>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Weights x by alpha and y by 1 - alpha, the formula of the BLEND* ops with the first argument
    // weighted. For "blend by diffuse alpha", red is 0.251 * 0.753 + 0.125 * 0.247 = 0.220, which
    // is byte 56.
    auto blend = [](const Rgba& x, const Rgba& y, double alpha) {
        return Each(x, y, [alpha](double p, double q) { return p * alpha + q * (1 - alpha); });
    };
    const DWORD tex = D3DTA_TEXTURE, cur = D3DTA_CURRENT, dif = D3DTA_DIFFUSE, tf = D3DTA_TFACTOR;
    // Each case's expected colour is computed from the source colours, clamped as a stage clamps.
    // In "add", blue is 0.753 + 0.627, which clamps to 1, and in "add signed", red is 0.251 +
    // 0.125 - 0.5, which clamps to 0. In "blend by current alpha", stage 1's texture slot is
    // empty, so it blends opaque white with diffuse. In "specular absent", the screen quad carries
    // no specular colour, so every channel, alpha included, reads 0.
    const Case cases[] = {
        {"defaults: colour texture x diffuse, alpha texture",
         {},
         true,
         false,
         WithAlpha(Each(T, D, [](double p, double q) { return p * q; }), T.a)},
        {"select texture colour, current alpha", op(0, D3DTOP_SELECTARG1, tex, cur, D3DTOP_SELECTARG2, tex, cur), true,
         false, WithAlpha(T, D.a)},
        {"select diffuse as second argument", op(0, D3DTOP_SELECTARG2, tex, dif, D3DTOP_SELECTARG2, tex, dif), true,
         false, D},
        {"texture factor", op(0, D3DTOP_SELECTARG1, tf, cur, D3DTOP_SELECTARG1, tf, cur), true, false, F},
        {"modulate 2x", op(0, D3DTOP_MODULATE2X, tex, dif, D3DTOP_MODULATE2X, tex, dif), true, false,
         Each(T, D, [](double p, double q) { return 2 * p * q; })},
        {"modulate 4x", op(0, D3DTOP_MODULATE4X, tex, dif, D3DTOP_MODULATE4X, tex, dif), true, false,
         Each(T, D, [](double p, double q) { return 4 * p * q; })},
        {"add", op(0, D3DTOP_ADD, tex, dif, D3DTOP_ADD, tex, dif), true, false,
         Each(T, D, [](double p, double q) { return p + q; })},
        {"add signed", op(0, D3DTOP_ADDSIGNED, tex, dif, D3DTOP_ADDSIGNED, tex, dif), true, false,
         Each(T, D, [](double p, double q) { return p + q - 0.5; })},
        {"subtract", op(0, D3DTOP_SUBTRACT, tex, dif, D3DTOP_SUBTRACT, tex, dif), true, false,
         Each(T, D, [](double p, double q) { return p - q; })},
        {"blend by diffuse alpha", op(0, D3DTOP_BLENDDIFFUSEALPHA, tex, dif, D3DTOP_BLENDDIFFUSEALPHA, tex, dif), true,
         false, blend(T, D, D.a)},
        {"blend by texture alpha", op(0, D3DTOP_BLENDTEXTUREALPHA, tf, dif, D3DTOP_BLENDTEXTUREALPHA, tf, dif), true,
         false, blend(F, D, T.a)},
        {"blend by factor alpha", op(0, D3DTOP_BLENDFACTORALPHA, tex, dif, D3DTOP_BLENDFACTORALPHA, tex, dif), true,
         false, blend(T, D, F.a)},
        {"blend by current alpha (the factor from stage 0)",
         join(op(0, D3DTOP_SELECTARG1, tf, cur, D3DTOP_SELECTARG1, tf, cur),
              op(1, D3DTOP_BLENDCURRENTALPHA, tex, dif, D3DTOP_BLENDCURRENTALPHA, tex, dif)),
         true, false, blend(kOpaqueWhite, D, F.a)},
        {"complement",
         op(0, D3DTOP_SELECTARG1, tex | D3DTA_COMPLEMENT, cur, D3DTOP_SELECTARG1, tex | D3DTA_COMPLEMENT, cur), true,
         false, Each(T, T, [](double p, double) { return 1 - p; })},
        {"alpha replicate", op(0, D3DTOP_SELECTARG1, dif | D3DTA_ALPHAREPLICATE, cur, D3DTOP_SELECTARG1, tex, cur),
         true, false, Rgba{D.a, D.a, D.a, T.a}},
        {"specular absent reads black",
         op(0, D3DTOP_SELECTARG1, D3DTA_SPECULAR, cur, D3DTOP_SELECTARG1, D3DTA_SPECULAR, cur), true, false,
         Rgba{0, 0, 0, 0}},
        {"stage 0 disabled passes diffuse and ends the cascade",
         join(op(0, D3DTOP_DISABLE, tex, cur, D3DTOP_DISABLE, tex, cur),
              op(1, D3DTOP_SELECTARG1, tf, cur, D3DTOP_SELECTARG1, tf, cur)),
         true, false, D},
        {"a disabled stage 1 hides stage 2",
         join(join(op(0, D3DTOP_SELECTARG1, tex, cur, D3DTOP_SELECTARG1, tex, cur),
                   op(1, D3DTOP_DISABLE, tex, cur, D3DTOP_DISABLE, tex, cur)),
              op(2, D3DTOP_SELECTARG1, tf, cur, D3DTOP_SELECTARG1, tf, cur)),
         true, false, T},
        {"stage 1 modulates by the factor, its disabled alpha passes stage 0's",
         join(op(0, D3DTOP_SELECTARG1, tex, cur, D3DTOP_SELECTARG1, tex, cur),
              op(1, D3DTOP_MODULATE, tf, cur, D3DTOP_DISABLE, tf, cur)),
         true, false, WithAlpha(Each(T, F, [](double p, double q) { return p * q; }), T.a)},
        {"no texture reads opaque white", {}, false, false, WithAlpha(D, 1.0)},
        {"stage 1 samples its own texture through coordinate set 0",
         join(join(op(0, D3DTOP_SELECTARG1, tex, cur, D3DTOP_SELECTARG1, tex, cur),
                   op(1, D3DTOP_MODULATE, tex, cur, D3DTOP_SELECTARG2, tex, cur)),
              {{1, D3DTSS_TEXCOORDINDEX, 0}}),
         true, true, WithAlpha(Each(U, T, [](double p, double q) { return p * q; }), T.a)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting before each case returns the stage states to their defaults, so no case
        // inherits another case's stage 1 or stage 2 ops. The cases with empty state lists depend
        // on this.
        ASSERT_EQ(Device().Reset(DefaultParameters()), D3D_OK);
        uint32_t got = DrawStages(c.states, c.firstTexture, c.secondTexture);
        uint32_t want = ToArgb(c.expected);
        for (int shift = 0; shift < 32; shift += 8) {
            // Allows one step per channel, because the device's rounding may differ by one from
            // the expected values, which are rounded from doubles.
            EXPECT_NEAR(Channel(got, shift), Channel(want, shift), 1)
                << "channel at bit " << shift << ": got " << Hex(got) << ", expected " << Hex(want);
        }
    }
}

TEST_F(DeviceFixedFunctionTest, SpecularColourIsASecondVertexColour)
{
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR diffuse, specular;
    };
    // Red 0x11, green 0x22 and blue 0x33 are added to diffuse's 0x20, 0x60 and 0xA0. None of the
    // sums passes 0xFF, so the result is exact and the tolerance is 0.
    const D3DCOLOR specular = 0x7F112233;
    // Pre-transformed corners, given in strip order: top-left, top-right, bottom-left,
    // bottom-right. They cover the whole 8x8 target.
    Vertex quad[4] = {{0, 0, 0.5f, 1, kDiffuseColor, specular},
                      {8, 0, 0.5f, 1, kDiffuseColor, specular},
                      {0, 8, 0.5f, 1, kDiffuseColor, specular},
                      {8, 8, 0.5f, 1, kDiffuseColor, specular}};
    ASSERT_EQ(Device().SetRenderTarget(targetSurface_.get()), D3D_OK);
    Device().Clear(D3DCLEAR_TARGET, 0, 1.0f, 0);
    Device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    Device().SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_SPECULAR);
    Device().SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Stage 0's alpha op keeps its default, SELECTARG1, so the pixel's alpha is the specular
    // alpha, 0x7F, rather than diffuse's 0xC0.
    Device().SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_SPECULAR);
    Device().SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
    ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    gpu::Image image;
    ASSERT_TRUE(Device().ReadSurface(targetSurface_.get(), image));
    ExpectPixel(image, 3, 3, D3DColorArgb(0x7F, 0x20 + 0x11, 0x60 + 0x22, 0xA0 + 0x33), 0);
}

// Every element a flexible vertex format can hold, in Direct3D's order, with a stride past the
// format's size: stage 0 reads coordinate set 1 (the set after a 3-component one), the diffuse
// colour and the specular alpha from their offsets.
TEST_F(DeviceFixedFunctionTest, FlexibleVertexFormatOffsets)
{
    // XYZB2 with LASTBETA_UBYTE4 stores one blend weight, then the four index bytes in place of
    // the second beta. The fields add up to 64 bytes, and the 8 padding bytes make the 72-byte
    // stride.
    struct Vertex {
        float x, y, z;
        float weight;
        uint8_t indices[4];
        float nx, ny, nz;
        float pointSize;
        D3DCOLOR diffuse, specular;
        float s0, t0, r0;
        float u1, v1;
        float padding[2];
    };
    static_assert(sizeof(Vertex) == 72);
    // Coordinate set 0 has three components, so set 1 starts 12 bytes after it. Reading set 1 from
    // the wrong offset would give another u.
    const DWORD fvf = D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE |
                      D3DFVF_SPECULAR | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(0) | D3DFVF_TEXCOORDSIZE2(1);
    // Two texels, red on the left and green on the right. u 0.75 from set 1 selects green, while
    // set 0's 0.25 would select red.
    auto texture = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    auto corner = [](float x, float y) {
        // Weight, indices, normal and point size are filler values. Reading any of them in place
        // of the colours or coordinates would change the pixel, and so would reading the padding
        // 123 and 456 as set 1.
        return Vertex{x,     y,     0.5f,  0.3f, {1, 2, 3, 4},    0, 0, 1, 9.0f, 0xFF808080, 0x40FFFFFF, 0.25f,
                      0.25f, 0.25f, 0.75f, 0.5f, {123.0f, 456.0f}};
    };
    Vertex quad[4] = {corner(-1, 1), corner(1, 1), corner(-1, -1), corner(1, -1)};
    ASSERT_EQ(Device().SetRenderTarget(targetSurface_.get()), D3D_OK);
    Device().Clear(D3DCLEAR_TARGET, 0, 1.0f, 0);
    Device().SetTexture(0, texture.get());
    // Stage 0 reads coordinate set 1. The colour op stays at the default, texture times diffuse,
    // giving 0xFF * 0x80 = 0x80 green, and the specular alpha supplies 0x40.
    Device().SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
    Device().SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_SPECULAR);
    Device().SetFVF(fvf);
    ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    gpu::Image image;
    ASSERT_TRUE(Device().ReadSurface(targetSurface_.get(), image));
    ExpectPixel(image, 4, 4, 0x40008000, 1, "green texel of set 1 times grey diffuse, specular alpha");
}

// A 4x4 texture over 16x16 pixels: rows red, green, blue, white; columns with alpha 0, 0x40,
// 0x80 and 0xFF. Alpha test GREATER 0x20 drops the first column; the rest blend over the
// background by source alpha.
TEST_F(DeviceFixedFunctionTest, TexturedQuadWithAlphaTestAndBlending)
{
    const uint32_t rows[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const uint32_t alphas[4] = {0x00, 0x40, 0x80, 0xFF};
    std::vector<uint32_t> texels(16);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Texel index is y * 4 + x, so the colour follows the row and the alpha follows the
            // column.
            texels[size_t(y * 4 + x)] = (alphas[x] << 24) | rows[y];
        }
    }
    auto texture = MakeTexture(4, 4, texels);
    const uint32_t background = 0xFF306090;
    Device().Clear(D3DCLEAR_TARGET, background, 1.0f, 0);
    Device().SetTexture(0, texture.get());
    Device().SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    Device().SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    Device().SetRenderState(D3DRS_ALPHAREF, 0x20);
    Device().SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    Device().SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device().SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const int left = 8, top = 20;
    // Moving the edges by half a pixel puts pixel centres at texel positions, so each texel covers
    // an exact 4x4 block of pixels.
    DrawScreenQuad(left - 0.5f, top - 0.5f, left + 15.5f, top + 15.5f, kWhite);
    ExpectImage(
        ReadBack(),
        [&](int x, int y) {
            if (x < left || y < top || x >= left + 16 || y >= top + 16) {
                return background;
            }
            // Maps a pixel to its texel block. For pixel (13, 25), the block is row (25 - 20) / 4
            // = 1 and column (13 - 8) / 4 = 1, which is texel 5: green with alpha 0x40.
            uint32_t texel = texels[size_t(((y - top) / 4) * 4 + (x - left) / 4)];
            double a = Channel(texel, 24) / 255.0;
            // GREATER than 0x20 rejects only the alpha 0 column; 0x40 and above pass.
            if (Channel(texel, 24) <= 0x20) {
                return background;
            }
            // For texel 5, a is 0.251. Green is 1 * 0.251 + 0x60 / 255 * 0.749 = 0.533, byte 136.
            // Red is 0x30 / 255 * 0.749, byte 36.
            Rgba source = FromArgb(texel), destination = FromArgb(background);
            return ToArgb(
                WithAlpha(Each(source, destination, [a](double s, double d) { return s * a + d * (1 - a); }), 1));
        },
        1);
}

// Alpha 0x3F, 0x40, 0x41 and 0xFF in four columns against reference 0x40.
TEST_F(DeviceFixedFunctionTest, AlphaTestFunctions)
{
    // The colour is white, so only alpha differs: column 0 sits just below the reference, column 1
    // equals it and column 2 is just above it.
    auto texture = MakeTexture(4, 1, {0x3FFFFFFF, 0x40FFFFFF, 0x41FFFFFF, 0xFFFFFFFF});
    struct Case {
        DWORD enable;
        D3DCMPFUNC func;
        bool passes[4];
    };
    // Each passes array lists columns 0 ... 3 in order; a passing column shows white and a
    // rejected one shows the black clear.
    const Case cases[] = {
        {1, D3DCMP_NEVER, {false, false, false, false}},     {1, D3DCMP_LESS, {true, false, false, false}},
        {1, D3DCMP_EQUAL, {false, true, false, false}},      {1, D3DCMP_LESSEQUAL, {true, true, false, false}},
        {1, D3DCMP_GREATER, {false, false, true, true}},     {1, D3DCMP_NOTEQUAL, {true, false, true, true}},
        {1, D3DCMP_GREATEREQUAL, {false, true, true, true}}, {1, D3DCMP_ALWAYS, {true, true, true, true}},
        {0, D3DCMP_NEVER, {true, true, true, true}},  // the test off ignores the function
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enable " << c.enable << ", function " << c.func);
        Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        Device().SetTexture(0, texture.get());
        Device().SetRenderState(D3DRS_ALPHATESTENABLE, c.enable);
        Device().SetRenderState(D3DRS_ALPHAFUNC, c.func);
        Device().SetRenderState(D3DRS_ALPHAREF, 0x40);
        // The quad covers pixel row 0, columns 0 ... 3, with one texel per pixel.
        DrawScreenQuad(-0.5f, -0.5f, 3.5f, 0.5f, kWhite);
        gpu::Image image = ReadBack();
        for (int x = 0; x < 4; ++x) {
            ExpectPixel(image, x, 0, c.passes[x] ? kWhite : kBlack, 0, "column " + std::to_string(x));
        }
    }
}

// Destination 0x80 grey, source 0x40-ish colour with alpha 0x80: each operation and factor pair.
TEST_F(DeviceFixedFunctionTest, BlendOperationsAndFactors)
{
    const uint32_t destination = 0xFF808080;
    const uint32_t source = 0x80C04020;
    // The source has a = 0.502, r = 0.753, g = 0.251 and b = 0.125. The destination is 0.502 in
    // every colour channel.
    const Rgba s = FromArgb(source), d = FromArgb(destination);
    struct Case {
        const char* name;
        D3DBLEND src, dst;
        D3DBLENDOP op;
        Rgba expected;
    };
    // Scales the source channel by sf and the destination by df, then combines them with f. Each
    // clamps the result, so in "subtract", green is 0.251 - 0.502, which clamps to 0.
    auto mix = [&](double sf, double df, const std::function<double(double, double)>& f) {
        return Each(s, d, [&](double x, double y) { return f(x * sf, y * df); });
    };
    // In "alpha blend", red is 0.753 * 0.502 + 0.502 * 0.498 = 0.628, which is 0xA0.
    const Case cases[] = {
        {"one, zero", D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, s},
        {"alpha blend", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD,
         mix(s.a, 1 - s.a, [](double x, double y) { return x + y; })},
        {"additive", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, mix(1, 1, [](double x, double y) { return x + y; })},
        {"subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT,
         mix(1, 1, [](double x, double y) { return x - y; })},
        {"reverse subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT,
         mix(1, 1, [](double x, double y) { return y - x; })},
        {"min", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MIN,
         mix(1, 1, [](double x, double y) { return std::min(x, y); })},
        {"max", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MAX,
         mix(1, 1, [](double x, double y) { return std::max(x, y); })},
        {"modulate by destination", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD,
         Each(s, d, [](double x, double y) { return x * y; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device().Clear(D3DCLEAR_TARGET, destination, 1.0f, 0);
        Device().SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        Device().SetRenderState(D3DRS_SRCBLEND, c.src);
        Device().SetRenderState(D3DRS_DESTBLEND, c.dst);
        Device().SetRenderState(D3DRS_BLENDOP, c.op);
        // SELECTARG2 at stage 0 takes the current colour, which at stage 0 is the vertex colour,
        // so the blend source is exactly the quad's colour.
        Device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        Device().SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        DrawScreenQuad(0, 0, 4, 4, source);
        // The back buffer keeps no alpha: it reads 0xFF.
        ExpectPixel(ReadBack(), 1, 1, ToArgb(WithAlpha(c.expected, 1)), 1, c.name);
    }
}

// Row vectors: a vertex goes through world, then view, then projection (v * W * V * P).
TEST_F(DeviceFixedFunctionTest, TransformsApplyWorldThenViewThenProjection)
{
    // World halves, view moves by (0.25, 0.25), projection doubles x only.
    const float world[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // With row vectors, the translation sits in elements 12 and 13, the fourth row.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25f, 0.25f, 0, 1};
    const float projection[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(Device().SetTransform(D3DTS_WORLD, world), D3D_OK);
    ASSERT_EQ(Device().SetTransform(D3DTS_VIEW, view), D3D_OK);
    ASSERT_EQ(Device().SetTransform(D3DTS_PROJECTION, projection), D3D_OK);
    float back[16];
    // Checks that GetTransform returns the view as it was set, element for element, not a combined
    // or transposed matrix.
    ASSERT_EQ(Device().GetTransform(D3DTS_VIEW, back), D3D_OK);
    EXPECT_EQ(back[12], 0.25f);
    // A unit quad (-0.5..0.5) becomes x: (-0.25..0.25 + 0.25) * 2 = 0..1, y: 0..0.5 in clip space,
    // so pixels x 32..63 and y 16..31.
    ColorVertex quad[4] = {{-0.5f, 0.5f, 0.5f, kWhite},
                           {0.5f, 0.5f, 0.5f, kWhite},
                           {-0.5f, -0.5f, 0.5f, kWhite},
                           {0.5f, -0.5f, 0.5f, kWhite}};
    Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    Device().SetFVF(kColorVertexFvf);
    ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex)), D3D_OK);
    // Clip-space y between 0 and 0.5 is the upper middle band of the target, so y counts down from
    // 32 to 16.
    ExpectImage(
        ReadBack(), [](int x, int y) { return x >= 32 && y >= 16 && y < 32 ? kWhite : kBlack; }, 0);
}

// Lighting stays on by default; the emulation draws vertex colours as if it were off.
TEST_F(DeviceFixedFunctionTest, LightingOnDrawsVertexColours)
{
    // The vertices carry no normals. Lighting them would change the colour, so an exact match
    // shows the lighting state is ignored.
    Device().SetRenderState(D3DRS_LIGHTING, 1);
    ColorVertex quad[4] = {
        {-1, 1, 0.5f, 0xFF336699}, {1, 1, 0.5f, 0xFF336699}, {-1, -1, 0.5f, 0xFF336699}, {1, -1, 0.5f, 0xFF336699}};
    Device().SetFVF(kColorVertexFvf);
    ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex)), D3D_OK);
    ExpectPixel(ReadBack(), 30, 30, 0xFF336699, 0);
}

// Clip plane 0 is in clip space and keeps dot(plane, position) >= 0. Here x >= 0.265625 in clip
// units, the boundary between pixel columns 40 and 41. Pre-transformed vertices are not clipped.
TEST_F(DeviceFixedFunctionTest, ClipPlaneZeroClipsTransformedGeometry)
{
    // Keeps x - 0.265625 >= 0. Across 64 pixels, (0.265625 + 1) * 32 = 40.5, which lies between
    // the centres of columns 40 and 41.
    const float plane[4] = {1.0f, 0.0f, 0.0f, -0.265625f};
    ASSERT_EQ(Device().SetClipPlane(0, plane), D3D_OK);
    // Only plane 0 is accepted; any other index is rejected with INVALIDCALL.
    EXPECT_EQ(Device().SetClipPlane(1, plane), D3DERR_INVALIDCALL);
    struct Case {
        const char* name;
        DWORD enable;
        bool pretransformed;
        int firstColumn;
    };
    // firstColumn is the first white column expected. With the plane off, or with pre-transformed
    // vertices that bypass clipping, the whole row is white.
    const Case cases[] = {
        {"enabled", D3DCLIPPLANE0, false, 41},
        {"disabled", 0, false, 0},
        {"pre-transformed", D3DCLIPPLANE0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        Device().SetRenderState(D3DRS_CLIPPLANEENABLE, c.enable);
        if (c.pretransformed) {
            DrawScreenQuad(0, 0, 64, 64, kWhite);
        } else {
            // The corners span the full -1 ... 1 clip range, so without clipping the quad covers
            // every pixel.
            ColorVertex quad[4] = {
                {-1, 1, 0.5f, kWhite}, {1, 1, 0.5f, kWhite}, {-1, -1, 0.5f, kWhite}, {1, -1, 0.5f, kWhite}};
            Device().SetFVF(kColorVertexFvf);
            ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex)), D3D_OK);
        }
        ExpectImage(
            ReadBack(), [&](int x, int) { return x >= c.firstColumn ? kWhite : kBlack; }, 0, c.name);
    }
}

}  // namespace
}  // namespace rendertest
