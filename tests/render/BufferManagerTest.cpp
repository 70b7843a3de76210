// The buffer manager: handle reuse, shared layouts, the screen-quad writers, and buffers drawn
// through the device with their vertices read the way the layouts say.

#include <gtest/gtest.h>

#include <cmath>

#include "DeviceTestSupport.h"
#include "ResourceTestSupport.h"
#include "app/CVideoDevice.h"
#include "math/Matrix.h"
#include "media/mesh/CBufferManager.h"

namespace {

using resourcetest::kFrameHeight;
using resourcetest::kFrameWidth;

class BufferManagerTest : public resourcetest::ResourceTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the manager is initialised, so the device from ResourceTest
        // is there when the tests create buffers.
        ResourceTest::SetUp();
        buffers.Init(nullptr);
    }

    // A four-vertex screen buffer whose rhw (written once, as owners do) is 0.5.
    int MakeScreenQuad(int vertices = 4)
    {
        // -1 asks for a new record, and CreateVertices writes the new index back into handle.
        int handle = -1;
        buffers.CreateVertices(handle, kScreenVertexFormat, vertices);
        // rhw is set to 0.5 only here, because the quad writers leave it alone, and the quad tests
        // check that it survives.
        auto* v = static_cast<ScreenVertex*>(buffers.LockVertices(handle));
        EXPECT_NE(v, nullptr);
        // Testing v skips the fill when the lock fails, while EXPECT_NE reports the failure.
        for (int i = 0; v && i < vertices; ++i) {
            v[i] = ScreenVertex{0.0f, 0.0f, 0.99f, 0.5f, 0xFFFFFFFF, 0.0f, 0.0f};
        }
        buffers.UnlockVertices(handle);
        return handle;
    }

    std::vector<ScreenVertex> Vertices(int handle, int count)
    {
        auto* v = static_cast<ScreenVertex*>(buffers.LockVertices(handle));
        // count must not exceed the vertices the buffer was created with, since they are copied
        // straight out of the locked memory.
        std::vector<ScreenVertex> out(v, v + count);
        buffers.UnlockVertices(handle);
        return out;
    }

    CBufferManager buffers;
};

TEST_F(BufferManagerTest, HandlesAppendRecordsAndAValidHandleIsRecreatedInPlace)
{
    int first = -1;
    int second = -1;
    // Creating through -1 appends: the first record gets 0 and the second gets 1.
    buffers.CreateVertices(first, kStaticVertex, 10);
    buffers.CreateVertices(second, kStaticVertex, 20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    gpu::VertexBuffer* old = buffers.Buffer(0);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->Size(), 10u * sizeof(StaticVertex));

    // A valid handle is recreated in place: the count stays 2, and size and FVF follow the new
    // layout, 4 × sizeof(ScreenVertex) instead of 10 × sizeof(StaticVertex).
    buffers.CreateVertices(first, kScreenVertexFormat, 4);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(buffers.VertexBufferCount(), 2);
    ASSERT_NE(buffers.Buffer(0), nullptr);
    EXPECT_EQ(buffers.Buffer(0)->Size(), 4u * sizeof(ScreenVertex));
    EXPECT_EQ(buffers.Buffer(0)->Fvf(), kScreenVertexFvf);

    // A handle past the table behaves like -1 and is overwritten with the new index.
    int stale = 17;
    buffers.CreateVertices(stale, kSkinnedVertex, 3);
    EXPECT_EQ(stale, 2);

    int indices = -1;
    // Index buffers keep their own table, numbered from 0 apart from the vertex records.
    buffers.CreateIndices(indices, 6);
    int moreIndices = -1;
    buffers.CreateIndices(moreIndices, 6);
    EXPECT_EQ(indices, 0);
    EXPECT_EQ(moreIndices, 1);
    // Recreating with 12 indices reuses record 0, so there are still 2 index buffers.
    buffers.CreateIndices(indices, 12);
    EXPECT_EQ(indices, 0);
    EXPECT_EQ(buffers.IndexBufferCount(), 2);
}

