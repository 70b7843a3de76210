// The effect manager and its effect files on the offscreen device: loading order and names,
// compile errors in the log, parameters reaching the shaders, pass states and their restoring,
// the two-sided flag, fixed-function passes, pre-transformed streams, alpha test, archives.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "DeviceTestSupport.h"
#include "ResourceTestSupport.h"
#include "app/CVideoDevice.h"
#include "math/Matrix.h"
#include "media/archive/MediaFiles.h"
#include "media/archive/RarWriter.h"
#include "media/effect/CEffectManager.h"

namespace {

using resourcetest::kFrameHeight;
using resourcetest::kFrameWidth;

// Its field order matches kXyzColourFvf: position, then diffuse colour, then one texture
// coordinate pair.
struct XyzColourVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kXyzColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A pixel shader that paints one colour parameter.
const char* kPaint = R"(
float4 Paint = {1, 0, 0, 1};
pixelshader PaintPS { void main() { FragColor = Paint; } }
technique Paint { pass P0 { ZEnable = false; PixelShader = PaintPS; } }
)";

// Effect files are written with Effect and loaded when SetDevice is called. They are drawn through
// Run with one of the quad helpers, then checked with Centre or the image helpers.
class EffectManagerTest : public resourcetest::ResourceTest {
protected:
    void TearDown() override
    {
        // Releases the compiled effects and clears the archive path before the base class tears
        // down, so neither carries over into the next test.
        effects.Release();
        SetArchiveResourceFile("");
        ResourceTest::TearDown();
    }

    // Writes the text under Data/Shaders/, the folder the manager loads effects from.
    void Effect(const std::string& path, const std::string& text) { WriteFile("Data/Shaders/" + path, text); }

    // The whole viewport in clip space with identity transforms, as XYZ vertices; the left
    // half of the frame when `leftHalf`. Counter-clockwise on screen when `backFacing`.
    void DrawClipQuad(D3DCOLOR colour = 0xFFFFFFFF, bool backFacing = false)
    {
        // With identity world, view and projection, the vertex positions are clip coordinates, so
        // ±1 spans the whole viewport.
        g_VideoDevice.SetWorld(Matrix::Identity());
        g_VideoDevice.SetView(Matrix::Identity());
        g_VideoDevice.SetProjection(Matrix::Identity());
        // Strip order is bottom-left, top-left, bottom-right, top-right, with v = 1 on the bottom
        // edge and u = 1 on the right.
        XyzColourVertex quad[4] = {{-1, -1, 0.5f, colour, 0, 1},
                                   {-1, 1, 0.5f, colour, 0, 0},
                                   {1, -1, 0.5f, colour, 1, 1},
                                   {1, 1, 0.5f, colour, 1, 0}};
        if (backFacing) {
            // Swapping the second and third vertices reverses the winding of both strip triangles,
            // so the cull mode decides whether the quad shows.
            std::swap(quad[1], quad[2]);
        }
        Device().SetFVF(kXyzColourFvf);
        ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    }

    void DrawScreenQuad(float x0, float y0, float x1, float y1, D3DCOLOR colour = 0xFFFFFFFF)
    {
        // Corners are pixel positions with rhw 1 and depth 0.5, and texture coordinates run from 0
        // to 1 across the quad.
        rendertest::ScreenVertex quad[4] = {{x0, y0, 0.5f, 1.0f, colour, 0, 0},
                                            {x1, y0, 0.5f, 1.0f, colour, 1, 0},
                                            {x0, y1, 0.5f, 1.0f, colour, 0, 1},
                                            {x1, y1, 0.5f, 1.0f, colour, 1, 1}};
        Device().SetFVF(rendertest::kScreenVertexFvf);
        ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    }

