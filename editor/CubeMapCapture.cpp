/*
 * Renders the scene six times from one eye into a temporary 256 x 256 cube render target and saves
 * the cube to a file. The device's view, projection and viewport, and the scene's helper flag, are
 * read first, replaced while the faces are drawn, and put back afterwards whether or not the
 * capture worked. Unwidened cancels the device's own widening, both for the square face projection
 * and for the saved projection that is set back at the end.
 */
#include "editor/CubeMapCapture.h"

#include "app/CVideoDevice.h"
#include "media/image/CTextureManager.h"
#include "scene/TScene.h"

namespace {

constexpr int kFaceSize = 256;
constexpr float kHalfPi = 1.57079633f;
constexpr D3DCOLOR kBackground = 0x000000FF;

struct Face {
    Vec3 along;
    Vec3 up;
};

// The standard orientation of the faces: looking up or down, "up" is -Z or +Z.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, -1}},
    {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}},
};

// The device widens every projection it is given for a back buffer that is not 4:3 (by
// WidthScale); what undoes that, so that a projection goes in as it is meant.
Matrix Unwidened(Matrix projection)
{
    const float widening = g_VideoDevice.WidthScale();
    // Column 0 of a projection produces clip-space x, so dividing that column scales only the
    // horizontal result and leaves y, z and w alone.
    for (int row = 0; row < 4; ++row) {
        projection(row, 0) /= widening;
    }
    return projection;
}

void DrawFace(TScene& scene, const Vec3& eye, const Face& face, gpu::Surface* target, gpu::Surface* depth)
{
    g_VideoDevice.SetRenderTargets(target, depth);
    g_VideoDevice.SetViewport(0, 0, kFaceSize, kFaceSize);
    // Each face looks from the eye one unit along its axis, with the up vector that kFaces gives
    // for that face.
    g_VideoDevice.SetView(MatrixLookAtLH(eye, eye + face.along, face.up));
    // A depth of 1.0 is the far end of the range, so every part of the scene can pass the depth
    // test on a freshly cleared face.
    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f);
    g_VideoDevice.BeginScene();
    scene.Render(false);
    g_VideoDevice.EndScene();
}

}  // namespace

bool CaptureCubeMap(TScene& scene, const Vec3& eye, const std::string& path)
{
    const int depth = g_TextureManager.Create(kFaceSize, kFaceSize, kKindDepthSurface, D3DFMT_D16, false).index;
    const int cube = g_TextureManager.Create(kFaceSize, kFaceSize, kKindCubeRenderTarget, D3DFMT_A8R8G8B8, false).index;
    const bool helpers = scene.showHelpers;
    scene.showHelpers = false;
    const Matrix view = g_VideoDevice.GetView();
    // The saved projection is stored unwidened so that setting it back, which the device widens
    // again, restores it as it was.
    const Matrix projection = Unwidened(g_VideoDevice.GetProjection());
    int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
    g_VideoDevice.GetViewport(viewportX, viewportY, viewportWidth, viewportHeight);

    bool saved = false;
    // Nothing is drawn or saved unless the cube and its surface exist and the current render
    // target could be pushed; otherwise saved stays false.
    if (cube >= 0 && g_TextureManager.Surface(cube, 0) && g_TextureManager.PushRenderTarget()) {
        // A quarter turn (π/2) with aspect 1 makes each face cover exactly 90° in both directions,
        // so the six faces meet edge to edge.
        g_VideoDevice.SetProjection(Unwidened(MatrixPerspectiveFovLH(kHalfPi, 1.0f, 0.01f, 2000.0f)));
        for (int face = 0; face < 6; ++face) {
            // All six faces share the one depth surface, which DrawFace clears before each face.
            DrawFace(scene, eye, kFaces[face], g_TextureManager.Surface(cube, face),
                     g_TextureManager.Surface(depth, 0));
        }
        g_TextureManager.PopRenderTarget();
        saved = g_TextureManager.Save(cube, path);
    }

    // Restoring runs on both the success and the failure path, and both textures are freed
    // afterwards in either case.
    g_VideoDevice.SetViewport(viewportX, viewportY, viewportWidth, viewportHeight);
    g_VideoDevice.SetView(view);
    g_VideoDevice.SetProjection(projection);
    scene.showHelpers = helpers;
    g_TextureManager.Free(cube);
    g_TextureManager.Free(depth);
    return saved;
}
