/*
 * Draws the editors' marker shapes: spheres and sphere bands from two vertex buffers, and lines,
 * rectangles, rotated boxes and circles from vertices built on each call. Create must run before
 * DrawSphere or DrawSphereBand, because both skip drawing when their buffer is null. The band
 * buffer is rebuilt with BuildSphere on every DrawSphereBand. The sphere drawers change stage 0
 * and blending states and then put back the values SetEditorRenderStates sets. DrawCircle restores
 * the world and depth function but leaves lighting off.
 */
#include "app/EditorShapes.h"

#include <algorithm>
#include <cmath>

#include "app/CVideoDevice.h"
#include "math/Scalar.h"

namespace {

constexpr DWORD kShapeFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// Screen vertices are already transformed, so their x and y are pixels and skip the world, view
// and projection matrices.
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// Grey shading from a fixed light along (1, 1, 1).
D3DCOLOR ShadeOf(float x, float y, float z)
{
    // The level runs from 125 to about 233. A point facing away from (1, 1, 1) gets 125. The point
    // (1, 0, 0) gets (0.5 + 1) · 125 = 187. The point (1, 1, 1)/√3 gets about 1.866 · 125 = 233.
    auto level = uint32_t((std::max(0.0f, (x + y + z) / 2.0f) + 1.0f) * 125.0f);
    return D3DColorXrgb(level, level, level);
}

// Latitude −90 is the y = −1 pole and +90 the y = +1 pole, on a unit sphere.
EditorShapes::Vertex SpherePoint(float latitudeDegrees, float longitudeDegrees)
{
    float phi = latitudeDegrees * kDegreesToRadians;
    float theta = longitudeDegrees * kDegreesToRadians;
    float x = std::cos(phi) * std::cos(theta);
    float y = std::sin(phi);
    float z = std::cos(phi) * std::sin(theta);
    return {x, y, z, ShadeOf(x, y, z)};
}

}  // namespace

void EditorShapes::BuildSphere(Vertex* vertices, float fromDegrees, float toDegrees)
{
    // With 9 bands and 10 segments, each band spans 20 degrees of latitude and each segment 36
    // degrees of longitude.
    const float bandDegrees = 180.0f / kBands;
    const float segmentDegrees = 360.0f / kSegments;
    Vertex* out = vertices;
    for (int band = 0; band < kBands; ++band) {
        // Bands outside [fromDegrees, toDegrees] collapse to a single latitude, which gives
        // zero-area triangles. The buffer therefore always holds kSphereTriangles. For [40, 100],
        // band 0 clamps both edges to 40 and draws nothing, while band 2 spans 40 to 60, or −50 to
        // −30 after the shift.
        float low = std::clamp(band * bandDegrees, fromDegrees, toDegrees) - 90.0f;
        float high = std::clamp((band + 1) * bandDegrees, fromDegrees, toDegrees) - 90.0f;
        for (int segment = 0; segment < kSegments; ++segment) {
            float west = segment * segmentDegrees;
            float east = (segment + 1) * segmentDegrees;
            Vertex lowWest = SpherePoint(low, west), highWest = SpherePoint(high, west);
            Vertex lowEast = SpherePoint(low, east), highEast = SpherePoint(high, east);
            // Clockwise seen from outside, so the default culling keeps the outer faces.
            *out++ = lowWest;
            *out++ = highWest;
            *out++ = lowEast;
            *out++ = highWest;
            *out++ = highEast;
            *out++ = lowEast;
        }
    }
}

void EditorShapes::Create(CVideoDevice& video)
{
    // Both buffers have room for a full sphere, since a band is drawn with all kSphereTriangles
    // and has its unused triangles flattened.
    const uint32_t count = kSphereTriangles * 3;
    sphere_ = video.CreateVertexBuffer(count, sizeof(Vertex), kShapeFvf);
    band_ = video.CreateVertexBuffer(count, sizeof(Vertex), kShapeFvf);
    // Only the whole sphere is filled here. The band buffer is filled each time DrawSphereBand
    // runs.
    if (auto* vertices = static_cast<Vertex*>(video.LockVertexBuffer(sphere_))) {
        BuildSphere(vertices, 0.0f, 180.0f);
        video.UnlockVertexBuffer(sphere_);
    }
}