    // Runs every pass of a technique around `draw`.
    template <typename Draw>
    int Run(const TEffectHandle& effect, const std::string& technique, Draw draw)
    {
        // Returns how many passes ran. This is 0 for an unknown technique or handle, because
        // NextPass then reports false at once. EndPass follows each draw, and End runs even when
        // no pass did.
        int passes = 0;
        effects.Begin(effect, technique);
        while (effects.NextPass(effect)) {
            draw();
            effects.EndPass(effect);
            ++passes;
        }
        effects.End(effect);
        return passes;
    }

    // Reads the whole back buffer and returns the pixel in the middle of the frame.
    uint32_t Centre() { return ReadBackBuffer().At(kFrameWidth / 2, kFrameHeight / 2); }

    CEffectManager effects;
};

// ---- loading ----------------------------------------------------------------------------------

TEST_F(EffectManagerTest, GeneralEffectsLoadBeforeMeshEffectsInFolderOrderAndNamesIgnoreCase)
{
    // The general files are given out of order and in mixed case to show the sort; the .txt file
    // must be skipped.
    Effect("b.fx", kPaint);
    Effect("DynamicLighting.fx", kPaint);
    Effect("Alpha.fx", kPaint);
    Effect("EMD/Single.fx", kPaint);
    Effect("EMD/Addblend.fx", kPaint);
    Effect("notes.txt", "not an effect");
    // Handing over the device is what loads the files, as the counts checked next show.
    effects.SetDevice(nullptr);

    ASSERT_EQ(effects.EffectCount(), 5);
    struct Expected {
        const char* fileName;
        const char* folder;
        bool mesh;
    };
    // General effects come first, sorted without regard to case: in byte order DynamicLighting
    // would sort before b, yet b is second. Files under EMD follow and are marked as mesh effects.
    const Expected expected[] = {{"Alpha.fx", "Data//Shaders//", false},
                                 {"b.fx", "Data//Shaders//", false},
                                 {"DynamicLighting.fx", "Data//Shaders//", false},
                                 {"Addblend.fx", "Data//Shaders//EMD//", true},
                                 {"Single.fx", "Data//Shaders//EMD//", true}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(effects.Record(i)->fileName, expected[i].fileName) << i;
        EXPECT_STREQ(effects.Record(i)->folder, expected[i].folder) << i;
        EXPECT_EQ(effects.Record(i)->meshEffect, expected[i].mesh) << i;
    }
    // Find ignores case and stores the name in lower case. It needs the name without its
    // extension, and index -1 marks no match.
    EXPECT_EQ(effects.Find("DynamicLighting").index, 2);
    EXPECT_EQ(effects.Find("dynamiclighting").index, 2);
    EXPECT_EQ(effects.Find("SINGLE").index, 4);
    EXPECT_STREQ(effects.Find("dynamiclighting").name, "dynamiclighting");
    EXPECT_EQ(effects.Find("notes").index, -1);
    EXPECT_EQ(effects.Find("Single.fx").index, -1);

    // The same device handed over again keeps what is compiled.
    CEffect* before = effects.Effect(effects.Find("b"));
    // A second SetDevice with the same device must not recompile, so the CEffect pointer stays the
    // same.
    effects.SetDevice(nullptr);
    EXPECT_EQ(effects.Effect(effects.Find("b")), before);
}

