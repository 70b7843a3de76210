// The post-process filters on the offscreen device: the chain registry, one-stage chains,
// disabled chains, the resolution switches and what each pass reads, chains that cannot run,
// and the engine's glow chain on its own effect file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "DeviceTestSupport.h"
#include "ResourceTestSupport.h"
#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "media/effect/CPostProcessFilters.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"

namespace {

using resourcetest::kFrameHeight;
using resourcetest::kFrameWidth;

// Techniques that show what a pass receives: the texel size, the texture coordinates, and the
// source added to or copied over the target.
const char* kProbe = R"(
float fTexelSizeX;
float fTexelSizeY;
float fGain = 1.0;
sampler Source = sampler_state { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; };
pixelshader TexelPS { void main() { FragColor = vec4(fTexelSizeX * 100.0, fTexelSizeY * 60.0, 0.0, 1.0); } }
// How far past the middle the coordinates are at a pixel, in units of the full-size texel.
pixelshader CoordsPS { void main() { FragColor = vec4((vTexCoord0.xy - 0.5) * vec2(1024.0, 768.0), 0.0, 1.0); } }
pixelshader SourcePS { void main() { FragColor = texture(Source, vTexCoord0.xy) * fGain; } }
technique Texel { pass { ZEnable = false; PixelShader = TexelPS; } }
technique Coords { pass { ZEnable = false; PixelShader = CoordsPS; } }
technique Add { pass { ZEnable = false; AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; PixelShader = SourcePS; } }
technique Copy { pass { ZEnable = false; AlphaBlendEnable = false; PixelShader = SourcePS; } }
)";

class PostProcessFiltersTest : public resourcetest::ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        WriteFile("Data/Shaders/Probe.fx", kProbe);
        WriteFile("Data/Shaders/Glow.fx", resourcetest::SourceFile("Data/Shaders/Glow.fx"));
        WriteFile("Data/Shaders/Screen.fx", resourcetest::SourceFile("Data/Shaders/Screen.fx"));
        g_EffectManager.Release();
        g_EffectManager.SetDevice(nullptr);
        filters.Init();
    }
    void TearDown() override
    {
        for (int target : {filters.FullA(), filters.FullB(), filters.ChainDepth(), filters.SmallA(), filters.SmallB(),
                           filters.ChainInput(), filters.BackBufferCopy()}) {
            g_TextureManager.Free(target);
        }
        g_EffectManager.Release();
        ResourceTest::TearDown();
    }

    void Chain(const std::string& name, std::initializer_list<const char*> stages)
    {
        filters.DefineChain(name);
        for (const char* stage : stages) {
            filters.AddStage(stage);
        }
    }

    // A frame of one grey level, or black with a white square in the middle.
    void FillFrame(D3DCOLOR colour) { g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour); }

    uint32_t At(int x, int y) { return ReadBackBuffer().At(x, y); }

    CPostProcessFilters filters;
};

// ---- the registry ---------------------------------------------------------------------------------

TEST(PostProcessRegistry, ChainsAreFoundIgnoringCaseAndRedefinedInPlace)
{
    CPostProcessFilters filters;
    filters.DefineChain("Glow");
    filters.AddStage("DownFilter");
    filters.AddStage("Glow");
    filters.AddParameter("fPower", 0.25f);
    filters.AddParameter("fPower", 0.5f);
    filters.DefineChain("Other");
    ASSERT_EQ(filters.ChainCount(), 2);
    EXPECT_EQ(filters.CurrentChain(), 1);

    // Every parameter of the name takes the value, and the chain becomes current.
    filters.SetParameter("GLOW", "fPower", 1.5f);
    EXPECT_EQ(filters.CurrentChain(), 0);
    EXPECT_FLOAT_EQ(filters.Chain(0)->parameters[0].value, 1.5f);
    EXPECT_FLOAT_EQ(filters.Chain(0)->parameters[1].value, 1.5f);
    // A chain that does not exist changes nothing, not even which chain is current.
    filters.SetParameter("Missing", "fPower", 9.0f);
    EXPECT_EQ(filters.CurrentChain(), 0);
    EXPECT_FLOAT_EQ(filters.Chain(0)->parameters[0].value, 1.5f);

    // Redefining a disabled chain empties it and keeps it disabled until it is enabled again.
    filters.EnableChain("glow", false);
    filters.DefineChain("Glow");
    EXPECT_EQ(filters.ChainCount(), 2);
    EXPECT_EQ(filters.Chain(0)->stageCount, 0);
    EXPECT_EQ(filters.Chain(0)->parameterCount, 0);
    EXPECT_FALSE(filters.Chain(0)->enabled);
    filters.EnableChain("Glow", true);
    EXPECT_TRUE(filters.Chain(0)->enabled);
    EXPECT_TRUE(filters.Chain(1)->enabled) << "a new chain is enabled";
}

