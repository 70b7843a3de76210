// Where the device puts pixels: Direct3D's pixel centres and fill rule for pre-transformed and
// transformed geometry, winding and culling, the viewport, depth testing, clears and sampling.

#include <cmath>
#include <vector>

#include "DeviceTestSupport.h"

namespace rendertest {
namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

class DeviceRasterTest : public DeviceTest {};

bool Inside(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

// Direct3D samples pixel centres at integer coordinates and fills a pixel whose centre lies on a
// left or top edge but not on a right or bottom one. A rectangle from (x0, y0) to (x1, y1)
// therefore covers the pixels whose centres satisfy x0 <= x < x1 and y0 <= y < y1.
TEST_F(DeviceRasterTest, PreTransformedRectanglesCoverTheDirect3DPixels)
{
    struct Case {
        float x0, y0, x1, y1;
        int firstX, firstY, lastX, lastY;  // covered pixels, inclusive
    };
    const Case cases[] = {
        {2, 3, 6, 8, 2, 3, 5, 7},                      // corners on pixel centres: top/left in, bottom/right out
        {0, 0, 64, 64, 0, 0, 63, 63},                  // the whole target
        {10.5f, 20.5f, 12.5f, 22.5f, 11, 21, 12, 22},  // edges between centres
        {30, 40, 31, 41, 30, 40, 30, 40},              // one pixel
        {-0.5f, -0.5f, 3.5f, 0.5f, 0, 0, 3, 0},        // one row at the top-left corner
        {50.2f, 9.0f, 50.9f, 12.0f, 0, 0, -1, -1},     // narrower than a pixel, no centre inside: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rectangle (" << c.x0 << ", " << c.y0 << ") - (" << c.x1 << ", " << c.y1
                                        << ")");
        Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        DrawScreenQuad(c.x0, c.y0, c.x1, c.y1, kWhite);
        ExpectImage(
            ReadBack(),
            [&](int x, int y) { return Inside(x, y, c.firstX, c.firstY, c.lastX, c.lastY) ? kWhite : kBlack; }, 0,
            std::to_string(int(c.x0)) + "_" + std::to_string(int(c.y0)));
    }
}

// A quad whose corners sit on the outer pixel edges (-0.5) with texture coordinates 0..1 maps each
// texel centre onto a pixel centre: point sampling copies exactly. Linear filtering may blend in
// up to 1/256 of the texel above, as rows are placed 1/256 pixel high to keep Direct3D's fill
// rule, hence the tolerance of 1.
TEST_F(DeviceRasterTest, PreTransformedQuadCopiesATextureTexelForPixel)
{
    constexpr int kWidth = 24, kHeight = 16;
    std::vector<uint32_t> texels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            texels[size_t(y * kWidth + x)] =
                D3DColorArgb(0xFF, uint32_t(x * 10), uint32_t(y * 15), uint32_t((x * 7 + y * 13) % 256));
        }
    }
    auto texture = MakeTexture(kWidth, kHeight, texels);
    ASSERT_NE(texture, nullptr);
    for (D3DTEXTUREFILTERTYPE filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        SCOPED_TRACE(filter == D3DTEXF_POINT ? "point" : "linear");
        Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        Device().SetTexture(0, texture.get());
        Device().SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        Device().SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        Device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        const int left = 5, top = 7;
        DrawScreenQuad(left - 0.5f, top - 0.5f, left + kWidth - 0.5f, top + kHeight - 0.5f, kWhite);
        ExpectImage(
            ReadBack(),
            [&](int x, int y) {
                bool in = x >= left && x < left + kWidth && y >= top && y < top + kHeight;
                return in ? texels[size_t((y - top) * kWidth + (x - left))] : kBlack;
            },
            filter == D3DTEXF_POINT ? 0 : 1, filter == D3DTEXF_POINT ? "point" : "linear");
    }
}