TEST_F(EffectManagerTest, BrokenFilesAreLeftOutWithTheirMessagesAndTheOthersWork)
{
    Effect("Good.fx", kPaint);
    // A GLSL mistake on line 5 of the file.
    Effect("Broken.fx",
           "float4 Paint;\n"
           "pixelshader P\n"
           "{\n"
           "    void main() {\n"
           "        FragColor = Paint + undeclaredThing;\n"
           "    }\n"
           "}\n"
           "technique T { pass { PixelShader = P; } }\n");
    // A mistake in the file's own syntax on line 3.
    Effect("Syntax.fx", "float a = 1;\n\ntechnique T { pass { ZEnable = sideways; } }\n");
    Effect("Unknown.fx", "technique T { pass { PixelShader = Missing; } }\n");
    effects.SetDevice(nullptr);

    // Only Good.fx loads. Each of the three broken files is left out, and its message names the
    // file and line; the line count in Syntax.fx includes the blank line.
    EXPECT_EQ(effects.EffectCount(), 1);
    EXPECT_EQ(effects.Find("Broken").index, -1);
    std::string log = LogText();
    EXPECT_NE(log.find("Effect Data//Shaders//Broken.fx not loaded:"), std::string::npos) << log;
    EXPECT_NE(log.find("Broken.fx(5)"), std::string::npos) << log;
    EXPECT_NE(log.find("undeclaredThing"), std::string::npos) << log;
    EXPECT_NE(log.find("Syntax.fx(3): \"sideways\" is no value for \"ZEnable\""), std::string::npos) << log;
    EXPECT_NE(log.find("Unknown.fx(1): no shader \"Missing\" above this pass"), std::string::npos) << log;

    // Painting green and drawing shows the remaining effect still works after the failed compiles.
    TEffectHandle good = effects.Find("Good");
    effects.SetVectorArray(good, "Paint", std::vector<Vec4>{{0, 1, 0, 1}}.data(), 1);
    EXPECT_EQ(Run(good, "Paint", [&] { DrawClipQuad(); }), 1);
    EXPECT_EQ(Centre(), 0xFF00FF00u);
}

TEST_F(EffectManagerTest, HandleOfAMissingEffectDoesNothing)
{
    // Find on an empty manager gives index -1. Every call with that handle must leave the device
    // alone, so the cull mode set beforehand survives and no program gets bound.
    effects.SetDevice(nullptr);
    TEffectHandle none = effects.Find("Nothing");
    ASSERT_EQ(none.index, -1);
    g_VideoDevice.SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    effects.SetFloat(none, "x", 1.0f);
    effects.SetMatrix(none, "m", Matrix::Identity());
    effects.CommitChanges(none);
    effects.Begin(none, "Anything");
    EXPECT_FALSE(effects.NextPass(none));
    effects.EndPass(none);
    effects.End(none);
    EXPECT_EQ(effects.InUse(), -1);
    EXPECT_EQ(g_VideoDevice.GetRenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CW));
    EXPECT_EQ(Device().CurrentProgram(), 0u);
}

TEST_F(EffectManagerTest, UnknownTechniqueRunsNoPassAndIsLoggedOnce)
{
    Effect("Paint.fx", kPaint);
    effects.SetDevice(nullptr);
    TEffectHandle paint = effects.Find("Paint");
    // Two runs of the same unknown technique must log it only once.
    EXPECT_EQ(Run(paint, "Missing", [] {}), 0);
    EXPECT_EQ(Run(paint, "Missing", [] {}), 0);
    std::string log = LogText();
    size_t first = log.find("Effect Paint.fx has no technique Missing");
    ASSERT_NE(first, std::string::npos);
    // The search starts 20 characters past the first message, so any hit would be a second report.
    EXPECT_EQ(log.find("has no technique", first + 20), std::string::npos);
}

// ---- parameters ---------------------------------------------------------------------------------