TEST(PostProcessRegistry, CapacitiesRefuseWhatDoesNotFit)
{
    CPostProcessFilters filters;
    for (int i = 0; i < CPostProcessFilters::kMaxChains; ++i) {
        filters.DefineChain("Chain" + std::to_string(i));
    }
    filters.DefineChain("OneTooMany");
    EXPECT_EQ(filters.ChainCount(), CPostProcessFilters::kMaxChains);
    EXPECT_EQ(filters.CurrentChain(), -1);
    filters.AddStage("Lost");  // no current chain: nothing happens
    filters.DefineChain("Chain0");
    for (int i = 0; i < 40; ++i) {
        filters.AddStage("S" + std::to_string(i));
        filters.AddParameter("P" + std::to_string(i), float(i));
    }
    EXPECT_EQ(filters.Chain(0)->stageCount, TPostChain::kMaxStages);
    EXPECT_EQ(filters.Chain(0)->parameterCount, TPostChain::kMaxParameters);
    EXPECT_STREQ(filters.Chain(0)->stages[29], "S29");
    // Stage names longer than their 31 characters are cut.
    filters.DefineChain("Chain1");
    filters.AddStage(std::string(40, 'x'));
    EXPECT_EQ(std::string(filters.Chain(1)->stages[0]), std::string(31, 'x'));
}

// ---- running chains ---------------------------------------------------------------------------------

TEST_F(PostProcessFiltersTest, SingleStageChainDrawsOnceOntoTheFrameFromItsInput)
{
    Chain("Probe", {"Add"});
    FillFrame(0xFF204060);
    filters.Apply();
    // The frame's own colour added once: the chain read its copy of the frame.
    rendertest::ExpectImage(
        ReadBackBuffer(), [](int, int) { return 0xFF4080C0u; }, 1);
    EXPECT_EQ(g_TextureManager.RenderTargetDepth(), 0);
}

TEST_F(PostProcessFiltersTest, SingleStageChainSeesFullSizeTexelsAndCoordinates)
{
    struct Case {
        const char* technique;
        int x, y;
        uint32_t expected;
        const char* what;
    };
    const Case cases[] = {
        // 1/1024 * 100 and 1/768 * 60: 0.098 and 0.078 of full scale.
        {"Texel", 400, 300, 0xFF191400, "texel 1/1024 x 1/768"},
        // The quad's far corner is at 1 + 0.5/1024 (1 + 0.5/768): half-way along, the
        // coordinates pass the middle by a quarter of a full-size texel.
        {"Coords", 400, 300, 0xFF404000, "coordinates up to 1 + half a texel"},
    };
    for (const Case& c : cases) {
        filters.DefineChain("Probe");
        filters.AddStage(c.technique);
        FillFrame(0xFF000000);
        filters.Apply();
        rendertest::ExpectPixel(ReadBackBuffer(), c.x, c.y, c.expected, 1, c.what);
    }
}

TEST_F(PostProcessFiltersTest, DisabledChainIsSkippedUntilEnabledAgain)
{
    Chain("Probe", {"Add"});
    filters.EnableChain("PROBE", false);
    FillFrame(0xFF204060);
    filters.Apply();
    EXPECT_EQ(At(400, 300), 0xFF204060u);
    filters.EnableChain("probe", true);
    filters.Apply();
    EXPECT_EQ(At(400, 300), 0xFF4080C0u);
}

