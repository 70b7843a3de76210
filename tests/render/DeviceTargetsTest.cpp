// Render targets and presentation: render-to-texture, copies, cube faces, depth surfaces, back
// buffer formats, multisampling, occlusion queries, the gamma ramp and letterboxing in Present,
// and Reset.

#include <bit>
#include <cmath>
#include <functional>
#include <vector>

#include "DeviceTestSupport.h"
#include "platform/ProcessMemory.h"

namespace rendertest {
namespace {

// Tests render targets and presentation through gpu::Device, using DeviceTest's helpers to draw
// and then compare pixels read back against expected colour functions. Most tests draw into the
// fixture's back buffer or into a render-target texture made by MakeTarget, then read it back with
// ReadBack, ReadSurface, or ReadWindow after Present. Tests that switch the target to a texture
// return to the back buffer with RestoreBackBuffer, so later draws and reads land on it again.
// Several tests turn z-buffering off or restore an identity gamma ramp before returning. The
// letterbox test builds its own window and device instead of using the fixture. The constants are
// opaque ARGB colours with alpha in the top byte, matching how Channel(argb, 16/8/0) reads red,
// green and blue.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

using gpu::TextureType;

// Adds to DeviceTest two helpers for moving the render target between square textures and the
// device's back buffer.
class DeviceTargetsTest : public DeviceTest {
protected:
    // Describes a size by size render-target texture, or a cube of six such faces, in the given
    // format. The create result is checked non-fatally, so callers assert on the returned Ref
    // before using it.
    Ref<gpu::Texture> MakeTarget(int size, D3DFORMAT format, TextureType type = TextureType::Texture2D)
    {
        gpu::TextureDesc desc;
        desc.type = type;
        desc.width = size;
        desc.height = size;
        desc.format = format;
        desc.renderTarget = true;
        gpu::Texture* texture = nullptr;
        EXPECT_EQ(Device().CreateTexture(desc, &texture), D3D_OK);
        return Ref<gpu::Texture>(texture);
    }
    // Makes the back buffer the render target again. SetRenderTarget also resets the viewport to
    // the new target's size, so this undoes a texture-sized viewport as well.
    void RestoreBackBuffer()
    {
        Ref<gpu::Surface> back(Device().GetBackBuffer());
        ASSERT_EQ(Device().SetRenderTarget(back.get()), D3D_OK);
    }
};

// Rendered into a texture, copied at twice the size into another, then drawn texel for pixel:
// every step keeps row 0 at the top.
TEST_F(DeviceTargetsTest, RenderToTextureCopyAndSample)
{
    // 32 and 64 texels: the 2x stretch below turns every texel into a 2x2 block, so the 16x8 red
    // block becomes 32x16.
    auto small = MakeTarget(32, D3DFMT_X8R8G8B8);
    auto large = MakeTarget(64, D3DFMT_A8R8G8B8);
    ASSERT_TRUE(small && large);
    Ref<gpu::Surface> smallSurface(small->GetSurfaceLevel(0));
    Ref<gpu::Surface> largeSurface(large->GetSurfaceLevel(0));
    // Binding the texture must resize the viewport from the back buffer's size to 32x32.
    ASSERT_EQ(Device().SetRenderTarget(smallSurface.get()), D3D_OK);
    D3DVIEWPORT9 viewport = Device().GetViewport();
    EXPECT_EQ(viewport.Width, 32u) << "setting a target resets the viewport to it";
    EXPECT_EQ(viewport.Height, 32u);
    // No depth surface is bound while drawing into the texture.
    Device().SetDepthStencilSurface(nullptr);
    Device().Clear(D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    // Red over columns 0..15 and rows 0..7 of the blue texture, with row 0 at the top.
    DrawScreenQuad(0, 0, 16, 8, kRed);

    RestoreBackBuffer();
    // The check on width 64 shows that returning to the back buffer restores its full-size
    // viewport.
    EXPECT_EQ(Device().GetViewport().Width, 64u);
    // Stretches the 32x32 texture surface onto the 64x64 one.
    ASSERT_EQ(Device().StretchRect(smallSurface.get(), largeSurface.get(), false), D3D_OK);
    Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    Device().SetTexture(0, large.get());
    Device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // The -0.5 offset puts pre-transformed vertices on Direct3D 9 pixel centres. That way each of
    // the 64x64 texels lands on exactly one pixel, and the image can be compared with tolerance 0.
    DrawScreenQuad(-0.5f, -0.5f, 63.5f, 63.5f, kWhite);
    ExpectImage(
        ReadBack(), [](int x, int y) { return x < 32 && y < 16 ? kRed : kBlue; }, 0);

    // The back buffer copies into a texture the same way.
    auto copy = MakeTarget(64, D3DFMT_X8R8G8B8);
    Ref<gpu::Surface> copySurface(copy->GetSurfaceLevel(0));
    Ref<gpu::Surface> back(Device().GetBackBuffer());
    // A same-size copy from the back buffer must keep the same orientation, with red still at the
    // top left.
    ASSERT_EQ(Device().StretchRect(back.get(), copySurface.get(), true), D3D_OK);
    gpu::Image copied;
    ASSERT_TRUE(Device().ReadSurface(copySurface.get(), copied));
    ExpectImage(
        copied, [](int x, int y) { return x < 32 && y < 16 ? kRed : kBlue; }, 0, "copy");
    // Copying a surface onto itself is refused with D3DERR_INVALIDCALL.
    EXPECT_EQ(Device().StretchRect(back.get(), back.get(), false), D3DERR_INVALIDCALL);
}

// Each face cleared to its own colour; +X's top half and +Z's left half differently. Sampling by
// direction finds them where Direct3D's face layout puts them.
TEST_F(DeviceTargetsTest, CubeRenderTargetFaces)
{
    // A 16x16 cube with six render-target faces.
    auto cube = MakeTarget(16, D3DFMT_A8R8G8B8, TextureType::Cube);
    ASSERT_NE(cube, nullptr);
    // One colour per face, indexed in D3DCUBEMAP_FACES order: +X, -X, +Y, -Y, +Z, -Z.
    const uint32_t faceColors[6] = {0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000, 0xFF008080, 0xFF800080};
    const uint32_t plusXTop = 0xFFFF8040, plusZLeft = 0xFF40FF80;
    Device().SetDepthStencilSurface(nullptr);
    for (int face = 0; face < 6; ++face) {
        // The surface for this face at mip level 0. It is released by the Ref at the end of each
        // iteration.
        Ref<gpu::Surface> surface(cube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), 0));
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(Device().SetRenderTarget(surface.get()), D3D_OK);
        Device().Clear(D3DCLEAR_TARGET, faceColors[face], 1.0f, 0);
        if (face == D3DCUBEMAP_FACE_POSITIVE_X) {
            // A 16x8 viewport limits this clear to the top half of +X. The next face's
            // SetRenderTarget restores the full 16x16 viewport.
            Device().SetViewport({0, 0, 16, 8, 0, 1});
            Device().Clear(D3DCLEAR_TARGET, plusXTop, 1.0f, 0);
        } else if (face == D3DCUBEMAP_FACE_POSITIVE_Z) {
            // An 8x16 viewport limits this clear to the left half of +Z.
            Device().SetViewport({0, 0, 8, 16, 0, 1});
            Device().Clear(D3DCLEAR_TARGET, plusZLeft, 1.0f, 0);
        }
    }
    // Each face is read back on its own, to show that the half clears stayed on their own face and
    // on the rows or columns they were given.
    for (int face = 0; face < 6; ++face) {
        Ref<gpu::Surface> surface(cube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), 0));
        gpu::Image image;
        ASSERT_TRUE(Device().ReadSurface(surface.get(), image));
        ExpectImage(
            image,
            [&](int x, int y) {
                if (face == D3DCUBEMAP_FACE_POSITIVE_X && y < 8) {
                    return plusXTop;
                }
                if (face == D3DCUBEMAP_FACE_POSITIVE_Z && x < 8) {
                    return plusZLeft;
                }
                return faceColors[face];
            },
            0, "face" + std::to_string(face));
    }

    RestoreBackBuffer();
    // Pre-transformed position followed by a three-float direction, which serves as the cube
    // texture coordinate.
    struct Vertex {
        float x, y, z, rhw;
        float dx, dy, dz;
    };
    // A direction to sample, and the colour the cube must return for it.
    struct Probe {
        float dx, dy, dz;
        uint32_t expected;
    };
    // In Direct3D's layout, +X maps positive y to its top rows and +Z maps negative x to its left
    // columns. So (1, 0.5, 0) hits the top of +X and (-0.5, -0.5, 1) the left of +Z. Every other
    // probe lands on a plainly coloured part of the face named by its largest component.
    const Probe probes[] = {
        {1, 0.5f, 0, plusXTop},          {1, -0.5f, 0, faceColors[0]},    {-1, 0.2f, 0.1f, faceColors[1]},
        {0.1f, 1, 0.2f, faceColors[2]},  {0.1f, -1, 0.2f, faceColors[3]}, {-0.5f, -0.5f, 1, plusZLeft},
        {0.5f, -0.5f, 1, faceColors[4]}, {0.1f, 0.2f, -1, faceColors[5]},
    };
    Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    Device().SetTexture(0, cube.get());
    Device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // D3DFVF_TEXCOORDSIZE3(0) declares coordinate set 0 as three floats, matching dx, dy, dz.
    Device().SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    for (size_t i = 0; i < std::size(probes); ++i) {
        const Probe& p = probes[i];
        // Probe i gets a 4x4 quad starting at x = 8i, so the eight probes end at x = 60.
        float x0 = float(i * 8), x1 = x0 + 4;
        Vertex quad[4] = {{x0, 0, 0.5f, 1, p.dx, p.dy, p.dz},
                          {x1, 0, 0.5f, 1, p.dx, p.dy, p.dz},
                          {x0, 4, 0.5f, 1, p.dx, p.dy, p.dz},
                          {x1, 4, 0.5f, 1, p.dx, p.dy, p.dz}};
        ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    }
    gpu::Image image = ReadBack();
    for (size_t i = 0; i < std::size(probes); ++i) {
        // Pixel (8i + 2, 2) lies inside probe i's quad.
        ExpectPixel(image, int(i * 8) + 2, 2, probes[i].expected, 0, "direction " + std::to_string(i));
    }
}