TEST_F(BufferManagerTest, EqualLayoutsShareOneFormatEntry)
{
    int a = -1, b = -1, c = -1, d = -1;
    buffers.CreateVertices(a, kStaticVertex, 4);
    buffers.CreateVertices(b, kStaticVertex, 8);
    // Two buffers of the same layout share one format entry, whatever their vertex counts.
    EXPECT_EQ(buffers.FormatCount(), 1);
    EXPECT_EQ(buffers.FormatIndex(a), buffers.FormatIndex(b));

    buffers.CreateVertices(c, kScreenVertexFormat, 4);
    EXPECT_EQ(buffers.FormatCount(), 2);

    // The same code and elements with another stride is another layout.
    TVertexFormat padded = buffers.Layout(kStaticVertex);
    // The real stride of 36 becomes 40, so the copy no longer equals any stored entry and gets a
    // third one.
    padded.stride = 40;
    buffers.CreateVertices(d, padded, 4);
    EXPECT_EQ(buffers.FormatCount(), 3);
    EXPECT_NE(buffers.FormatIndex(d), buffers.FormatIndex(a));
}

TEST_F(BufferManagerTest, LayoutsDescribeTheEngineVertexStructures)
{
    struct Case {
        TVertexFormatKind kind;
        DWORD code;
        uint32_t stride;
    };
    // The strides are the byte sizes of the vertex structures. For example, 28 for the screen
    // vertex is its seven 4-byte fields x, y, z, rhw, colour, u and v.
    const Case cases[] = {
        {kStaticVertex, 0x152, 36},
        {kStaticVertex2, 0x352, 44},
        {kSkinnedVertex, 0x125E, 64},
        {kScreenVertexFormat, 0x144, 28},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buffers.Layout(c.kind).code, c.code) << int(c.kind);
        EXPECT_EQ(buffers.Layout(c.kind).stride, c.stride) << int(c.kind);
    }
}

TEST_F(BufferManagerTest, QuadWritersPlaceCornersOnViewportFractions)
{
    int quad = MakeScreenQuad();
    struct Case {
        int vx, vy, vw, vh;
        float x, y, w, h;
        float left, top, right, bottom;
    };
    // Second case: left = 100 + 0.25 × 400 = 200, top = 50 + 0.5 × 300 = 200, right = 200 + 0.5 ×
    // 400 = 400, bottom = 200 + 0.25 × 300 = 275.
    const Case cases[] = {
        {0, 0, 800, 600, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 800.0f, 600.0f},
        {100, 50, 400, 300, 0.25f, 0.5f, 0.5f, 0.25f, 200.0f, 200.0f, 400.0f, 275.0f},
    };
    for (const Case& c : cases) {
        g_VideoDevice.SetViewport(c.vx, c.vy, c.vw, c.vh);
        buffers.WriteQuad(quad, c.x, c.y, c.w, c.h, 0x80102030, 0.1f, 0.2f, 0.9f, 0.8f, 0.75f);
        std::vector<ScreenVertex> v = Vertices(quad, 4);
        // Corners come in strip order bottom-left, top-left, bottom-right, top-right, so the top
        // row takes v = 0.2 and the bottom row takes v = 0.8.
        const float expected[4][4] = {{c.left, c.bottom, 0.1f, 0.8f},
                                      {c.left, c.top, 0.1f, 0.2f},
                                      {c.right, c.bottom, 0.9f, 0.8f},
                                      {c.right, c.top, 0.9f, 0.2f}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("viewport " + std::to_string(c.vx) + " vertex " + std::to_string(i));
            EXPECT_FLOAT_EQ(v[size_t(i)].x, expected[i][0]);
            EXPECT_FLOAT_EQ(v[size_t(i)].y, expected[i][1]);
            EXPECT_FLOAT_EQ(v[size_t(i)].u, expected[i][2]);
            EXPECT_FLOAT_EQ(v[size_t(i)].v, expected[i][3]);
            EXPECT_FLOAT_EQ(v[size_t(i)].z, 0.75f);
            EXPECT_EQ(v[size_t(i)].colour, 0x80102030u);
            EXPECT_FLOAT_EQ(v[size_t(i)].rhw, 0.5f) << "rhw belongs to the owner";
        }
    }

    g_VideoDevice.SetViewport(0, 0, 800, 600);
    // The assertions below show the colour arguments are taken as top-left, top-right,
    // bottom-left, bottom-right and stored in the strip's corner order.
    buffers.WriteQuadColours(quad, 0, 0, 1, 1, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0, 0, 1, 1, 0.5f);
    std::vector<ScreenVertex> v = Vertices(quad, 4);
    EXPECT_EQ(v[0].colour, 0xFF000003u);  // bottom-left
    EXPECT_EQ(v[1].colour, 0xFF000001u);  // top-left
    EXPECT_EQ(v[2].colour, 0xFF000004u);  // bottom-right
    EXPECT_EQ(v[3].colour, 0xFF000002u);  // top-right
}