TEST_F(PostProcessFiltersTest, EveryChainStartsFromTheFrameAsDrawn)
{
    // Two chains adding the frame: each adds the frame as drawn, not the other's result.
    WriteFile("Data/Shaders/Second.fx", kProbe);
    g_EffectManager.Release();
    g_EffectManager.SetDevice(nullptr);
    Chain("Probe", {"Add"});
    Chain("Second", {"Add"});
    FillFrame(0xFF102030);
    filters.Apply();
    EXPECT_EQ(At(400, 300), 0xFF306090u);
}

TEST_F(PostProcessFiltersTest, ResolutionSwitchesThatChangeNothingDoNothing)
{
    struct Case {
        std::vector<const char*> stages;
        uint32_t expected;
        const char* what;
    };
    const Case cases[] = {
        // Already full size: the stage still reads full-size texels.
        {{"UpFilter", "Texel"}, 0xFF191400, "UpFilter at full size"},
        // A second DownFilter changes nothing: the next stage still reads the chain input at
        // full size, drawn at the reduced size with its coordinates up to 1 + 1/200.
        {{"DownFilter", "DownFilter", "Texel"}, 0xFF191400, "DownFilter twice"},
        // The reduced target's texels reach the stage after a drawn reduced stage.
        {{"DownFilter", "Copy", "Texel"}, 0xFF808000, "after a reduced stage"},
    };
    for (const Case& c : cases) {
        filters.DefineChain("Probe");
        for (const char* stage : c.stages) {
            filters.AddStage(stage);
        }
        FillFrame(0xFF000000);
        filters.Apply();
        rendertest::ExpectPixel(ReadBackBuffer(), 400, 300, c.expected, 1, c.what);
        EXPECT_EQ(g_TextureManager.RenderTargetDepth(), 0) << c.what;
        int x, y, w, h;
        g_VideoDevice.GetViewport(x, y, w, h);
        EXPECT_EQ(w, kFrameWidth) << c.what;
        EXPECT_EQ(h, kFrameHeight) << c.what;
    }
}

TEST_F(PostProcessFiltersTest, StagesPassTheirResultsThroughTheReducedTargets)
{
    // Down to 200 x 120, copied twice between the small targets, then added onto the frame:
    // a uniform frame comes back doubled.
    Chain("Probe", {"DownFilter", "Copy", "Copy", "Add"});
    FillFrame(0xFF203040);
    filters.Apply();
    rendertest::ExpectImage(
        ReadBackBuffer(), [](int, int) { return 0xFF406080u; }, 1);
    rendertest::ExpectPixel(ReadSurface(g_TextureManager.Surface(filters.SmallB(), 0)), 100, 60, 0xFF203040, 1,
                            "the second copy went to smallB");
}

TEST_F(PostProcessFiltersTest, ChainThatCannotRunLeavesTheFrameAsDrawn)
{
    // Ends in a resolution switch: it would never give the frame back. Refused, logged once.
    Chain("Probe", {"Add", "DownFilter"});
    // No effect named like the chain: its passes draw nothing, but its targets switch back.
    Chain("Nothing", {"DownFilter", "Glow", "Bloom", "Screen"});
    FillFrame(0xFF204060);
    g_VideoDevice.SetViewport(10, 20, 300, 200);
    filters.Apply();
    filters.Apply();
    int x, y, w, h;
    g_VideoDevice.GetViewport(x, y, w, h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(g_TextureManager.RenderTargetDepth(), 0);
    g_VideoDevice.SetViewport(0, 0, kFrameWidth, kFrameHeight);
    rendertest::ExpectImage(
        ReadBackBuffer(), [](int, int) { return 0xFF204060u; }, 0);
    std::string log = LogText();
    size_t first = log.find("Post-process chain Probe not run: its last stage DownFilter draws nothing onto the frame");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("Post-process chain Probe not run", first + 10), std::string::npos) << "logged once";
}

// ---- the glow chain ----------------------------------------------------------------------------------

// The glow chain as the glow node defines it.
void DefineGlow(CPostProcessFilters& filters, float luminance, float whiteCutoff, float power)
{
    filters.DefineChain("Glow");
    for (const char* stage : {"DownFilter", "Glow", "Bloom", "Bloom", "Bloom", "Bloom", "Screen"}) {
        filters.AddStage(stage);
    }
    filters.AddParameter("fLuminance", luminance);
    filters.AddParameter("fWhiteCutoff", whiteCutoff);
    filters.AddParameter("fPower", power);
    filters.EnableChain("Glow", true);
}

