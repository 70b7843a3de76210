#pragma once
// Marker shapes the editors draw over the scene: shaded spheres and sphere bands, lines and
// boxes in screen space, and circles showing a radius.

#include "math/Matrix.h"
#include "platform/gpu/D3D9Types.h"

namespace gpu {
class VertexBuffer;
}
class CVideoDevice;

class EditorShapes {
public:
    static constexpr int kBands = 9;
    static constexpr int kSegments = 10;
    static constexpr int kSphereTriangles = kBands * kSegments * 2;
    static constexpr int kCircleSegments = 36;

    // Position and colour, as the sphere buffers hold them.
    struct Vertex {
        float x, y, z;
        D3DCOLOR colour;
    };

    void Create(CVideoDevice& video);
    void Release(CVideoDevice& video);
    bool IsCreated() const { return sphere_ != nullptr; }

    void DrawSphere(CVideoDevice& video, float x, float y, float z, float radius, D3DCOLOR colour);
    void DrawSphereBand(CVideoDevice& video, float x, float y, float z, float fromDegrees, float toDegrees,
                        const Matrix& world, D3DCOLOR colour);
    void DrawScreenLine(CVideoDevice& video, float x1, float y1, float x2, float y2, D3DCOLOR colour);
    void DrawScreenRect(CVideoDevice& video, float x, float y, float width, float height, D3DCOLOR colour);
    void DrawScreenBox(CVideoDevice& video, float x, float y, float width, float height, float angleDegrees,
                       D3DCOLOR colour);
    void DrawCircle(CVideoDevice& video, float x, float y, float z, float radius, int plane, D3DCOLOR nearColour,
                    D3DCOLOR farColour, bool depthColoured);

    // The sphere's triangles with latitudes (in degrees from the pole at -90) clamped to
    // [fromDegrees, toDegrees]; the whole sphere for [0, 180]. Fills kSphereTriangles * 3 vertices.
    static void BuildSphere(Vertex* vertices, float fromDegrees, float toDegrees);

private:
    void DrawSphereBuffer(CVideoDevice& video, gpu::VertexBuffer* buffer, const Matrix& world, D3DCOLOR colour);

    gpu::VertexBuffer* sphere_ = nullptr;
    gpu::VertexBuffer* band_ = nullptr;
};