TEST_F(BufferManagerTest, RotatedQuadKeepsItsShapeOnAFourByThreeViewport)
{
    int straight = MakeScreenQuad();
    int turned = MakeScreenQuad();
    g_VideoDevice.SetViewport(0, 0, 800, 600);
    const float cx = 0.4f, cy = 0.6f, w = 0.2f, h = 0.3f;
    // WriteQuad takes the top-left corner and WriteRotatedQuad the centre, so half the size is
    // subtracted here to describe the same rectangle.
    buffers.WriteQuad(straight, cx - w / 2, cy - h / 2, w, h, 0xFFFFFFFF, 0, 0, 1, 1, 0.5f);
    // At 0 degrees the rotated writer must give the plain writer's corners to within a thousandth
    // of a pixel.
    buffers.WriteRotatedQuad(turned, 0.0f, cx, cy, w, h, 0xFFFFFFFF, 0, 0, 1, 1, 0.5f);
    std::vector<ScreenVertex> a = Vertices(straight, 4);
    std::vector<ScreenVertex> b = Vertices(turned, 4);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-3) << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-3) << i;
        EXPECT_FLOAT_EQ(a[i].u, b[i].u);
        EXPECT_FLOAT_EQ(a[i].v, b[i].v);
    }

    // A quarter turn gives the same rectangle of pixels turned about its centre: its pixel
    // width becomes the old pixel height and the other way round.
    buffers.WriteRotatedQuad(turned, 90.0f, cx, cy, w, h, 0xFFFFFFFF, 0, 0, 1, 1, 0.5f);
    // The quarter turn is done in pixels, not fractions. On 800 × 600 the quad goes from 160 × 180
    // to 180 wide (0.3 × 600) by 160 high (0.2 × 800), centred on (320, 360).
    b = Vertices(turned, 4);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const ScreenVertex& v : b) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_NEAR(maxX - minX, h * 600.0f, 1e-2);
    EXPECT_NEAR(maxY - minY, w * 800.0f, 1e-2);
    EXPECT_NEAR((minX + maxX) / 2, cx * 800.0f, 1e-2);
    EXPECT_NEAR((minY + maxY) / 2, cy * 600.0f, 1e-2);
}