// A depth surface larger than the colour target serves it: GL renders the intersection.
TEST_F(DeviceTargetsTest, DepthSurfaceLargerThanTheTarget)
{
    // The same check runs for each depth format, each with a fresh target and depth surface.
    for (D3DFORMAT format : {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8}) {
        SCOPED_TRACE(testing::Message() << "depth format " << format);
        auto target = MakeTarget(32, D3DFMT_X8R8G8B8);
        Ref<gpu::Surface> surface(target->GetSurfaceLevel(0));
        gpu::Surface* rawDepth = nullptr;
        // A 64x64 depth surface serves a 32x32 colour target.
        ASSERT_EQ(Device().CreateDepthStencilSurface(64, 64, format, &rawDepth), D3D_OK);
        Ref<gpu::Surface> depth(rawDepth);
        EXPECT_TRUE(depth->IsDepthStencil());
        ASSERT_EQ(Device().SetRenderTarget(surface.get()), D3D_OK);
        ASSERT_EQ(Device().SetDepthStencilSurface(depth.get()), D3D_OK);
        Device().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        // Red is drawn at depth 0.25 first, then green at 0.75 over the whole target. Green fails
        // the depth test only where red stored a nearer depth, so red survives only if depth
        // testing runs against the larger surface.
        DrawScreenQuad(4, 4, 20, 20, kRed, 0, 0, 1, 1, 0.25f);
        DrawScreenQuad(0, 0, 32, 32, kGreen, 0, 0, 1, 1, 0.75f);
        gpu::Image image;
        ASSERT_TRUE(Device().ReadSurface(surface.get(), image));
        ExpectImage(
            image, [](int x, int y) { return x >= 4 && x < 20 && y >= 4 && y < 20 ? kRed : kGreen; }, 0);
        RestoreBackBuffer();
    }
    gpu::Surface* none = nullptr;
    // D3DFMT_D15S1 is reported as unavailable, not as an invalid call.
    EXPECT_EQ(Device().CreateDepthStencilSurface(16, 16, D3DFMT_D15S1, &none), D3DERR_NOTAVAILABLE);
}