TEST_F(EffectManagerTest, ParametersOfEveryKindReachTheShaders)
{
    Effect("Params.fx", R"(
float fScale = 2.0;                  // starts at 2: set values must replace it
float2 Offset;
float3 Tint[2];
float4x4 matWorldViewProj;
float4x4 Bones[3];
float Weights[3];
varying { vec3 vTint; }
vertexshader VS
{
    void main()
    {
        // Bone 2 moves the quad; Tint[1] and the weights colour it.
        vec4 p = aPosition * matWorldViewProj * Bones[2];
        gl_Position = vec4(p.xy * fScale + Offset, p.z, p.w);
        vTint = Tint[1] * (Weights[0] + Weights[1] + Weights[2]);
    }
}
pixelshader PS { void main() { FragColor = vec4(vTint, 1.0); } }
technique T { pass { ZEnable = false; CullMode = None; VertexShader = VS; PixelShader = PS; } }
)");
    effects.SetDevice(nullptr);
    TEffectHandle e = effects.Find("Params");
    ASSERT_GE(e.index, 0) << LogText();

    // A unit quad shrunk to a quarter by the matrix, doubled by fScale, and moved right by
    // Offset and down by bone 2: it covers the lower right quarter of the frame.
    effects.SetFloat(e, "fScale", 2.0f);
    float offset[2] = {0.25f, 0.0f};
    effects.SetFloatArray(e, "Offset", offset, 2);
    // Tint is float3, so the 99 in the fourth component is dropped. Tint[0] differs, which shows
    // the shader indexes element 1.
    Vec4 tints[2] = {{1, 1, 1, 0}, {0.5f, 0.25f, 1.0f, 99.0f}};
    effects.SetVectorArray(e, "Tint", tints, 2);
    effects.SetMatrix(e, "matWorldViewProj", MatrixScaling(0.25f, 0.25f, 1.0f));
    Matrix bones[3] = {Matrix::Identity(), Matrix::Identity(), MatrixTranslation(0.25f, -0.25f, 0.0f)};
    effects.SetMatrixArray(e, "Bones", bones, 3);
    // The weights add up to 1, so the colour is Tint[1] itself.
    float weights[3] = {0.5f, 0.25f, 0.25f};
    effects.SetFloatArray(e, "Weights", weights, 3);
    EXPECT_EQ(Run(e, "T", [&] { DrawClipQuad(); }), 1);

    // x: (±0.25 + 0.25) * 2 + 0.25 = 0.25 .. 1.25; y: (±0.25 - 0.25) * 2 = -1 .. 0.
    gpu::Image image = ReadBackBuffer();
    // Tint[1] as bytes: 0.5 × 255 = 127.5 gives 0x80, 0.25 × 255 = 63.75 gives 0x40, and 1.0 gives
    // 0xFF. Tolerance 1 covers rounding.
    const uint32_t tint = 0xFF8040FF;
    // Clip x 0.25 .. 1.25 starts five eighths across the frame and runs past its right edge, and
    // clip y -1 .. 0 is the lower half. The three points lie inside, just left of the start, and
    // in the upper half.
    rendertest::ExpectPixel(image, 600, 450, tint, 1, "inside");
    rendertest::ExpectPixel(image, 450, 400, 0xFF000000, 0, "left of it");
    rendertest::ExpectPixel(image, 600, 250, 0xFF000000, 0, "above it");
}

TEST_F(EffectManagerTest, ValuesSetInsideAPassNeedCommitChanges)
{
    Effect("Paint.fx", kPaint);
    effects.SetDevice(nullptr);
    TEffectHandle paint = effects.Find("Paint");
    Vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // Red is set before Begin, so the pass starts with it. Blue is set after NextPass and waits
    // for CommitChanges.
    effects.SetVectorArray(paint, "Paint", &red, 1);
    Device().SetFVF(rendertest::kScreenVertexFvf);
    effects.Begin(paint, "Paint");
    ASSERT_TRUE(effects.NextPass(paint));
    effects.SetVectorArray(paint, "Paint", &blue, 1);
    // The left half is drawn with the last committed value, red, and the right half after
    // CommitChanges, blue.
    DrawScreenQuad(0, 0, 400, 600);
    effects.CommitChanges(paint);
    DrawScreenQuad(400, 0, 800, 600);
    effects.EndPass(paint);
    effects.End(paint);
    gpu::Image image = ReadBackBuffer();
    rendertest::ExpectPixel(image, 200, 300, 0xFFFF0000, 0, "before CommitChanges");
    rendertest::ExpectPixel(image, 600, 300, 0xFF0000FF, 0, "after CommitChanges");
}

// ---- states -----------------------------------------------------------------------------------

