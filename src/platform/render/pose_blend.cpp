/*
 * Takes two model matrices apart into translation, scale and rotation, blends each part on its own
 * and builds a matrix from the results; camera poses are blended field by field. Both entry points
 * return the later pose unchanged when t has reached 1 or the distance is a jump, and the matrix
 * one also when a matrix cannot be split. Nothing is kept between calls.
 */
#include "platform/render/pose_blend.h"

#include <algorithm>
#include <cmath>

namespace ww::render {
namespace {

struct Parts {
    Vec3 translation{0.0f};
    Vec3 scale{1.0f};
    Quat rotation = math::kIdentity;
};

// False for an axis shorter than 1e-6, which would be divided by below, or for a determinant of
// zero or less, since a mirrored basis has no quaternion.
bool Split(const Mat4& m, Parts& parts) {
    const glm::mat3 basis(m);
    parts.scale = Vec3(glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2]));
    if (parts.scale.x < 1e-6f || parts.scale.y < 1e-6f || parts.scale.z < 1e-6f ||
        glm::determinant(basis) <= 0.0f) {
        return false;
    }
    const glm::mat3 turn(basis[0] / parts.scale.x, basis[1] / parts.scale.y, basis[2] / parts.scale.z);
    parts.rotation = glm::normalize(glm::quat_cast(turn));
    parts.translation = Vec3(m[3]);
    return true;
}

// q and -q are the same turn, so a negative dot product means the negated target is nearer.
Quat TurnShortWay(const Quat& from, const Quat& to, float t) {
    const Quat target = glm::dot(from, to) < 0.0f ? -to : to;
    return glm::normalize(glm::slerp(from, target, t));
}

}  // namespace

Mat4 BlendModel(const Mat4& from, const Mat4& to, float t) {
    if (t >= 1.0f || from == to) {
        return to;
    }
    if (glm::distance(Vec3(from[3]), Vec3(to[3])) > kBlendJumpMetres) {
        return to;
    }
    Parts a;
    Parts b;
    if (!Split(from, a) || !Split(to, b)) {
        return to;
    }
    // Only the lower end needs a clamp here, as t of 1 and more has already returned.
    const float s = std::max(0.0f, t);
    const glm::mat3 turn = glm::mat3_cast(TurnShortWay(a.rotation, b.rotation, s));
    const Vec3 scale = glm::mix(a.scale, b.scale, s);
    Mat4 blended(1.0f);
    for (int column = 0; column < 3; ++column) {
        blended[column] = Vec4(turn[column] * scale[column], 0.0f);
    }
    blended[3] = Vec4(glm::mix(a.translation, b.translation, s), 1.0f);
    return blended;
}

CameraPose BlendCamera(const CameraPose& from, const CameraPose& to, float t) {
    if (t >= 1.0f || glm::distance(from.position, to.position) > kBlendJumpMetres) {
        return to;
    }
    const float s = std::max(0.0f, t);
    CameraPose blended = to;
    blended.position = glm::mix(from.position, to.position, s);
    blended.rotation = TurnShortWay(from.rotation, to.rotation, s);
    blended.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * s;
    return blended;
}

}  // namespace ww::render