// The back buffer stores no alpha: destination alpha reads 1 whatever the clear wrote. A render
// target with alpha keeps the cleared 0, which the same blend turns to black. The drawn colour is
// one a 5-6-5 surface holds exactly, whether the driver rounds or truncates.
TEST_F(DeviceTargetsTest, BackBufferFormatsAndDestinationAlpha)
{
    // Rounds each 8-bit channel to the given bit count and back, with alpha forced to 0xFF. For
    // example, red 0xA0 = 160 at 5 bits: 160*31/255 = 19.45 rounds to 19, and 19*255/31 = 156.3
    // rounds to 156.
    auto quantize = [](uint32_t argb, int redBits, int greenBits, int blueBits) {
        auto q = [](int v, int bits) {
            int levels = (1 << bits) - 1;
            return uint32_t(std::lround(std::lround(v * levels / 255.0) * 255.0 / levels));
        };
        return D3DColorArgb(0xFF, q(Channel(argb, 16), redBits), q(Channel(argb, 8), greenBits),
                            q(Channel(argb, 0), blueBits));
    };
    const uint32_t clear = 0x00A05030;   // alpha 0
    const uint32_t source = 0x00C6E373;  // 5-6-5 levels 24, 56, 14; its alpha is not used
    // One surface setup, with the pixel expected after the clear and after the destination-alpha
    // blend.
    struct Case {
        const char* name;
        D3DFORMAT backBuffer;  // UNKNOWN: an A8R8G8B8 render target instead
        uint32_t cleared;
        uint32_t blendedWithDestAlpha;
    };
    // On the back buffers, the clear reads back with alpha 0xFF, so the blend multiplies the
    // source by 1. The A8R8G8B8 target keeps alpha 0, so source times 0 plus destination times
    // zero gives all zeros.
    const Case cases[] = {
        {"X8R8G8B8 back buffer", D3DFMT_X8R8G8B8, 0xFFA05030, 0xFFC6E373},
        {"R5G6B5 back buffer", D3DFMT_R5G6B5, quantize(clear, 5, 6, 5), 0xFFC6E373},
        {"A8R8G8B8 target", D3DFMT_UNKNOWN, 0x00A05030, 0x00000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gpu::PresentParameters parameters = DefaultParameters();
        // The A8R8G8B8 case still resets to an X8R8G8B8 back buffer, then draws into a texture
        // instead.
        parameters.backBufferFormat = c.backBuffer == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : c.backBuffer;
        // Reset also returns the blend and stage states set in the previous iteration to their
        // defaults.
        ASSERT_EQ(Device().Reset(parameters), D3D_OK);
        Ref<gpu::Texture> target;
        Ref<gpu::Surface> surface(Device().GetBackBuffer());
        if (c.backBuffer == D3DFMT_UNKNOWN) {
            target = MakeTarget(16, D3DFMT_A8R8G8B8);
            // For the texture case, the surface the checks read switches from the back buffer to
            // the texture's level 0.
            surface.reset(target->GetSurfaceLevel(0));
            ASSERT_EQ(Device().SetRenderTarget(surface.get()), D3D_OK);
        } else {
            EXPECT_EQ(surface->Format(), c.backBuffer);
        }
        Device().Clear(D3DCLEAR_TARGET, clear, 1.0f, 0);
        gpu::Image image;
        ASSERT_TRUE(Device().ReadSurface(surface.get(), image));
        ExpectPixel(image, 2, 2, c.cleared, 0, "cleared");
        Device().SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        Device().SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
        Device().SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        // SELECTARG2 passes the vertex's diffuse colour through. Stage 0's COLORARG2 defaults to
        // D3DTA_CURRENT, which at stage 0 is the diffuse colour.
        Device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        DrawScreenQuad(0, 0, 8, 8, source);
        ASSERT_TRUE(Device().ReadSurface(surface.get(), image));
        ExpectPixel(image, 2, 2, c.blendedWithDestAlpha, 0, "blended by destination alpha");
    }
}

// Four samples per pixel: a diagonal edge leaves partly covered pixels, resolved before reading
// and copying; interiors keep the exact colour.
TEST_F(DeviceTargetsTest, MultisampledBackBufferResolvesForReadsAndCopies)
{
    // The test needs at least four samples per pixel from the device's caps.
    ASSERT_GE(Device().Caps().maxSamples, 4);
    gpu::PresentParameters parameters = DefaultParameters();
    parameters.multiSampleType = 4;
    ASSERT_EQ(Device().Reset(parameters), D3D_OK);
    Device().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    // A right triangle with its hypotenuse on x + y = 64, white drawn over black.
    ScreenVertex triangle[3] = {
        {0, 0, 0.5f, 1, kWhite, 0, 0}, {64, 0, 0.5f, 1, kWhite, 0, 0}, {0, 64, 0.5f, 1, kWhite, 0, 0}};
    Device().SetFVF(kScreenVertexFvf);
    ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)), D3D_OK);
    gpu::Image image = ReadBack();
    ExpectPixel(image, 10, 10, kWhite, 0, "inside");
    ExpectPixel(image, 50, 50, kBlack, 0, "outside");
    int partial = 0;
    // Samples 63 pixels along the hypotenuse. More than 16 of them must be strictly between black
    // and white on the blue channel.
    for (int x = 1; x < 64; ++x) {
        int level = Channel(image.At(x, 64 - x), 0);  // centres on the edge x + y = 64
        partial += level > 0 && level < 255 ? 1 : 0;
    }
    EXPECT_GT(partial, 16) << "edge pixels along the diagonal blend the two colours";

    auto copy = MakeTarget(64, D3DFMT_X8R8G8B8);
    Ref<gpu::Surface> copySurface(copy->GetSurfaceLevel(0));
    Ref<gpu::Surface> back(Device().GetBackBuffer());
    // A copy out of the multisampled back buffer must match the resolved read-back, pixel for
    // pixel.
    ASSERT_EQ(Device().StretchRect(back.get(), copySurface.get(), false), D3D_OK);
    gpu::Image copied;
    ASSERT_TRUE(Device().ReadSurface(copySurface.get(), copied));
    ExpectImage(
        copied, [&](int x, int y) { return image.At(x, y); }, 0, "copy");
}

