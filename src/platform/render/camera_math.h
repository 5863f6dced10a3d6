#pragma once
// Camera maths without any GL: view and projection matrices and the mapping of
// world points to screen pixels. The game's axes are y up, +z forward and +x to
// the right of forward (left-handed); GL's eye space looks down -z with a
// right-handed basis, so the view matrix mirrors the forward axis. Everything
// the game sees (positions, pixels, rays) stays in the game's axes.

#include "platform/core/math.h"

namespace ww::render {

struct CameraPose {
    Vec3 position{0.0f};
    Quat rotation = math::kIdentity;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
};

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The pose a screen of this size is drawn from. A screen narrower than 16:9 (a
// phone held upright) still shows at least what a 16:9 one shows across: the
// view widens, up to kWidestFieldOfView, and the camera pulls back along its line
// of sight for the rest. At 16:9 or wider the pose is the camera's own. Only the
// drawing (and what is picked on it) sees this; the camera's object stays where it is.
inline constexpr float kWidestFieldOfView = 75.0f;  // vertical, degrees
CameraPose FitToScreen(const CameraPose& camera, float width, float height);

// World (game axes) to GL eye space.
Mat4 ViewMatrix(const Vec3& position, const Quat& rotation);
// GL clip space, depth -1..1.
Mat4 ProjectionMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);
Mat4 ViewProjection(const CameraPose& camera, float width, float height);

// Pixels with the origin at the bottom-left of the screen; z is the distance in
// front of the camera along its forward axis (negative behind it).
Vec3 WorldToScreen(const CameraPose& camera, const Vec3& world, float width, float height);
// The ray from the camera through a pixel (origin bottom-left), starting on the near plane.
Ray ScreenPointToRay(const CameraPose& camera, const Vec2& pixel, float width, float height);

// The six planes of a view-projection's clip volume (GL clip space, depth -1..1):
// what lies wholly outside them cannot show on screen, nor in a shadow map.
class ViewVolume {
public:
    explicit ViewVolume(const Mat4& viewProjection);
    // False only when the sphere lies wholly outside one of the planes; a sphere
    // that may touch the volume, or an unusual matrix, is kept.
    bool MayContain(const Vec3& centre, float radius) const;

private:
    Vec4 _planes[6];
};

}  // namespace ww::render