TEST_F(BufferManagerTest, WrittenQuadCoversExactlyItsFractionOfTheViewport)
{
    int quad = MakeScreenQuad();
    g_VideoDevice.SetViewport(0, 0, kFrameWidth, kFrameHeight);
    // The fractions 0.25 to 0.75 of 800 × 600 cover x 200 to 600 and y 150 to 450, which the image
    // check below expects with zero tolerance.
    buffers.WriteQuad(quad, 0.25f, 0.25f, 0.5f, 0.5f, 0xFFFF0000, 0, 0, 1, 1, 0.5f);
    buffers.BindVertices(0, quad);
    g_VideoDevice.SetTexture(0, nullptr);
    ASSERT_EQ(g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    rendertest::ExpectImage(
        ReadBackBuffer(),
        [](int x, int y) { return x >= 200 && x < 600 && y >= 150 && y < 450 ? 0xFFFF0000u : 0xFF000000u; }, 0);
}

TEST_F(BufferManagerTest, QuadBatchIsATriangleListAndDropsQuadsBeyondTheBuffer)
{
    // A triangle list takes six vertices per quad, so 12 vertices hold two quads and the third one
    // added is dropped.
    int batch = MakeScreenQuad(12);
    g_VideoDevice.SetViewport(0, 0, kFrameWidth, kFrameHeight);
    buffers.BeginQuads(batch);
    buffers.AddQuad(0.0f, 0.0f, 0.25f, 0.5f, 0xFF00FF00, 0, 0, 1, 1, 0.5f);
    buffers.AddQuad(0.5f, 0.5f, 0.5f, 0.5f, 0xFF0000FF, 0, 0, 1, 1, 0.5f);
    // This is the dropped quad: its area, x 200 to 400 and y 0 to 150, must stay black in the
    // image.
    buffers.AddQuad(0.25f, 0.0f, 0.25f, 0.25f, 0xFFFF0000, 0, 0, 1, 1, 0.5f);
    buffers.EndQuads();
    // EndQuads reports how many quads did not fit.
    EXPECT_NE(LogText().find("1 quads did not fit into vertex buffer"), std::string::npos);

    buffers.BindVertices(0, batch);
    // Four triangles draw exactly the two quads that fit.
    ASSERT_EQ(g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 4), D3D_OK);
    rendertest::ExpectImage(
        ReadBackBuffer(),
        [](int x, int y) {
            if (x < 200 && y < 300) {
                return 0xFF00FF00u;
            }
            if (x >= 400 && y >= 300) {
                return 0xFF0000FFu;
            }
            return 0xFF000000u;
        },
        0);
}

