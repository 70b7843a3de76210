/*
 * Flies the editor's free camera by writing straight into the scene view it was given. Turn
 * applies the mouse's movement to the angles and the wheel to the speed; Steer turns the keys held
 * this frame into a velocity; Fly moves the position by that velocity, the speed and the elapsed
 * time. Fly only reads the stored velocity, so Steer (or Stop) should come before it each frame.
 */
#include "editor/CEditorCamera.h"

#include <algorithm>
#include <cmath>

#include "math/Scalar.h"
#include "scene/TScene.h"

void CEditorCamera::Reset()
{
    view_.x = kStartX;
    view_.y = kStartY;
    view_.z = kStartZ;
    view_.alpha = kStartAlpha;
    view_.betta = kStartBetta;
    speed_ = kStartSpeed;
    velocity_ = {};
}

void CEditorCamera::Turn(float deltaX, float deltaY, float wheel)
{
    // One wheel notch of 120 units adds 120 x 0.0005 = 0.06 to the speed.
    speed_ = std::clamp(speed_ + wheel * kWheelStep, kMinSpeed, kMaxSpeed);
    view_.alpha -= deltaX;
    // One correction each way: alpha 10 turned by 15 becomes -5, then 355.
    if (view_.alpha > 359.0f) {
        view_.alpha -= 360.0f;
    }
    if (view_.alpha < 0.0f) {
        view_.alpha += 360.0f;
    }
    view_.betta = std::clamp(view_.betta - deltaY, -kPitchLimit, kPitchLimit);
}

void CEditorCamera::Steer(const Steering& keys)
{
    const Vec3 along = Direction();
    const float yaw = view_.alpha * kDegreesToRadians;
    // Horizontal and at right angles to the yaw, so strafing never changes height.
    const Vec3 sideways{-std::sin(yaw), 0.0f, std::cos(yaw)};
    velocity_ = {};
    if (keys.forward) {
        // `along` includes the pitch, so flying forward climbs or descends; opposite keys cancel,
        // and a diagonal is not normalised.
        velocity_ = velocity_ + along;
    }
    if (keys.backward) {
        velocity_ = velocity_ - along;
    }
    if (keys.left) {
        velocity_ = velocity_ + sideways;
    }
    if (keys.right) {
        velocity_ = velocity_ - sideways;
    }
    velocity_ = velocity_ * (keys.fast ? kFastFactor : 1.0f);
}

void CEditorCamera::Fly(float milliseconds)
{
    // At speed 1.5 over 16 ms, forward at pitch 0 moves 1.5 x 16 x 0.01 = 0.24 units.
    const Vec3 step = velocity_ * (speed_ * milliseconds * kUnitsPerMillisecond);
    view_.x += step.x;
    view_.y += step.y;
    view_.z += step.z;
}

Vec3 CEditorCamera::Direction() const
{
    const float yaw = view_.alpha * kDegreesToRadians;
    const float pitch = view_.betta * kDegreesToRadians;
    return {std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)};
}

Vec3 CEditorCamera::Position() const { return {view_.x, view_.y, view_.z}; }