// Pre-transformed vertices carry 1/w: texture coordinates interpolate perspective-correctly.
// From rhw 1 at the left edge to 0.25 at the right, the pixel halfway across reads
// u = (0.5 * 0 * 1 + 0.5 * 1 * 0.25) / (0.5 * 1 + 0.5 * 0.25) = 0.2, texel 1 of 8, where an
// affine interpolation would read texel 4.
TEST_F(DeviceRasterTest, PreTransformedTextureCoordinatesArePerspectiveCorrect)
{
    std::vector<uint32_t> texels;
    for (uint32_t i = 0; i < 8; ++i) {
        texels.push_back(D3DColorArgb(0xFF, i * 32, 0, 255 - i * 32));
    }
    auto texture = MakeTexture(8, 1, texels);
    Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    Device().SetTexture(0, texture.get());
    Device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    ScreenVertex quad[4] = {{0, 0, 0.5f, 1.0f, kWhite, 0, 0},
                            {64, 0, 0.5f, 0.25f, kWhite, 1, 0},
                            {0, 4, 0.5f, 1.0f, kWhite, 0, 1},
                            {64, 4, 0.5f, 0.25f, kWhite, 1, 1}};
    Device().SetFVF(kScreenVertexFvf);
    ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
    gpu::Image image = ReadBack();
    ExpectPixel(image, 32, 2, texels[1], 0, "halfway across");
    // u(x) = 0.25 t / (1 - 0.75 t), t = x / 64, for a few more columns away from texel edges.
    for (int x : {8, 20, 44, 56}) {
        double t = x / 64.0;
        double u = 0.25 * t / (1.0 - 0.75 * t);
        ExpectPixel(image, x, 2, texels[size_t(u * 8)], 0, "column " + std::to_string(x));
    }
}

// Through world x view x projection (identity here) clip space maps onto the viewport with the
// same pixel rule: clip x = -1 is the left edge of pixel 0's centre column, 1 the right edge.
TEST_F(DeviceRasterTest, TransformedGeometryFollowsTheViewportAndPixelRule)
{
    struct Case {
        D3DVIEWPORT9 viewport;
        float left, top, right, bottom;  // clip-space rectangle (y up)
        int firstX, firstY, lastX, lastY;
    };
    const Case cases[] = {
        {{0, 0, 64, 64, 0, 1}, -1, 1, 1, -1, 0, 0, 63, 63},
        {{0, 0, 64, 64, 0, 1}, 0, 1, 1, 0, 32, 0, 63, 31},     // top-right quarter
        {{16, 8, 32, 24, 0, 1}, -1, 1, 1, -1, 16, 8, 47, 31},  // fills the viewport
        {{16, 8, 32, 24, 0, 1}, -1, 1, 0, 0, 16, 8, 31, 19},   // its top-left quarter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "viewport " << c.viewport.X << "," << c.viewport.Y << " " << c.viewport.Width
                                        << "x" << c.viewport.Height << ", rect " << c.left << "," << c.top << " - "
                                        << c.right << "," << c.bottom);
        Device().SetViewport({0, 0, 64, 64, 0, 1});
        Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        ASSERT_EQ(Device().SetViewport(c.viewport), D3D_OK);
        ColorVertex quad[4] = {
            {c.left, c.top, 0.5f, kWhite},
            {c.right, c.top, 0.5f, kWhite},
            {c.left, c.bottom, 0.5f, kWhite},
            {c.right, c.bottom, 0.5f, kWhite},
        };
        Device().SetFVF(kColorVertexFvf);
        ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex)), D3D_OK);
        ExpectImage(
            ReadBack(),
            [&](int x, int y) { return Inside(x, y, c.firstX, c.firstY, c.lastX, c.lastY) ? kWhite : kBlack; }, 0);
    }
}

