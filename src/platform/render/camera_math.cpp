#include "platform/render/camera_math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace ww::render {
namespace {

// Game eye space (forward +z) to GL eye space (forward -z).
const Mat4 kMirrorForward = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));

float SafeAspect(float width, float height) {
    return std::max(1.0f, width) / std::max(1.0f, height);
}

// How far ahead the camera looks: to where its line of sight meets the floor
// (y = 0) when it looks down, clamped to the sizes of the game's scenes.
float FocusDistance(const CameraPose& camera) {
    const Vec3 forward = camera.rotation * math::kForward;
    if (forward.y < -0.05f && camera.position.y > 0.0f) {
        return std::clamp(camera.position.y / -forward.y, 4.0f, 60.0f);
    }
    return 15.0f;
}

}  // namespace

CameraPose FitToScreen(const CameraPose& camera, float width, float height) {
    const float w = std::max(1.0f, width);
    const float h = std::max(1.0f, height);
    if (w * 9.0f >= h * 16.0f) {
        return camera;
    }
    const float halfTan = std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * math::kDegToRad);
    const float neededHalfTan = halfTan * (16.0f / 9.0f) / (w / h);
    const float widestHalfTan = std::max(halfTan, std::tan(kWidestFieldOfView * 0.5f * math::kDegToRad));
    const float usedHalfTan = std::min(neededHalfTan, widestHalfTan);
    CameraPose fitted = camera;
    fitted.fieldOfView = 2.0f * std::atan(usedHalfTan) * math::kRadToDeg;
    // At the focus the view is as wide as at 16:9: the distance grows by what the
    // widening did not give.
    const float back = FocusDistance(camera) * (neededHalfTan / usedHalfTan - 1.0f);
    fitted.position = camera.position - (camera.rotation * math::kForward) * back;
    fitted.farPlane = camera.farPlane + back;
    return fitted;
}

Mat4 ViewMatrix(const Vec3& position, const Quat& rotation) {
    const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    return kMirrorForward * glm::inverse(cameraToWorld);
}

Mat4 ProjectionMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane) {
    const float fov = std::clamp(fieldOfViewDegrees, 1.0f, 179.0f) * math::kDegToRad;
    const float nearClamped = std::max(1e-4f, nearPlane);
    const float farClamped = std::max(nearClamped * 1.001f, farPlane);
    return glm::perspective(fov, std::max(1e-4f, aspect), nearClamped, farClamped);
}

Mat4 ViewProjection(const CameraPose& camera, float width, float height) {
    return ProjectionMatrix(camera.fieldOfView, SafeAspect(width, height), camera.nearPlane,
                            camera.farPlane) *
           ViewMatrix(camera.position, camera.rotation);
}

Vec3 WorldToScreen(const CameraPose& camera, const Vec3& world, float width, float height) {
    const Vec4 clip = ViewProjection(camera, width, height) * Vec4(world, 1.0f);
    const float depth = glm::dot(world - camera.position, camera.rotation * math::kForward);
    // A point on the camera plane has no screen position; keep the figures finite.
    const float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
    const Vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x * 0.5f + 0.5f) * width, (ndc.y * 0.5f + 0.5f) * height, depth};
}

Ray ScreenPointToRay(const CameraPose& camera, const Vec2& pixel, float width, float height) {
    const Mat4 inverse = glm::inverse(ViewProjection(camera, width, height));
    const Vec2 ndc(pixel.x / std::max(1.0f, width) * 2.0f - 1.0f,
                   pixel.y / std::max(1.0f, height) * 2.0f - 1.0f);
    const Vec4 nearPoint = inverse * Vec4(ndc, -1.0f, 1.0f);
    const Vec4 farPoint = inverse * Vec4(ndc, 1.0f, 1.0f);
    const Vec3 a = Vec3(nearPoint) / nearPoint.w;
    const Vec3 b = Vec3(farPoint) / farPoint.w;
    return {a, math::Normalized(b - a)};
}

// Each plane is a sum or difference of the matrix's last row with one of the
// others (a point is inside when -w <= x, y, z <= w), scaled to unit normals so
// that the sphere's radius compares with a distance.
ViewVolume::ViewVolume(const Mat4& m) {
    const auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        _planes[axis * 2] = w + row(axis);
        _planes[axis * 2 + 1] = w - row(axis);
    }
    for (Vec4& plane : _planes) {
        const float length = glm::length(Vec3(plane));
        plane = length > 1e-12f ? plane / length : Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

bool ViewVolume::MayContain(const Vec3& centre, float radius) const {
    for (const Vec4& plane : _planes) {
        if (glm::dot(Vec3(plane), centre) + plane.w < -radius) {
            return false;
        }
    }
    return true;
}

}  // namespace ww::render
