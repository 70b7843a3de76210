#include "nodes/logic/CameraProjection.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "app/CVideoDevice.h"
#include "math/Scalar.h"
#include "scene/TScene.h"

namespace {

// The near and far terms for planes at 0.05 and 300, with the exact bits the scenes were made with.
const float kDepthScale = std::bit_cast<float>(uint32_t(0x3F800576));
const float kDepthOffset = std::bit_cast<float>(uint32_t(0xBD4CD58A));

Matrix Projection(float xScale, float yScale)
{
    Matrix m{};
    m.m[0][0] = xScale;
    m.m[1][1] = yScale;
    m.m[2][2] = kDepthScale;
    m.m[2][3] = 1.0f;
    m.m[3][2] = kDepthOffset;
    // 1 rather than 0, as the scenes were tuned with.
    m.m[3][3] = 1.0f;
    return m;
}

}  // namespace

Matrix CameraProjection(float horizontalFovDegrees)
{
    return Projection(1.0f / std::tan(horizontalFovDegrees * 0.017453292f / 2.0f),
                      1.0f / std::tan(horizontalFovDegrees * 0.01308997f / 2.0f));
}

Matrix DefaultCameraProjection() { return Projection(1.0f / std::tan(0.35342917f), 1.0f / std::tan(0.28797933f)); }

Matrix SceneCameraView(const TSceneView& camera)
{
    const float yaw = camera.alpha * kDegreesToRadians;
    const float pitch = camera.betta * kDegreesToRadians;
    const Vec3 eye{camera.x, camera.y, camera.z};
    const Vec3 along{std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)};
    // The camera's own up, square to `along` in the same upright plane: the same view as +Y gives,
    // and still one when the camera looks straight down or up (where +Y is along the view).
    const Vec3 up{-std::sin(pitch) * std::cos(yaw), std::cos(pitch), -std::sin(pitch) * std::sin(yaw)};
    return MatrixLookAtLH(eye, eye + along, up);
}

void InstallProjection(const Matrix& projection) { g_VideoDevice.SetProjection(projection); }

void InstallDefaultProjection() { InstallProjection(DefaultCameraProjection()); }