// Points at integer coordinates light the pixel with that centre; lines along a row or column
// of centres light that row or column (the last pixel of each line is GL's to leave out, so the
// check stops short of it).
TEST_F(DeviceRasterTest, PointsAndLinesLandOnDirect3DPixels)
{
    Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    const float points[][2] = {{0, 0}, {10, 20}, {63, 63}, {31, 5}};
    std::vector<ScreenVertex> vertices;
    for (const auto& p : points) {
        vertices.push_back({p[0], p[1], 0.5f, 1, kWhite, 0, 0});
    }
    Device().SetFVF(kScreenVertexFvf);
    ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_POINTLIST, 4, vertices.data(), sizeof(ScreenVertex)), D3D_OK);
    ScreenVertex lines[4] = {{4, 40, 0.5f, 1, kRed, 0, 0},
                             {24, 40, 0.5f, 1, kRed, 0, 0},
                             {50, 30, 0.5f, 1, kGreen, 0, 0},
                             {50, 45, 0.5f, 1, kGreen, 0, 0}};
    ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_LINELIST, 2, lines, sizeof(ScreenVertex)), D3D_OK);
    gpu::Image image = ReadBack();
    ExpectImage(
        image,
        [&](int x, int y) {
            for (const auto& p : points) {
                if (x == int(p[0]) && y == int(p[1])) {
                    return kWhite;
                }
            }
            if (y == 40 && x >= 4 && x < 23) {
                return kRed;
            }
            if (x == 50 && y >= 30 && y < 44) {
                return kGreen;
            }
            if ((y == 40 && x == 23) || (x == 50 && y == 44)) {
                return image.At(x, y);  // the pixel before the end: either rule may draw it
            }
            return kBlack;
        },
        0);
}

// Pre-transformed vertices are in render-target pixels; the viewport clips them.
TEST_F(DeviceRasterTest, ViewportClipsPreTransformedGeometry)
{
    Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    ASSERT_EQ(Device().SetViewport({10, 20, 30, 12, 0, 1}), D3D_OK);
    DrawScreenQuad(0, 0, 64, 64, kWhite);
    ExpectImage(
        ReadBack(), [](int x, int y) { return Inside(x, y, 10, 20, 39, 31) ? kWhite : kBlack; }, 0);
}

TEST_F(DeviceRasterTest, ViewportOutsideTheTargetIsRejected)
{
    EXPECT_EQ(Device().SetViewport({40, 0, 32, 16, 0, 1}), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device().SetViewport({0, 0, 0, 16, 0, 1}), D3DERR_INVALIDCALL);
    D3DVIEWPORT9 viewport = Device().GetViewport();
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 64u);
}

// Direct3D's front faces wind clockwise on screen (y down); CULL_CCW, the default, removes
// counter-clockwise ones. The left triangle winds clockwise, the right one counter-clockwise.
TEST_F(DeviceRasterTest, CullModesRemoveTheDirect3DWinding)
{
    struct Case {
        D3DCULL cull;
        bool clockwiseDrawn;
        bool counterClockwiseDrawn;
    };
    const Case cases[] = {
        {D3DCULL_NONE, true, true},
        {D3DCULL_CW, false, true},
        {D3DCULL_CCW, true, false},
    };
    // In pixels: right angle at the top-left, clockwise as listed on screen.
    const float clockwise[3][2] = {{4, 4}, {28, 4}, {4, 28}};
    const float counterClockwise[3][2] = {{36, 4}, {36, 28}, {60, 4}};
    for (bool transformed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << (transformed ? "transformed" : "pre-transformed") << ", cull mode " << c.cull);
            Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
            Device().SetRenderState(D3DRS_CULLMODE, c.cull);
            for (const auto* triangle : {clockwise, counterClockwise}) {
                if (transformed) {
                    ColorVertex v[3];
                    for (int i = 0; i < 3; ++i) {
                        v[i] = {triangle[i][0] / 32.0f - 1.0f, 1.0f - triangle[i][1] / 32.0f, 0.5f, kWhite};
                    }
                    Device().SetFVF(kColorVertexFvf);
                    ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof v[0]), D3D_OK);
                } else {
                    ScreenVertex v[3];
                    for (int i = 0; i < 3; ++i) {
                        v[i] = {triangle[i][0], triangle[i][1], 0.5f, 1.0f, kWhite, 0, 0};
                    }
                    Device().SetFVF(kScreenVertexFvf);
                    ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof v[0]), D3D_OK);
                }
            }
            gpu::Image image = ReadBack();
            ExpectPixel(image, 8, 8, c.clockwiseDrawn ? kWhite : kBlack, 0, "clockwise triangle");
            ExpectPixel(image, 40, 8, c.counterClockwiseDrawn ? kWhite : kBlack, 0, "counter-clockwise triangle");
        }
    }
}