// Wide and floating-point render targets keep their channels; the ones a format lacks read as 1,
// as Direct3D gives them.
TEST_F(DeviceTargetsTest, WideAndFloatRenderTargets)
{
    // Alpha 0x40, red 0xC0, green 0x80, blue 0x20.
    const uint32_t clear = 0x40C08020;
    struct Case {
        D3DFORMAT format;
        uint32_t expected;
    };
    // G16R16 keeps red and green, and blue and alpha read 0xFF. R16F and R32F keep only red.
    // A4R4G4B4 rounds each channel to 4 bits: green 128*15/255 = 7.5 gives 8, and 8*17 = 136 =
    // 0x88. A1R5G5B5's single alpha bit turns 0x40 into 0.
    const Case cases[] = {
        {D3DFMT_A16B16G16R16, clear},  {D3DFMT_A16B16G16R16F, clear}, {D3DFMT_A32B32G32R32F, clear},
        {D3DFMT_G16R16, 0xFFC080FF},   {D3DFMT_R16F, 0xFFC0FFFF},     {D3DFMT_R32F, 0xFFC0FFFF},
        {D3DFMT_A4R4G4B4, 0x44BB8822}, {D3DFMT_A1R5G5B5, 0x00BD8421},  // rounded to 4 and 5 bits
    };
    Device().SetDepthStencilSurface(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        auto target = MakeTarget(8, c.format);
        ASSERT_NE(target, nullptr);
        Ref<gpu::Surface> surface(target->GetSurfaceLevel(0));
        ASSERT_EQ(Device().SetRenderTarget(surface.get()), D3D_OK);
        Device().Clear(D3DCLEAR_TARGET, clear, 1.0f, 0);
        gpu::Image image;
        ASSERT_TRUE(Device().ReadSurface(surface.get(), image));
        // Tolerance 1 allows for the float and 16-bit conversions.
        ExpectPixel(image, 3, 3, c.expected, 1);
    }
    RestoreBackBuffer();
}