void EditorShapes::Release(CVideoDevice& video)
{
    video.ReleaseBuffer(sphere_);
    video.ReleaseBuffer(band_);
}

void EditorShapes::DrawSphereBuffer(CVideoDevice& video, gpu::VertexBuffer* buffer, const Matrix& world,
                                    D3DCOLOR colour)
{
    if (!buffer) {
        return;
    }
    Matrix previousWorld = video.GetWorld();
    video.SetWorld(world);
    video.SetTexture(0, nullptr);
    // The texture factor carries the caller's colour and alpha. It is multiplied by the grey
    // shading in each vertex's diffuse colour, and the alpha blends the sphere over the scene.
    video.SetRenderState(D3DRS_TEXTUREFACTOR, colour);
    video.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    video.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    video.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    video.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    video.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    video.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    video.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    video.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    video.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    video.SetStream(kShapeFvf, buffer, sizeof(Vertex));
    video.DrawPrimitive(D3DPT_TRIANGLELIST, 0, kSphereTriangles);

    // Puts back the stage-0 and blend states that SetEditorRenderStates sets, so later draws see
    // the editors' usual setup.
    video.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    video.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    video.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    video.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    video.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    video.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    video.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    video.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    video.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    video.SetWorld(previousWorld);
}

void EditorShapes::DrawSphere(CVideoDevice& video, float x, float y, float z, float radius, D3DCOLOR colour)
{
    // The scale on the diagonal and the translation in row 3 place a unit sphere of the given
    // radius at (x, y, z).
    Matrix world = MatrixScaling(radius, radius, radius);
    world.m[3][0] = x;
    world.m[3][1] = y;
    world.m[3][2] = z;
    DrawSphereBuffer(video, sphere_, world, colour);
}

void EditorShapes::DrawSphereBand(CVideoDevice& video, float x, float y, float z, float fromDegrees, float toDegrees,
                                  const Matrix& world, D3DCOLOR colour)
{
    if (!band_) {
        return;
    }
    // The band is rebuilt on every call. If the lock fails, whatever the buffer last held is
    // drawn.
    if (auto* vertices = static_cast<Vertex*>(video.LockVertexBuffer(band_))) {
        BuildSphere(vertices, fromDegrees, toDegrees);
        video.UnlockVertexBuffer(band_);
    }
    // Keeps the rotation and scale of `world` but replaces its translation with (x, y, z).
    Matrix placed = world;
    placed.m[3][0] = x;
    placed.m[3][1] = y;
    placed.m[3][2] = z;
    DrawSphereBuffer(video, band_, placed, colour);
}

void EditorShapes::DrawScreenLine(CVideoDevice& video, float x1, float y1, float x2, float y2, D3DCOLOR colour)
{
    gpu::Device* device = video.Device();
    if (!device) {
        return;
    }
    int vx, vy, vw, vh;
    video.GetViewport(vx, vy, vw, vh);
    // x and y are fractions of the viewport. In an 800×600 viewport at (0, 0), x1 = 0.5 lands on
    // pixel 400. The fixed z of 0.99 places the line near the far plane.
    ScreenVertex line[2] = {
        {float(vx) + float(vw) * x1, float(vy) + float(vh) * y1, 0.99f, 0.5f, colour},
        {float(vx) + float(vw) * x2, float(vy) + float(vh) * y2, 0.99f, 0.5f, colour},
    };
    video.SetTexture(0, nullptr);
    // The FVF is set on the raw device and not restored afterwards.
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(ScreenVertex));
}

void EditorShapes::DrawScreenRect(CVideoDevice& video, float x, float y, float width, float height, D3DCOLOR colour)
{
    DrawScreenLine(video, x, y, x + width, y, colour);
    DrawScreenLine(video, x + width, y, x + width, y + height, colour);
    DrawScreenLine(video, x + width, y + height, x, y + height, colour);
    DrawScreenLine(video, x, y + height, x, y, colour);
}