TEST_F(DeviceRasterTest, WireframeFillDrawsOnlyTheEdges)
{
    Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    Device().SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    DrawScreenQuad(8, 8, 40, 40, kWhite);
    gpu::Image image = ReadBack();
    ExpectPixel(image, 16, 14, kBlack, 0, "wireframe interior");
    ExpectPixel(image, 24, 8, kWhite, 0, "wireframe top edge");
    ExpectPixel(image, 8, 24, kWhite, 0, "wireframe left edge");
}

// The near quad hides the far one under LESSEQUAL; ALWAYS lets the last draw win; a draw with
// z-writes off leaves the depth buffer as it was; z-buffering off ignores depth altogether.
TEST_F(DeviceRasterTest, DepthTestFunctionsAndWrites)
{
    struct Case {
        const char* name;
        float firstZ, secondZ;
        D3DCMPFUNC func;
        bool firstWritesDepth;
        bool zEnable;
        uint32_t expected;  // first draw red, second green
    };
    const Case cases[] = {
        {"near first hides far", 0.2f, 0.8f, D3DCMP_LESSEQUAL, true, true, kRed},
        {"far first is covered by near", 0.8f, 0.2f, D3DCMP_LESSEQUAL, true, true, kGreen},
        {"equal depth passes lessequal", 0.5f, 0.5f, D3DCMP_LESSEQUAL, true, true, kGreen},
        {"equal depth fails less", 0.5f, 0.5f, D3DCMP_LESS, true, true, kRed},
        {"always draws over nearer", 0.2f, 0.8f, D3DCMP_ALWAYS, true, true, kGreen},
        {"greater keeps the farther", 0.2f, 0.8f, D3DCMP_GREATER, true, true, kGreen},
        {"near without z-write does not hide", 0.2f, 0.8f, D3DCMP_LESSEQUAL, false, true, kGreen},
        {"z-buffering off", 0.2f, 0.8f, D3DCMP_LESSEQUAL, true, false, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        Device().SetRenderState(D3DRS_ZENABLE, c.zEnable ? D3DZB_TRUE : D3DZB_FALSE);
        Device().SetRenderState(D3DRS_ZWRITEENABLE, c.firstWritesDepth);
        DrawScreenQuad(8, 8, 40, 40, kRed, 0, 0, 1, 1, c.firstZ);
        Device().SetRenderState(D3DRS_ZWRITEENABLE, 1);
        Device().SetRenderState(D3DRS_ZFUNC, c.func);
        DrawScreenQuad(8, 8, 40, 40, kGreen, 0, 0, 1, 1, c.secondZ);
        Device().SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        ExpectPixel(ReadBack(), 20, 20, c.expected, 0, c.name);
    }
}

// Clear fills the viewport rectangle only, whatever COLORWRITEENABLE and ZWRITEENABLE say.
TEST_F(DeviceRasterTest, ClearFillsTheViewportAndIgnoresWriteMasks)
{
    Device().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    ASSERT_EQ(Device().SetViewport({8, 12, 20, 10, 0, 1}), D3D_OK);
    Device().SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    Device().SetRenderState(D3DRS_ZWRITEENABLE, 0);
    ASSERT_EQ(Device().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRed, 0.25f, 0), D3D_OK);
    ExpectImage(
        ReadBack(), [](int x, int y) { return Inside(x, y, 8, 12, 27, 21) ? kRed : kBlack; }, 0, "colour");

    // The cleared depth (0.25) now stops a quad at 0.5 inside the rectangle only.
    Device().SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    ASSERT_EQ(Device().SetViewport({0, 0, 64, 64, 0, 1}), D3D_OK);
    DrawScreenQuad(0, 0, 64, 64, kGreen, 0, 0, 1, 1, 0.5f);
    ExpectImage(
        ReadBack(), [](int x, int y) { return Inside(x, y, 8, 12, 27, 21) ? kRed : kGreen; }, 0, "depth");
}