// A 10x7 quad passes 70 samples; hidden behind a nearer one, none; half hidden, half.
TEST_F(DeviceTargetsTest, OcclusionQueryCountsVisiblePixels)
{
    // One query, reused for all three cases.
    gpu::Query* raw = nullptr;
    ASSERT_EQ(Device().CreateQuery(&raw), D3D_OK);
    Ref<gpu::Query> query(raw);
    // A non-zero seed, so a GetData that writes nothing cannot pass as a count.
    uint32_t pixels = 12345;
    EXPECT_EQ(query->GetData(pixels, true), D3DERR_INVALIDCALL) << "never issued";
    struct Case {
        const char* name;
        float blockerRight;  // a nearer quad from x = 0 to here, drawn first
        uint32_t expected;
    };
    // The measured quad covers x 20..29 and y 30..36, 10x7 = 70 pixels. A blocker reaching x = 64
    // covers it all. One reaching x = 25 hides columns 20..24 and leaves 5x7 = 35.
    const Case cases[] = {{"in the open", 0, 70}, {"hidden", 64, 0}, {"half hidden", 25, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing depth to 1 each time keeps one case's blocker from hiding the next case's quad.
        Device().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        if (c.blockerRight > 0) {
            // At depth 0.1 the blocker lies nearer than the measured quad's 0.5, so the pixels it
            // covers fail the depth test and are not counted.
            DrawScreenQuad(0, 0, c.blockerRight, 64, kBlue, 0, 0, 1, 1, 0.1f);
        }
        query->Begin();
        DrawScreenQuad(20, 30, 30, 37, kWhite, 0, 0, 1, 1, 0.5f);
        query->End();
        // Only draws between Begin and End are counted, so the blocker drawn earlier adds nothing.
        ASSERT_EQ(query->GetData(pixels, true), D3D_OK);
        EXPECT_EQ(pixels, c.expected);
        // With false the call polls. After the result is in, polling must return D3D_OK and the
        // same count.
        HRESULT polled = query->GetData(pixels, false);
        EXPECT_EQ(polled, D3D_OK);
        EXPECT_EQ(pixels, c.expected);
    }
}

// Present draws the back buffer upright through the ramp's high bytes: identity, everything to
// half, and inverted.
TEST_F(DeviceTargetsTest, PresentAppliesTheGammaRamp)
{
    const uint32_t top = 0xFFC08040, bottom = 0xFF204060;
    struct Case {
        const char* name;
        std::function<uint16_t(int)> ramp;
        std::function<int(int)> expected;
    };
    // Present applies each entry's high byte. i*256 has high byte i, and 0x8000 has 128. (255 -
    // i)*257 has high byte 255 - i: for i = 0 it is 65535, which gives 255.
    const Case cases[] = {
        {"identity", [](int i) { return uint16_t(i * 256); }, [](int v) { return v; }},
        {"half", [](int) { return uint16_t(0x8000); }, [](int) { return 128; }},
        {"inverted", [](int i) { return uint16_t((255 - i) * 257); }, [](int v) { return 255 - v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gpu::GammaRamp ramp;
        for (int i = 0; i < 256; ++i) {
            ramp.red[size_t(i)] = ramp.green[size_t(i)] = ramp.blue[size_t(i)] = c.ramp(i);
        }
        Device().SetGammaRamp(ramp);
        // The ramp set must read back as given.
        EXPECT_EQ(Device().GetGammaRamp().green[7], c.ramp(7));
        Device().Clear(D3DCLEAR_TARGET, bottom, 1.0f, 0);
        // A 64x32 viewport clears only the top half, leaving the bottom colour below.
        Device().SetViewport({0, 0, 64, 32, 0, 1});
        Device().Clear(D3DCLEAR_TARGET, top, 1.0f, 0);
        // Present must count exactly one swap.
        int swaps = Device().SwapCount();
        ASSERT_EQ(Device().Present(), D3D_OK);
        EXPECT_EQ(Device().SwapCount(), swaps + 1);
        gpu::Image window;
        ASSERT_TRUE(Device().ReadWindow(window));
        ASSERT_EQ(window.width, 64);
        ASSERT_EQ(window.height, 64);
        // Maps each colour channel through the case's expected function. For example, top's red
        // 0xC0 = 192 becomes 63 when inverted.
        auto through = [&](uint32_t argb) {
            return D3DColorArgb(0xFF, uint32_t(c.expected(Channel(argb, 16))), uint32_t(c.expected(Channel(argb, 8))),
                                uint32_t(c.expected(Channel(argb, 0))));
        };
        ExpectImage(
            window, [&](int, int y) { return through(y < 32 ? top : bottom); }, 0, c.name);
        // The back buffer itself is untouched by the ramp.
        ExpectPixel(ReadBack(), 5, 5, top, 0, "back buffer");
    }
    // Leaves the device with an identity ramp, so later presents show pixels unchanged.
    gpu::GammaRamp identity;
    for (int i = 0; i < 256; ++i) {
        identity.red[size_t(i)] = identity.green[size_t(i)] = identity.blue[size_t(i)] = uint16_t(i * 256);
    }
    Device().SetGammaRamp(identity);
}

// The back buffer lives on the window while nothing sets the two apart. Whatever moves it off
// and back (a gamma ramp, a depth surface of another size, a window of another size) carries
// its pixels and depth along, and reads and copies out of it keep row 0 at the top.
TEST_F(DeviceTargetsTest, BackBufferKeepsPixelsAndDepthWhereverItLives)
{
    // dimmed halves every channel: the high byte of i*128 is i/2.
    gpu::GammaRamp identity, dimmed;
    for (int i = 0; i < 256; ++i) {
        identity.red[size_t(i)] = identity.green[size_t(i)] = identity.blue[size_t(i)] = uint16_t(i * 256);
        dimmed.red[size_t(i)] = dimmed.green[size_t(i)] = dimmed.blue[size_t(i)] = uint16_t(i * 128);
    }
    Ref<gpu::Surface> otherDepth;
    {
        gpu::Surface* surface = nullptr;
        // A depth surface twice the back buffer's size in each direction; one move swaps it in.
        ASSERT_EQ(Device().CreateDepthStencilSurface(kSize * 2, kSize * 2, D3DFMT_D24S8, &surface), D3D_OK);
        otherDepth.reset(surface);
    }
    // Keeps the device's own depth surface, so that move can put it back.
    Ref<gpu::Surface> autoDepth(Device().GetDepthStencilSurface());
    EXPECT_TRUE(Device().BackBufferOnWindow()) << "a window of the back buffer's size takes the frames itself";
    struct Move {
        const char* name;
        std::function<void()> away;
        std::function<void()> back;
    };
    // Each move takes the back buffer off the window, and its paired step brings it back.
    const Move moves[] = {
        {"gamma ramp", [&] { Device().SetGammaRamp(dimmed); }, [&] { Device().SetGammaRamp(identity); }},
        {"depth surface of its own", [&] { Device().SetDepthStencilSurface(otherDepth.get()); },
         [&] { Device().SetDepthStencilSurface(autoDepth.get()); }},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        // Depth testing with LESS, so a farther quad cannot overwrite the red band.
        Device().SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        Device().SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        Device().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        // A near red band over the top half, drawn before the move.
        DrawScreenQuad(0, 0, kSize, kSize / 2, kRed, 0, 0, 1, 1, 0.25f);
        move.away();
        // A farther green square over all: hidden where the band is, when the depth came along.
        if (std::string(move.name) == "gamma ramp") {
            DrawScreenQuad(0, 0, kSize, kSize, kGreen, 0, 0, 1, 1, 0.5f);
        }
        // Either move must take the back buffer off the window.
        EXPECT_FALSE(Device().BackBufferOnWindow());
        move.back();
        // Red over the top half. Below it, green after the gamma move or blue after the depth
        // move.
        auto expected = [&](int, int y) {
            return y < kSize / 2 ? kRed : std::string(move.name) == "gamma ramp" ? kGreen : kBlue;
        };
        ExpectImage(ReadBack(), expected, 0, std::string("back buffer after ") + move.name);
        // Copied out into a texture twice its size, still the right way up.
        auto copy = MakeTarget(kSize * 2, D3DFMT_A8R8G8B8);
        Ref<gpu::Surface> copySurface(copy->GetSurfaceLevel(0));
        Ref<gpu::Surface> back(Device().GetBackBuffer());
        ASSERT_EQ(Device().StretchRect(back.get(), copySurface.get(), false), D3D_OK);
        gpu::Image copied;
        ASSERT_TRUE(Device().ReadSurface(copySurface.get(), copied));
        // Texel (x, y) of the double-size copy comes from back buffer pixel (x/2, y/2).
        ExpectImage(
            copied, [&](int x, int y) { return expected(x / 2, y / 2); }, 0, "copy");
        // After the move back, Present shows the same pixels and puts the back buffer on the
        // window again.
        ASSERT_EQ(Device().Present(), D3D_OK);
        gpu::Image window;
        ASSERT_TRUE(Device().ReadWindow(window));
        ExpectImage(window, expected, 0, "window");
        EXPECT_TRUE(Device().BackBufferOnWindow());
    }
    // Turns z-buffering off again for the steps that follow.
    Device().SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
}

// A clear of the whole depth buffer is made when a draw first tests depth, before a clear of
// part of it that came later, so draws see both as Direct3D made them.
TEST_F(DeviceTargetsTest, WholeDepthClearComesBeforeLaterPartialOnes)
{
    // LESS makes the check strict: a draw at a depth equal to the stored value fails.
    Device().SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    Device().SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    // Sets the whole depth buffer to 0.5 and the colour to blue.
    Device().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 0.5f, 0);
    // An undepthed draw leaves the depth alone.
    Device().SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // Depth 0.9 would fail against 0.5 if it were tested. With z off, red covers the top 8 rows
    // anyway and depth stays 0.5.
    DrawScreenQuad(0, 0, kSize, 8, kRed, 0, 0, 1, 1, 0.9f);
    Device().SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // The viewport limits this clear to the left half, setting its depth to 1.
    Device().SetViewport({0, 0, kSize / 2, kSize, 0, 1});
    Device().Clear(D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    Device().SetViewport({0, 0, kSize, kSize, 0, 1});
    // Green at 0.75 passes on the left (0.75 < 1) and fails on the right (0.75 is not less than
    // 0.5), where red and blue stay. That outcome holds only if the whole clear took effect before
    // the partial one.
    DrawScreenQuad(0, 0, kSize, kSize, kGreen, 0, 0, 1, 1, 0.75f);
    ExpectImage(
        ReadBack(), [](int x, int y) { return x < kSize / 2 ? kGreen
                                              : y < 8       ? kRed
                                                            : kBlue; }, 0,
        "depth 1 on the left, 0.5 on the right");
    Device().SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
}

// Frames presented faster than they are drawn (nothing paces an off-screen surface) must not
// pile up: the process's memory stays where the first frames left it.
TEST_F(DeviceTargetsTest, PresentingFasterThanDrawingKeepsMemoryFlat)
{
    // Each frame clears, draws 16 overlapping quads, each nearer than the last (depth 0.9 down to
    // 0.15), and presents.
    auto playFrames = [this](int count) {
        Device().SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        for (int frame = 0; frame < count; ++frame) {
            Device().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
            for (int quad = 0; quad < 16; ++quad) {
                // Quad 15 is odd, so red, and the nearest. It starts at x = 15 and covers the
                // centre pixel.
                DrawScreenQuad(float(quad), 0, kSize, kSize, quad % 2 ? kRed : kGreen, 0, 0, 1, 1, 0.9f - quad * 0.05f);
            }
            ASSERT_EQ(Device().Present(), D3D_OK);
        }
        Device().SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    };
    // The first 200 frames run before measuring, so the baseline is taken after the first frames'
    // memory is in place.
    playFrames(200);
    const long settled = platform::ResidentKib();
    playFrames(3000);
    // ResidentKib is in KiB, so growth must stay under 16 MiB.
    EXPECT_LT(platform::ResidentKib() - settled, 16 * 1024) << "kB resident after 3000 more frames, from " << settled;
    ExpectPixel(ReadBack(), kSize / 2, kSize / 2, kRed, 0, "the last frame was drawn");
}

// While the device is lost, Present and Reset both fail with D3DERR_DEVICELOST. Once the level is
// DEVICENOTRESET, Reset succeeds and the device presents again.
TEST_F(DeviceTargetsTest, LostDeviceRefusesToPresentUntilReset)
{
    Device().SimulateCooperativeLevel(D3DERR_DEVICELOST);
    EXPECT_EQ(Device().TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(Device().Present(), D3DERR_DEVICELOST);
    EXPECT_EQ(Device().Reset(DefaultParameters()), D3DERR_DEVICELOST);
    Device().SimulateCooperativeLevel(D3DERR_DEVICENOTRESET);
    EXPECT_EQ(Device().Reset(DefaultParameters()), D3D_OK);
    EXPECT_EQ(Device().TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(Device().Present(), D3D_OK);
}

// Reset rebuilds the back buffer at the new size and format and returns every state to
// Direct3D 9's defaults.
TEST_F(DeviceTargetsTest, ResetReturnsToDefaultsAndResizes)
{
    // Bindings that Reset must clear: a texture render target, a bound texture, and an FVF.
    auto texture = MakeTarget(16, D3DFMT_A8R8G8B8);
    Ref<gpu::Surface> textureSurface(texture->GetSurfaceLevel(0));
    Device().SetRenderTarget(textureSurface.get());
    Device().SetTexture(0, texture.get());
    Device().SetFVF(kScreenVertexFvf);
    const D3DRENDERSTATETYPE renderStates[] = {
        D3DRS_ZENABLE,
        D3DRS_ZWRITEENABLE,
        D3DRS_ZFUNC,
        D3DRS_CULLMODE,
        D3DRS_FILLMODE,
        D3DRS_SHADEMODE,
        D3DRS_ALPHABLENDENABLE,
        D3DRS_SRCBLEND,
        D3DRS_DESTBLEND,
        D3DRS_BLENDOP,
        D3DRS_ALPHATESTENABLE,
        D3DRS_ALPHAFUNC,
        D3DRS_ALPHAREF,
        D3DRS_COLORWRITEENABLE,
        D3DRS_TEXTUREFACTOR,
        D3DRS_LIGHTING,
        D3DRS_FOGENABLE,
        D3DRS_FOGCOLOR,
        D3DRS_FOGSTART,
        D3DRS_FOGEND,
        D3DRS_CLIPPLANEENABLE,
        D3DRS_DITHERENABLE,
        D3DRS_SPECULARENABLE,
        D3DRS_NORMALIZENORMALS,
        D3DRS_AMBIENT,
        D3DRS_MULTISAMPLEANTIALIAS,
        D3DRS_MULTISAMPLEMASK,
        D3DRS_STENCILENABLE,
        D3DRS_SCISSORTESTENABLE,
    };
    // Writes an arbitrary value to each state, and it must be stored verbatim. That way the
    // defaults read after Reset can only come from Reset itself.
    for (D3DRENDERSTATETYPE state : renderStates) {
        Device().SetRenderState(state, 0x5A5A5A5A);
        EXPECT_EQ(Device().GetRenderState(state), 0x5A5A5A5Au) << "stored as given: state " << state;
    }
    // Stage states for stages 0 and 1 set to 9, and sampler 3's states set to 2. Neither value
    // equals a default checked below.
    for (DWORD stage = 0; stage < 2; ++stage) {
        for (auto type : {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1,
                          D3DTSS_ALPHAARG2, D3DTSS_TEXCOORDINDEX}) {
            Device().SetTextureStageState(stage, type, 9);
        }
    }
    for (auto type : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW, D3DSAMP_BORDERCOLOR, D3DSAMP_MAGFILTER,
                      D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER, D3DSAMP_MAXMIPLEVEL, D3DSAMP_MAXANISOTROPY}) {
        Device().SetSamplerState(3, type, 2);
    }

    // A non-square 48x20 size, so swapped width and height would show.
    gpu::PresentParameters parameters;
    parameters.backBufferWidth = 48;
    parameters.backBufferHeight = 20;
    parameters.backBufferFormat = D3DFMT_R5G6B5;
    parameters.depthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(Device().Reset(parameters), D3D_OK);

    // Float-valued states compare by bit pattern, since GetRenderState returns a DWORD.
    auto floatBits = [](float f) { return std::bit_cast<DWORD>(f); };
    const std::pair<D3DRENDERSTATETYPE, DWORD> defaults[] = {
        {D3DRS_ZENABLE, 1},
        {D3DRS_ZWRITEENABLE, 1},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_ALPHABLENDENABLE, 0},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_ALPHATESTENABLE, 0},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_ALPHAREF, 0},
        {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_LIGHTING, 1},
        {D3DRS_FOGENABLE, 0},
        {D3DRS_FOGCOLOR, 0},
        {D3DRS_FOGSTART, floatBits(0.0f)},
        {D3DRS_FOGEND, floatBits(1.0f)},
        {D3DRS_CLIPPLANEENABLE, 0},
        {D3DRS_DITHERENABLE, 0},
        {D3DRS_SPECULARENABLE, 0},
        {D3DRS_NORMALIZENORMALS, 0},
        {D3DRS_AMBIENT, 0},
        {D3DRS_MULTISAMPLEANTIALIAS, 1},
        {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
        {D3DRS_STENCILENABLE, 0},
        {D3DRS_SCISSORTESTENABLE, 0},
    };
    for (auto [state, value] : defaults) {
        EXPECT_EQ(Device().GetRenderState(state), value) << "render state " << state;
    }
    // Stage 0 modulates colour and selects texture alpha, stage 1 starts disabled, and each
    // stage's coordinate index equals the stage number.
    for (DWORD stage = 0; stage < 2; ++stage) {
        EXPECT_EQ(Device().GetTextureStageState(stage, D3DTSS_COLOROP),
                  stage == 0 ? DWORD(D3DTOP_MODULATE) : DWORD(D3DTOP_DISABLE));
        EXPECT_EQ(Device().GetTextureStageState(stage, D3DTSS_ALPHAOP),
                  stage == 0 ? DWORD(D3DTOP_SELECTARG1) : DWORD(D3DTOP_DISABLE));
        EXPECT_EQ(Device().GetTextureStageState(stage, D3DTSS_COLORARG1), D3DTA_TEXTURE);
        EXPECT_EQ(Device().GetTextureStageState(stage, D3DTSS_COLORARG2), D3DTA_CURRENT);
        EXPECT_EQ(Device().GetTextureStageState(stage, D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
        EXPECT_EQ(Device().GetTextureStageState(stage, D3DTSS_ALPHAARG2), D3DTA_CURRENT);
        EXPECT_EQ(Device().GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX), stage);
    }
    const std::pair<D3DSAMPLERSTATETYPE, DWORD> samplerDefaults[] = {
        {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
        {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP}, {D3DSAMP_BORDERCOLOR, 0},
        {D3DSAMP_MAGFILTER, D3DTEXF_POINT},   {D3DSAMP_MINFILTER, D3DTEXF_POINT},
        {D3DSAMP_MIPFILTER, D3DTEXF_NONE},    {D3DSAMP_MAXMIPLEVEL, 0},
        {D3DSAMP_MAXANISOTROPY, 1},
    };
    for (auto [type, value] : samplerDefaults) {
        EXPECT_EQ(Device().GetSamplerState(3, type), value) << "sampler state " << type;
    }
    EXPECT_EQ(Device().GetTexture(0), nullptr);
    EXPECT_EQ(Device().GetFVF(), 0u);
    EXPECT_EQ(Device().Parameters().backBufferWidth, 48);
    Ref<gpu::Surface> back(Device().GetBackBuffer());
    Ref<gpu::Surface> target(Device().GetRenderTarget());
    // After Reset the render target is the new back buffer, not the texture surface set before.
    EXPECT_EQ(target.get(), back.get());
    EXPECT_EQ(back->Width(), 48);
    EXPECT_EQ(back->Height(), 20);
    EXPECT_EQ(back->Format(), D3DFMT_R5G6B5);
    Ref<gpu::Surface> depth(Device().GetDepthStencilSurface());
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->Format(), D3DFMT_D16);
    // The automatic depth surface takes the new back-buffer width.
    EXPECT_EQ(depth->Width(), 48);
    D3DVIEWPORT9 viewport = Device().GetViewport();
    EXPECT_EQ(viewport.Width, 48u);
    EXPECT_EQ(viewport.Height, 20u);
    EXPECT_EQ(ReadBack().width, 48);

    // Without a depth buffer z-buffering starts off.
    parameters.depthStencilFormat = D3DFMT_UNKNOWN;
    // With no depth format, Reset leaves no depth surface and ZENABLE at 0, unlike the 1 seen with
    // D16.
    ASSERT_EQ(Device().Reset(parameters), D3D_OK);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(Device().GetDepthStencilSurface(), nullptr);
    // A zero back-buffer width is refused.
    parameters.backBufferWidth = 0;
    EXPECT_EQ(Device().Reset(parameters), D3DERR_INVALIDCALL);
}

// A 4:3 back buffer on windows of other shapes: centred, aspect kept, black bars, upright; window
// points map back through the same transform.
TEST(DeviceLetterboxTest, PresentKeepsTheAspectWithBlackBars)
{
    // A window size, and the rectangle in it where the 64x48 image must land.
    struct Case {
        int windowWidth, windowHeight;
        int x, y, width, height;  // where the image lands
    };
    // 64x48 is 4:3. A 160x60 window is limited by its height: 60*4/3 = 80 wide, centred at (160 -
    // 80)/2 = 40. A 64x100 window is limited by its width: 64*3/4 = 48 tall, centred at (100 -
    // 48)/2 = 26.
    const Case cases[] = {
        {160, 60, 40, 0, 80, 60},  // wide: bars left and right
        {64, 100, 0, 26, 64, 48},  // tall: bars above and below
    };
    const uint32_t quadrants[4] = {kRed, kGreen, kBlue, kWhite};  // TL, TR, BL, BR
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.windowWidth << "x" << c.windowHeight);
        platform::WindowOptions options;
        options.width = c.windowWidth;
        options.height = c.windowHeight;
        // The window stays hidden; ReadWindow still gives its presented pixels.
        options.visible = false;
        std::string error;
        auto window = platform::Window::Create(options, &error);
        ASSERT_NE(window, nullptr) << error;
        gpu::PresentParameters parameters;
        parameters.backBufferWidth = 64;
        parameters.backBufferHeight = 48;
        HRESULT result = E_FAIL;
        auto device = gpu::Device::Create(*window, parameters, &result, &error);
        ASSERT_NE(device, nullptr) << error;
        // Quadrant q sits at column q % 2 and row q / 2, each 32x24, in TL, TR, BL, BR order.
        for (int q = 0; q < 4; ++q) {
            device->SetViewport({DWORD(q % 2) * 32, DWORD(q / 2) * 24, 32, 24, 0, 1});
            device->Clear(D3DCLEAR_TARGET, quadrants[q], 1.0f, 0);
        }
        ASSERT_EQ(device->Present(), D3D_OK);
        gpu::Image image;
        ASSERT_TRUE(device->ReadWindow(image));
        ASSERT_EQ(image.width, c.windowWidth);
        ASSERT_EQ(image.height, c.windowHeight);
        // Scaled pixels blend near the quadrant borders; away from them colours are exact.
        ExpectImage(
            image,
            [&](int x, int y) {
                if (x < c.x || y < c.y || x >= c.x + c.width || y >= c.y + c.height) {
                    return kBlack;
                }
                // u and v give the pixel centre's position across the image, from 0 to 1. Pixels
                // within 0.05 of the middle lines compare against themselves, so they go
                // unchecked.
                double u = (x + 0.5 - c.x) / c.width, v = (y + 0.5 - c.y) / c.height;
                if (std::abs(u - 0.5) < 0.05 || std::abs(v - 0.5) < 0.05) {
                    return image.At(x, y);
                }
                return quadrants[(v < 0.5 ? 0 : 2) + (u < 0.5 ? 0 : 1)];
            },
            0, std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));

        // The image's window corners map to back buffer pixels (0, 0) and (63, 47). The centre, 40
        // of 80 window pixels across in the wide case, maps to 40*64/80 = 32, and 30 of 60 down
        // maps to 24.
        int bx = 0, by = 0;
        device->WindowToBackBuffer(c.x, c.y, bx, by);
        EXPECT_EQ(bx, 0);
        EXPECT_EQ(by, 0);
        device->WindowToBackBuffer(c.x + c.width - 1, c.y + c.height - 1, bx, by);
        EXPECT_EQ(bx, 63);
        EXPECT_EQ(by, 47);
        device->WindowToBackBuffer(c.x + c.width / 2, c.y + c.height / 2, bx, by);
        EXPECT_EQ(bx, 32);
        EXPECT_EQ(by, 24);
        // The pixel one up and one left of the image's corner lies in a bar.
        device->WindowToBackBuffer(c.x - 1, c.y - 1, bx, by);
        EXPECT_TRUE(bx < 0 || by < 0) << "bars lie outside the back buffer";
    }
}

}  // namespace
}  // namespace rendertest