TEST_F(EffectManagerTest, PassStatesHoldDuringThePassAndTheTechniqueRestoresThemAtEnd)
{
    Effect("States.fx", R"(
sampler Base = sampler_state { MinFilter = Linear; AddressU = Clamp; };
technique T
{
    pass One
    {
        AlphaBlendEnable = true;
        SrcBlend = One;
        DestBlend = InvSrcColor;
        ZEnable = false;
        ColorArg1[1] = Texture | Complement;
        TexCoordIndex[1] = 0;
        BorderColor[2] = 0xFF102030;
        TextureFactor = 0x80FFFFFF;
    }
    pass Two
    {
        AlphaRef = 77;
    }
}
)");
    effects.SetDevice(nullptr);
    TEffectHandle e = effects.Find("States");
    ASSERT_GE(e.index, 0) << LogText();
    // These values are set before Begin, so End must restore them rather than the device defaults.
    Device().SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    Device().SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    Device().SetRenderState(D3DRS_FOGCOLOR, 0x12345678);

    effects.Begin(e, "T");
    ASSERT_TRUE(effects.NextPass(e));
    // Inside pass One every listed state is applied, including the indexed stage and sampler
    // states. The sampler_state block on Base, which names no register, lands on stage 0.
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_ONE));
    EXPECT_EQ(Device().GetRenderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCCOLOR));
    EXPECT_EQ(Device().GetRenderState(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(Device().GetTextureStageState(1, D3DTSS_COLORARG1), D3DTA_TEXTURE | D3DTA_COMPLEMENT);
    EXPECT_EQ(Device().GetTextureStageState(1, D3DTSS_TEXCOORDINDEX), 0u);
    EXPECT_EQ(Device().GetSamplerState(2, D3DSAMP_BORDERCOLOR), 0xFF102030u);
    EXPECT_EQ(Device().GetSamplerState(0, D3DSAMP_MINFILTER), DWORD(D3DTEXF_LINEAR));
    EXPECT_EQ(Device().GetSamplerState(0, D3DSAMP_ADDRESSU), DWORD(D3DTADDRESS_CLAMP));
    EXPECT_EQ(Device().GetRenderState(D3DRS_TEXTUREFACTOR), 0x80FFFFFFu);
    // What the caller changes during a pass and the technique does not touch stays.
    Device().SetRenderState(D3DRS_FOGCOLOR, 0x0000FF00);
    effects.EndPass(e);
    // Pass Two sets only AlphaRef, and NextPass reports false after it.
    ASSERT_TRUE(effects.NextPass(e));
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHAREF), 77u);
    effects.EndPass(e);
    EXPECT_FALSE(effects.NextPass(e));
    effects.End(e);

    // After End, every state a pass touched is back to its value at Begin, whether the test set it
    // (DestBlend, TexCoordIndex) or not. FogColor keeps the change made during pass One because no
    // pass sets it.
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_ONE));
    EXPECT_EQ(Device().GetRenderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_ZERO));
    EXPECT_EQ(Device().GetRenderState(D3DRS_ZENABLE), 1u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHAREF), 0u);
    EXPECT_EQ(Device().GetTextureStageState(1, D3DTSS_COLORARG1), DWORD(D3DTA_TEXTURE));
    EXPECT_EQ(Device().GetTextureStageState(1, D3DTSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(Device().GetSamplerState(0, D3DSAMP_MINFILTER), DWORD(D3DTEXF_POINT));
    EXPECT_EQ(Device().GetSamplerState(2, D3DSAMP_BORDERCOLOR), 0u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_FOGCOLOR), 0x0000FF00u);
}