TEST_F(BufferManagerTest, EveryLayoutFeedsPositionAndColourFromItsOwnOffsets)
{
    // A full-screen quad in clip space (identity transforms) of each layout, coloured through
    // the colour field at the layout's offset.
    g_VideoDevice.SetWorld(Matrix::Identity());
    // With identity transforms the corners at ±1 span the whole target in clip space, and turning
    // culling off makes the winding irrelevant.
    g_VideoDevice.SetView(Matrix::Identity());
    g_VideoDevice.SetProjection(Matrix::Identity());
    g_VideoDevice.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_VideoDevice.SetTexture(0, nullptr);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    struct Case {
        TVertexFormatKind kind;
        D3DCOLOR colour;
    };
    for (Case c :
         {Case{kStaticVertex, 0xFF20A040u}, Case{kStaticVertex2, 0xFF804020u}, Case{kSkinnedVertex, 0xFF4080C0u}}) {
        int handle = -1;
        buffers.CreateVertices(handle, c.kind, 4);
        void* bytes = buffers.LockVertices(handle);
        ASSERT_NE(bytes, nullptr);
        for (int i = 0; i < 4; ++i) {
            // Each layout is filled through its own structure, so the colour sits at that layout's
            // offset. A layout reading the colour from the wrong place would fail the pixel
            // checks.
            if (c.kind == kStaticVertex) {
                static_cast<StaticVertex*>(bytes)[i] = {corners[i][0], corners[i][1], 0.5f, 0, 0, -1, c.colour, 0, 0};
            } else if (c.kind == kStaticVertex2) {
                static_cast<StaticVertex2*>(bytes)[i] = {
                    corners[i][0], corners[i][1], 0.5f, 0, 0, -1, c.colour, 0, 0, 0, 0};
            } else {
                static_cast<SkinnedVertex*>(bytes)[i] = {
                    corners[i][0], corners[i][1], 0.5f, {1, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, -1, c.colour, 0, 0, 0, 0};
            }
        }
        buffers.UnlockVertices(handle);
        // Clearing before each layout keeps the previous layout's colour from passing the check.
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
        buffers.BindVertices(0, handle);
        ASSERT_EQ(g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        gpu::Image image = ReadBackBuffer();
        rendertest::ExpectPixel(image, 10, 10, c.colour, 0, "layout " + std::to_string(int(c.kind)));
        rendertest::ExpectPixel(image, 790, 590, c.colour, 0, "layout " + std::to_string(int(c.kind)));
    }
}

TEST_F(BufferManagerTest, IndexedDrawUsesTheBoundIndices)
{
    int quad = MakeScreenQuad();
    g_VideoDevice.SetViewport(0, 0, kFrameWidth, kFrameHeight);
    buffers.WriteQuad(quad, 0.0f, 0.0f, 0.5f, 1.0f, 0xFF808080, 0, 0, 1, 1, 0.5f);
    int indices = -1;
    buffers.CreateIndices(indices, 3);
    // Three indices make one triangle.
    uint16_t* index = buffers.LockIndices(indices);
    ASSERT_NE(index, nullptr);
    // Only the triangle top-left, bottom-right, top-right: the upper right half of the quad.
    index[0] = 1;
    // With the corner order above, indices 1, 2 and 3 are top-left, bottom-right and top-right of
    // a quad covering x 0 to 400 over the full height.
    index[1] = 2;
    index[2] = 3;
    buffers.UnlockIndices(indices);
    buffers.BindVertices(0, quad);
    buffers.BindIndices(indices);
    g_VideoDevice.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(g_VideoDevice.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 1), D3D_OK);
    gpu::Image image = ReadBackBuffer();
    // (390, 10) lies above the diagonal from the top-left to the bottom-right, and (10, 590) lies
    // below it.
    rendertest::ExpectPixel(image, 390, 10, 0xFF808080, 0, "inside the drawn triangle");
    rendertest::ExpectPixel(image, 10, 590, 0xFF000000, 0, "the half that was left out");
    rendertest::ExpectPixel(image, 600, 300, 0xFF000000, 0, "outside the quad");
}

// Without a device nothing can be created; writers must still stay inside what they were given.
TEST(BufferManagerWithoutDevice, RecordsWithoutBufferLockToSpareMemoryAndBindNothing)
{
    // This test needs the manager without a device, so it is skipped when one is open.
    if (g_VideoDevice.HasDevice()) {
        GTEST_SKIP() << "another suite left the video device open";
    }
    CBufferManager buffers;
    buffers.Init(nullptr);
    int handle = -1;
    // The record is still appended at 0, but it holds no buffer, so it is not valid.
    buffers.CreateVertices(handle, kScreenVertexFormat, 4);
    EXPECT_EQ(handle, 0);
    EXPECT_FALSE(buffers.IsValid(handle));
    // The lock hands out spare memory so that writers such as WriteQuad still have somewhere to
    // write.
    void* memory = buffers.LockVertices(handle);
    ASSERT_NE(memory, nullptr);
    buffers.WriteQuad(handle, 0, 0, 1, 1, 0xFFFFFFFF, 0, 0, 1, 1, 0.5f);
    buffers.UnlockVertices(handle);
    buffers.BindVertices(0, handle);
    // Handle 5 is past the table, so the lock gives null instead of memory.
    EXPECT_EQ(buffers.LockVertices(5), nullptr);
    int indices = -1;
    buffers.CreateIndices(indices, 6);
    ASSERT_NE(buffers.LockIndices(indices), nullptr);
}

}  // namespace
