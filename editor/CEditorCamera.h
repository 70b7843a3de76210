#pragma once
// The scene editor's free camera. Its position and angles are the scene's view (TSceneView):
// the one set of values the scene file keeps, a run saves and restores, and the cameras of a
// playing scene write. The camera adds a flying speed, set with the mouse wheel, and the
// movement the keys ask for in the current frame.

#include "math/Vector.h"

struct TSceneView;

class CEditorCamera {
public:
    // 25 units behind (0, 1.5, 0), looking along +x and 24 degrees down.
    static constexpr float kStartX = -22.838636f;
    static constexpr float kStartY = 11.668416f;
    static constexpr float kStartZ = 0.0f;
    static constexpr float kStartAlpha = 0.0f;
    static constexpr float kStartBetta = -24.0f;
    static constexpr float kStartSpeed = 1.5f;
    static constexpr float kMinSpeed = 0.25f;
    static constexpr float kMaxSpeed = 25.0f;
    // Speed gained per wheel unit (a notch is 120 units).
    static constexpr float kWheelStep = 0.0005f;
    static constexpr float kPitchLimit = 88.0f;
    // How much faster the camera flies while Shift is held.
    static constexpr float kFastFactor = 5.0f;
    // Distance flown per millisecond at speed 1.
    static constexpr float kUnitsPerMillisecond = 0.01f;

    // The keys that steer the camera in a frame.
    struct Steering {
        bool forward = false;
        bool backward = false;
        bool left = false;
        bool right = false;
        bool fast = false;
    };

    explicit CEditorCamera(TSceneView& view) : view_(view) {}

    // The start view and speed; no movement.
    void Reset();
    // The mouse's movement and wheel since the last frame: the wheel changes the speed, x turns
    // (yaw, kept within 0 ... 360), y looks up and down (pitch, kept within -88 ... 88).
    void Turn(float deltaX, float deltaY, float wheel);
    // This frame's movement from the keys; none held, none asked for.
    void Steer(const Steering& keys);
    void Stop() { velocity_ = {}; }
    // Moves by the frame's movement at the flying speed over `milliseconds`.
    void Fly(float milliseconds);

    // Where the camera looks: (cos pitch cos yaw, sin pitch, cos pitch sin yaw).
    Vec3 Direction() const;
    Vec3 Position() const;
    float Speed() const { return speed_; }
    const Vec3& Velocity() const { return velocity_; }

private:
    TSceneView& view_;
    float speed_ = kStartSpeed;
    Vec3 velocity_{};
};