TEST_F(EffectManagerTest, TwoSidedFlagTurnsCullingOffInEveryPass)
{
    Effect("TwoPasses.fx", R"(
float4 Paint = {0, 1, 0, 1};
pixelshader PaintPS { void main() { FragColor = Paint; } }
technique T
{
    pass A { ZEnable = false; PixelShader = PaintPS; }
    pass B { ZEnable = false; CullMode = CCW; PixelShader = PaintPS; }
}
)");
    effects.SetDevice(nullptr);
    TEffectHandle e = effects.Find("TwoPasses");
    g_VideoDevice.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);

    // Back faces are culled as usual without the flag.
    Run(e, "T", [&] { DrawClipQuad(0xFFFFFFFF, true); });
    EXPECT_EQ(Centre(), 0xFF000000u);

    effects.SetTwoSided(true);
    std::vector<DWORD> cullDuringPasses;
    // With SetTwoSided(true), both passes draw with culling off, including pass B despite its own
    // CullMode = CCW, so the quad shows green.
    EXPECT_EQ(Run(e, "T",
                  [&] {
                      cullDuringPasses.push_back(g_VideoDevice.GetRenderState(D3DRS_CULLMODE));
                      DrawClipQuad(0xFFFFFFFF, true);
                  }),
              2);
    effects.SetTwoSided(false);
    EXPECT_EQ(cullDuringPasses, (std::vector<DWORD>{D3DCULL_NONE, D3DCULL_NONE}));
    EXPECT_EQ(Centre(), 0xFF00FF00u);
    // After End, the CCW set before the run is back in place.
    EXPECT_EQ(g_VideoDevice.GetRenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
}

TEST_F(EffectManagerTest, PassWithoutPixelShaderRunsTheTextureStages)
{
    Effect("Fixed.fx", R"(
float4x4 matWorldViewProj;
float4 Color = {1, 1, 1, 1};
vertexshader VS
{
    void main()
    {
        gl_Position = aPosition * matWorldViewProj;
        vDiffuse = Color;
        vTexCoord0 = aTexCoord0;
    }
}
technique T
{
    pass P
    {
        ZEnable = false;
        CullMode = None;
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        AlphaOp[0] = SelectArg1;
        AlphaArg1[0] = Diffuse;
        ColorOp[1] = Disable;
        VertexShader = VS;
    }
}
)");
    effects.SetDevice(nullptr);
    TEffectHandle e = effects.Find("Fixed");
    ASSERT_GE(e.index, 0) << LogText();
    effects.SetMatrix(e, "matWorldViewProj", Matrix::Identity());
    Vec4 colour{0.5f, 1.0f, 0.25f, 1.0f};
    // The stages multiply the texture by the vertex colour (0.5, 1, 0.25) and take alpha from the
    // colour alone.
    effects.SetVectorArray(e, "Color", &colour, 1);

    // Left texel red, right texel white.
    gpu::TextureDesc desc;
    // The quad has u 0 on the left and 1 on the right, so the left half samples the red texel and
    // the right half the white one.
    desc.width = 2;
    desc.height = 1;
    gpu::Texture* texture = nullptr;
    ASSERT_EQ(Device().CreateTexture(desc, &texture), D3D_OK);
    gpu::LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, true), D3D_OK);
    const uint32_t texels[2] = {0xFFFF0000, 0xFFFFFFFF};
    std::memcpy(locked.bits, texels, sizeof texels);
    texture->UnlockRect(0);

    g_VideoDevice.SetTexture(0, texture);
    Run(e, "T", [&] { DrawClipQuad(); });
    gpu::Image image = ReadBackBuffer();
    // Red times the colour gives 0x80, 0, 0. White times it gives 0x80, 0xFF and 0.25 × 255 =
    // 63.75, which rounds to 0x40. Alpha comes from the colour, 1.
    rendertest::ExpectPixel(image, 100, 300, 0xFF800000, 1, "red texel times the colour");
    rendertest::ExpectPixel(image, 700, 300, 0xFF80FF40, 1, "white texel times the colour");
    g_VideoDevice.SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(EffectManagerTest, ASamplerMayNameTheStageItReads)
{
    // Stage 1 holds a cube map for one technique and a picture for another.
    Effect("Stages.fx", R"(
sampler First;
samplerCUBE Sky;
sampler Layer : register(s1) = sampler_state { MinFilter = Point; MagFilter = Point; };
pixelshader LayerPS { void main() { FragColor = texture(Layer, vec2(0.5)); } }
technique T { pass P { ZEnable = false; CullMode = None; PixelShader = LayerPS; } }
)");
    const struct {
        const char* file;
        const char* message;
    } broken[] = {
        {"sampler A : register(s8);", "\"s8\" is no sampler register (s0 ... s7)"},
        {"sampler A : register(t1);", "\"t1\" is no sampler register (s0 ... s7)"},
        {"sampler A : stage(s1);", "\"register\" expected after \":\""},
        {"sampler A : register s1;", "\"(\" expected after \"register\", found \"s1\""},
    };
    for (size_t k = 0; k < std::size(broken); ++k) {
        Effect("Broken" + std::to_string(k) + ".fx", broken[k].file);
    }
    effects.SetDevice(nullptr);
    const std::string log = LogText();
    for (size_t k = 0; k < std::size(broken); ++k) {
        EXPECT_NE(log.find("Broken" + std::to_string(k) + ".fx(1): " + broken[k].message), std::string::npos)
            << broken[k].file << "\n"
            << log;
    }
    // Layer's register(s1) binds it to stage 1, so the single red texel placed there colours the
    // whole quad. The pixel shader never reads First or Sky.
    TEffectHandle e = effects.Find("Stages");
    ASSERT_GE(e.index, 0) << log;
    gpu::TextureDesc desc;
    desc.width = desc.height = 1;
    gpu::Texture* texture = nullptr;
    ASSERT_EQ(Device().CreateTexture(desc, &texture), D3D_OK);
    gpu::LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, true), D3D_OK);
    const uint32_t red = 0xFFFF0000;
    std::memcpy(locked.bits, &red, sizeof red);
    texture->UnlockRect(0);
    g_VideoDevice.SetTexture(1, texture);
    Run(e, "T", [&] { DrawClipQuad(); });
    EXPECT_EQ(Centre(), 0xFFFF0000u);
    g_VideoDevice.SetTexture(1, nullptr);
    texture->Release();
}