// The bright pass of one channel.
double BrightPass(double c, double luminance, double whiteCutoff, double power)
{
    c = c * 0.38 / (luminance + 0.001);
    c = c * (1.0 + c / (whiteCutoff * whiteCutoff));
    c = std::max(c - 10.0, 0.0);
    c = c / (10.0 + c);
    return c * power;
}

TEST_F(PostProcessFiltersTest, GlowAddsTheBrightPassOfAUniformFrame)
{
    struct Case {
        int level;
        float luminance, whiteCutoff, power;
    };
    // A uniform frame stays uniform through the averages, so every pixel gets level + glow.
    const Case cases[] = {
        {128, 0.08f, 0.4f, 0.25f},
        {64, 0.08f, 0.4f, 0.25f},
        {150, 0.1f, 0.6f, 0.6f},
        {20, 0.08f, 0.4f, 0.25f},  // too dark to pass
    };
    for (const Case& c : cases) {
        DefineGlow(filters, 0.08f, 0.4f, 0.25f);
        // As the glow node feeds them every frame.
        filters.SetParameter("Glow", "fLuminance", c.luminance);
        filters.SetParameter("Glow", "fWhiteCutoff", c.whiteCutoff);
        filters.SetParameter("Glow", "fPower", c.power);
        FillFrame(D3DColorXrgb(c.level, c.level, c.level));
        filters.Apply();
        double glow = BrightPass(c.level / 255.0, c.luminance, c.whiteCutoff, c.power);
        int expected = std::min(255, c.level + int(std::lround(glow * 255.0)));
        std::string what = "level " + std::to_string(c.level);
        // The glow is stored in 8-bit targets on its way: a step either way.
        rendertest::ExpectPixel(ReadBackBuffer(), 400, 300, D3DColorXrgb(expected, expected, expected), 2, what);
        rendertest::ExpectPixel(ReadBackBuffer(), 5, 590, D3DColorXrgb(expected, expected, expected), 2,
                                what + " at the edge");
    }
}

TEST_F(PostProcessFiltersTest, GlowSpreadsAroundBrightAreasButNotFar)
{
    DefineGlow(filters, 0.08f, 0.4f, 0.25f);
    FillFrame(0xFF000000);
    // A white square of 64 x 64 pixels in the middle of the frame.
    int quad = -1;
    g_BufferManager.CreateVertices(quad, kScreenVertexFormat, 4);
    auto* v = static_cast<ScreenVertex*>(g_BufferManager.LockVertices(quad));
    for (int i = 0; i < 4; ++i) {
        v[i].rhw = 1.0f;
    }
    g_BufferManager.UnlockVertices(quad);
    g_BufferManager.WriteQuad(quad, 368.0f / 800, 268.0f / 600, 64.0f / 800, 64.0f / 600, 0xFFFFFFFF, 0, 0, 1, 1, 0.5f);
    g_BufferManager.BindVertices(0, quad);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 0);
    g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
    filters.Apply();

    gpu::Image image = ReadBackBuffer();
    rendertest::ExpectPixel(image, 400, 300, 0xFFFFFFFF, 0, "the square stays white");
    int nearby = image.At(400, 268 - 6) & 0xFF;
    EXPECT_GT(nearby, 8) << "light just above the square";
    EXPECT_EQ(image.At(400, 150) & 0xFFFFFF, 0u) << "far above the square";
    EXPECT_EQ(image.At(200, 300) & 0xFFFFFF, 0u) << "far left of the square";
    // The halo is grey: the same on every channel.
    uint32_t halo = image.At(400, 268 - 6);
    EXPECT_EQ((halo >> 16) & 0xFF, halo & 0xFF);
}

TEST_F(PostProcessFiltersTest, GlowChainWithoutAnyEffectFileLeavesTheFrame)
{
    g_EffectManager.Release();
    std::filesystem::remove("Data/Shaders/Glow.fx");
    g_EffectManager.SetDevice(nullptr);
    DefineGlow(filters, 0.08f, 0.4f, 0.25f);
    FillFrame(0xFF808080);
    filters.Apply();
    rendertest::ExpectImage(
        ReadBackBuffer(), [](int, int) { return 0xFF808080u; }, 0);
}

}  // namespace