// Colour write mask bits: red 1, green 2, blue 4.
TEST_F(DeviceRasterTest, ColorWriteMaskKeepsTheMaskedChannels)
{
    const struct {
        DWORD mask;
        uint32_t expected;
    } cases[] = {{0xF, kWhite}, {1, 0xFFFF0080}, {2, 0xFF40FF80}, {4, 0xFF4000FF}, {0, 0xFF400080}};
    for (const auto& c : cases) {
        Device().Clear(D3DCLEAR_TARGET, 0xFF400080, 1.0f, 0);
        Device().SetRenderState(D3DRS_COLORWRITEENABLE, c.mask);
        DrawScreenQuad(0, 0, 64, 64, kWhite);
        ExpectPixel(ReadBack(), 10, 10, c.expected, 0, "mask " + std::to_string(c.mask));
    }
}

// A 2x2 texture (red, green / blue, white) across 8x8 pixels with coordinates -1..3: each pixel
// centre lands inside one texel of the repeated, mirrored, clamped or bordered plane.
TEST_F(DeviceRasterTest, AddressModesOutsideTheTexture)
{
    const std::vector<uint32_t> texels = {kRed, kGreen, kBlue, kWhite};
    auto texture = MakeTexture(2, 2, texels);
    ASSERT_NE(texture, nullptr);
    constexpr uint32_t kBorder = 0xFF123456;
    // Texel index along one axis for pixel i (texel coordinate -2 + i, as u = -1 + (i + 0.5) / 2).
    struct Case {
        D3DTEXTUREADDRESS mode;
        int texel[8];  // -1 for the border colour
    };
    const Case cases[] = {
        {D3DTADDRESS_WRAP, {0, 1, 0, 1, 0, 1, 0, 1}},       {D3DTADDRESS_MIRROR, {1, 0, 0, 1, 1, 0, 0, 1}},
        {D3DTADDRESS_CLAMP, {0, 0, 0, 1, 1, 1, 1, 1}},      {D3DTADDRESS_BORDER, {-1, -1, 0, 1, -1, -1, -1, -1}},
        {D3DTADDRESS_MIRRORONCE, {1, 0, 0, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "address mode " << c.mode);
        Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        Device().SetTexture(0, texture.get());
        Device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        Device().SetSamplerState(0, D3DSAMP_ADDRESSU, c.mode);
        Device().SetSamplerState(0, D3DSAMP_ADDRESSV, c.mode);
        Device().SetSamplerState(0, D3DSAMP_BORDERCOLOR, kBorder);
        DrawScreenQuad(-0.5f, -0.5f, 7.5f, 7.5f, kWhite, -1.0f, -1.0f, 3.0f, 3.0f);
        ExpectImage(
            ReadBack(),
            [&](int x, int y) {
                if (x >= 8 || y >= 8) {
                    return kBlack;
                }
                int tx = c.texel[x], ty = c.texel[y];
                return tx < 0 || ty < 0 ? kBorder : texels[size_t(ty * 2 + tx)];
            },
            0, "mode" + std::to_string(c.mode));
    }
}

// Black and white texels stretched over 8 pixels: point sampling steps in the middle, linear
// filtering ramps between the texel centres (pixels 2..5) and clamps outside them.
TEST_F(DeviceRasterTest, PointAndLinearFiltering)
{
    auto texture = MakeTexture(2, 1, {kBlack, kWhite});
    ASSERT_NE(texture, nullptr);
    for (D3DTEXTUREFILTERTYPE filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        SCOPED_TRACE(filter == D3DTEXF_POINT ? "point" : "linear");
        Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        Device().SetTexture(0, texture.get());
        Device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        Device().SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        Device().SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        Device().SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        DrawScreenQuad(-0.5f, -0.5f, 7.5f, 0.5f, kWhite);
        gpu::Image image = ReadBack();
        for (int x = 0; x < 8; ++x) {
            double position = (x + 0.5) / 4.0 - 0.5;  // in texel centres
            double level = filter == D3DTEXF_POINT ? (x < 4 ? 0.0 : 1.0) : std::clamp(position, 0.0, 1.0);
            auto v = uint32_t(std::lround(level * 255.0));
            ExpectPixel(image, x, 0, D3DColorArgb(0xFF, v, v, v), filter == D3DTEXF_POINT ? 0 : 2);
        }
    }
}

// Vertex and index buffers: a strip from a vertex buffer with a stream offset, and an indexed
// list whose indices are offset by the base vertex.
TEST_F(DeviceRasterTest, BufferedDrawsWithOffsetsAndBaseVertex)
{
    gpu::VertexBuffer* rawVertices = nullptr;
    ASSERT_EQ(Device().CreateVertexBuffer(sizeof(ScreenVertex) * 9, kScreenVertexFvf, &rawVertices), D3D_OK);
    Ref<gpu::VertexBuffer> vertices(rawVertices);
    auto* v = static_cast<ScreenVertex*>(vertices->Lock());
    v[0] = {0, 0, 0.5f, 1, kRed, 0, 0};  // skipped by the stream offset
    // Rectangle A: pixels 4..11 x 4..11 in green.
    v[1] = {4, 4, 0.5f, 1, kGreen, 0, 0};
    v[2] = {12, 4, 0.5f, 1, kGreen, 0, 0};
    v[3] = {4, 12, 0.5f, 1, kGreen, 0, 0};
    v[4] = {12, 12, 0.5f, 1, kGreen, 0, 0};
    // Rectangle B: pixels 20..27 x 4..11 in blue.
    v[5] = {20, 4, 0.5f, 1, kBlue, 0, 0};
    v[6] = {28, 4, 0.5f, 1, kBlue, 0, 0};
    v[7] = {20, 12, 0.5f, 1, kBlue, 0, 0};
    v[8] = {28, 12, 0.5f, 1, kBlue, 0, 0};
    vertices->Unlock();
    gpu::IndexBuffer* rawIndices = nullptr;
    ASSERT_EQ(Device().CreateIndexBuffer(8, &rawIndices), D3D_OK);
    Ref<gpu::IndexBuffer> indices(rawIndices);
    uint16_t* index = indices->Lock();
    const uint16_t list[8] = {9, 9, 0, 1, 2, 1, 3, 2};  // two unused, then two triangles
    std::copy(std::begin(list), std::end(list), index);
    indices->Unlock();

    Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    Device().SetFVF(kScreenVertexFvf);
    ASSERT_EQ(Device().SetStreamSource(vertices.get(), sizeof(ScreenVertex), sizeof(ScreenVertex)), D3D_OK);
    ASSERT_EQ(Device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(Device().SetIndices(indices.get()), D3D_OK);
    // Base vertex 4 (after the one-vertex stream offset) reaches rectangle B.
    ASSERT_EQ(Device().DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 2, 2), D3D_OK);
    ExpectImage(
        ReadBack(),
        [](int x, int y) {
            if (Inside(x, y, 4, 4, 11, 11)) {
                return kGreen;
            }
            return Inside(x, y, 20, 4, 27, 11) ? kBlue : kBlack;
        },
        0);

    EXPECT_EQ(Device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 6, 2), D3DERR_INVALIDCALL) << "past the buffer's end";
    EXPECT_EQ(Device().DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 4, 2), D3DERR_INVALIDCALL)
        << "past the index buffer's end";
}

}  // namespace
}  // namespace rendertest
