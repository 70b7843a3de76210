#pragma once
// The shared camera rules: the projection built from a horizontal field of view (fixed aspect,
// near plane 0.05, far plane 300), the default projection used when no camera is active, and
// the view the frame builds from the scene camera's pose (position, yaw "alpha" and pitch
// "betta" in degrees).

#include "math/Matrix.h"

struct TSceneView;

// The projection for a horizontal field of view in degrees; the vertical angle is 0.75 of it.
Matrix CameraProjection(float horizontalFovDegrees);
// 40.5 degrees across, 33 degrees up.
Matrix DefaultCameraProjection();
// Look-at from the position along (cos pitch cos yaw, sin pitch, cos pitch sin yaw), up +Y.
Matrix SceneCameraView(const TSceneView& camera);

// Installs a projection on the video device.
void InstallProjection(const Matrix& projection);
void InstallDefaultProjection();