TEST_F(EffectManagerTest, PixelShaderPassesTakeTheVertexStageOfTheStreamBoundWhenThePassBegins)
{
    Effect("Red.fx", R"(
pixelshader Red { void main() { FragColor = vec4(1.0, 0.0, 0.0, 1.0); } }
technique T { pass { ZEnable = false; CullMode = None; PixelShader = Red; } }
)");
    effects.SetDevice(nullptr);
    TEffectHandle e = effects.Find("Red");
    // Pixels for a pre-transformed stream...
    Device().SetFVF(rendertest::kScreenVertexFvf);
    // With a pre-transformed stream bound at Begin, the pass treats vertex positions as pixels, so
    // exactly 100 .. 300 by 100 .. 200 turns red.
    Run(e, "T", [&] { DrawScreenQuad(100, 100, 300, 200); });
    rendertest::ExpectImage(
        ReadBackBuffer(),
        [](int x, int y) { return x >= 100 && x < 300 && y >= 100 && y < 200 ? 0xFFFF0000u : 0xFF000000u; }, 0,
        "pre-transformed");
    // ...and world-view-projection for positions in space.
    g_VideoDevice.Clear(D3DCLEAR_TARGET, 0xFF000000);
    g_VideoDevice.SetWorld(MatrixScaling(0.5f, 0.5f, 1.0f));
    // The XYZ FVF is set before Begin so the pass picks the transforming vertex stage. The world
    // matrix scales by half, which maps the full quad to the middle half of the frame, 200 .. 600
    // by 150 .. 450.
    Device().SetFVF(kXyzColourFvf);
    effects.Begin(e, "T");
    while (effects.NextPass(e)) {
        XyzColourVertex quad[4] = {{-1, -1, 0.5f, 0xFFFFFFFF, 0, 1},
                                   {-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                                   {1, -1, 0.5f, 0xFFFFFFFF, 1, 1},
                                   {1, 1, 0.5f, 0xFFFFFFFF, 1, 0}};
        ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
        effects.EndPass(e);
    }
    effects.End(e);
    rendertest::ExpectImage(
        ReadBackBuffer(),
        [](int x, int y) { return x >= 200 && x < 600 && y >= 150 && y < 450 ? 0xFFFF0000u : 0xFF000000u; }, 0,
        "transformed");
}

TEST_F(EffectManagerTest, AlphaTestAppliesToPixelShaderOutput)
{
    Effect("Alpha.fx", R"(
float4 Paint = {1, 1, 1, 0.4};
pixelshader PaintPS { void main() { FragColor = Paint; } }
technique T { pass { ZEnable = false; AlphaTestEnable = true; AlphaFunc = Greater; PixelShader = PaintPS; } }
)");
    effects.SetDevice(nullptr);
    TEffectHandle e = effects.Find("Alpha");
    struct Case {
        DWORD reference;
        bool drawn;
    };
    // Alpha 0.4 is 102 of 255.
    for (Case c : {Case{101, true}, Case{102, false}, Case{200, false}}) {
        g_VideoDevice.Clear(D3DCLEAR_TARGET, 0xFF000000);
        // AlphaFunc Greater keeps a pixel only when its alpha, 102, is above the reference. So 101
        // draws, while 102 and 200 do not.
        g_VideoDevice.SetRenderState(D3DRS_ALPHAREF, c.reference);
        // The FVF is set before each Run because the pass picks its vertex stage from the stream
        // bound at Begin.
        Device().SetFVF(rendertest::kScreenVertexFvf);
        Run(e, "T", [&] { DrawScreenQuad(0, 0, 800, 600); });
        EXPECT_EQ(Centre(), c.drawn ? 0xFFFFFFFFu : 0xFF000000u) << "reference " << c.reference;
    }
}

// ---- the archive ----------------------------------------------------------------------------------

TEST_F(EffectManagerTest, ArchiveEntriesLoadInArchiveOrderByExactPrefix)
{
    // The archive is built in memory, and the order of adds below is the load order the test
    // expects.
    std::vector<uint8_t> archive;
    CRarWriter writer(MemorySink(archive));
    auto add = [&](const std::string& name, const std::string& text) {
        ASSERT_TRUE(writer.AddFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0));
    };
    // The entries cover a mesh subfolder, a lower-case folder, a folder outside Shaders, a broken
    // effect and a non-effect file.
    add("Data\\Shaders\\Zeta.fx", kPaint);
    add("Data\\Shaders\\EMD\\Mesh.fx", kPaint);
    add("Data\\Shaders\\Alpha.fx", kPaint);
    add("data\\shaders\\Lower.fx", kPaint);
    add("Data\\Other\\Elsewhere.fx", kPaint);
    add("Data\\Shaders\\Broken.fx", "technique {");
    add("Data\\Shaders\\readme.txt", "text");
    WriteFile("Data.rar", archive);
    SetArchiveResourceFile(Folder() + "/Data.rar");
    effects.SetUseArchive(true);
    effects.SetDevice(nullptr);

    // Only .fx entries under the exact-case prefix load. Lower.fx, Elsewhere.fx and readme.txt are
    // skipped and Broken.fx fails, which leaves three.
    ASSERT_EQ(effects.EffectCount(), 3) << LogText();
    EXPECT_STREQ(effects.Record(0)->fileName, "Zeta.fx");
    EXPECT_STREQ(effects.Record(0)->folder, "Data\\Shaders\\");
    // Unlike folder loading, archive order is kept: the mesh effect stays between Zeta and Alpha
    // instead of moving after them. Folders keep the archive's backslashes.
    EXPECT_STREQ(effects.Record(1)->fileName, "Mesh.fx");
    EXPECT_TRUE(effects.Record(1)->meshEffect);
    EXPECT_STREQ(effects.Record(2)->fileName, "Alpha.fx");
    EXPECT_NE(LogText().find("Broken.fx(1)"), std::string::npos);
}

}  // namespace