void EditorShapes::DrawScreenBox(CVideoDevice& video, float x, float y, float width, float height, float angleDegrees,
                                 D3DCOLOR colour)
{
    // At angle 0 the 0.75 squeeze below turns the half-width 2w/3 into w/2, so the box spans
    // exactly `width` by `height`. For example, width 0.3 gives a = 0.2, and the corners land at x
    // ± 0.15.
    const float a = 2.0f * width / 3.0f;
    const float b = height / 2.0f;
    const float corners[4][2] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
    const float angle = angleDegrees * kDegreesToRadians;
    const float c = std::cos(angle), s = std::sin(angle);
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        // The horizontal squeeze keeps boxes square on a 4:3 screen.
        px[i] = x + (corners[i][0] * c - corners[i][1] * s) * 0.75f;
        py[i] = y + (corners[i][0] * s + corners[i][1] * c);
    }
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        DrawScreenLine(video, px[i], py[i], px[j], py[j], colour);
    }
}

void EditorShapes::DrawCircle(CVideoDevice& video, float x, float y, float z, float radius, int plane,
                              D3DCOLOR nearColour, D3DCOLOR farColour, bool depthColoured)
{
    gpu::Device* device = video.Device();
    if (!device) {
        return;
    }
    Vertex points[kCircleSegments + 1];
    for (int i = 0; i <= kCircleSegments; ++i) {
        // With 36 segments of 10 degrees, the index i % 36 makes the 37th point repeat the first
        // and close the loop.
        float t = float(i % kCircleSegments) * 10.0f * kDegreesToRadians;
        // The pair (cos t + sin t, cos t − sin t) is the unit circle turned by 45 degrees and
        // scaled by √2. Multiplying by 0.7 gives a radius of about 0.99 · radius.
        float u = 0.7f * radius * (std::cos(t) + std::sin(t));
        float v = 0.7f * radius * (std::cos(t) - std::sin(t));
        Vertex& p = points[i];
        // Plane 0 keeps x fixed and lies in the y–z plane. Plane 1 keeps y fixed and lies in x–z.
        // Any other value keeps z fixed and lies in x–y.
        p = plane == 0   ? Vertex{x, y + u, z + v, 0}
            : plane == 1 ? Vertex{x + u, y, z + v, 0}
                         : Vertex{x + u, y + v, z, 0};
    }
    const Matrix view = video.GetView();
    auto viewDepth = [&](float px, float py, float pz) { return Vec3TransformCoord(Vec3{px, py, pz}, view).z; };
    const float centreDepth = viewDepth(x, y, z);

    Vertex segments[kCircleSegments * 2];
    for (int i = 0; i < kCircleSegments; ++i) {
        const Vertex& a = points[i];
        const Vertex& b = points[i + 1];
        // A segment counts as near when either endpoint is closer to the viewer than the centre.
        // Near segments take nearColour only when depthColoured is set; all others take farColour.
        bool nearer = viewDepth(a.x, a.y, a.z) < centreDepth || viewDepth(b.x, b.y, b.z) < centreDepth;
        D3DCOLOR colour = depthColoured && nearer ? nearColour : farColour;
        segments[i * 2] = {a.x, a.y, a.z, colour};
        segments[i * 2 + 1] = {b.x, b.y, b.z, colour};
    }

    Matrix previousWorld = video.GetWorld();
    // The points are already in world coordinates, so an identity world is used while drawing. The
    // previous world is put back afterwards.
    video.SetWorld(Matrix::Identity());
    video.SetTexture(0, nullptr);
    video.SetRenderState(D3DRS_LIGHTING, 0);
    // With the depth function set to always, the circle is never hidden by the scene. The function
    // is set back to less-or-equal afterwards.
    video.SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->SetFVF(kShapeFvf);
    device->DrawPrimitiveUP(D3DPT_LINELIST, kCircleSegments, segments, sizeof(Vertex));
    video.SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    video.SetWorld(previousWorld);
}
