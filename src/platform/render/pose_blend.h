#pragma once
// Poses drawn between two game ticks: where a mesh or the camera was at the tick
// before and where it is at the latest, blended by how far the drawn moment lies
// between them. No GL here.

#include "platform/core/math.h"
#include "platform/render/camera_math.h"

namespace ww::render {

// Further than this between two ticks is a jump (a warp, a new scene), not a
// movement: the latest pose is drawn as it is.
inline constexpr float kBlendJumpMetres = 3.0f;

// Position and scale move in a straight line, the rotation turns the short way.
// t = 0 gives from, 1 gives to. Mirrored or degenerate matrices are not blended.
Mat4 BlendModel(const Mat4& from, const Mat4& to, float t);
CameraPose BlendCamera(const CameraPose& from, const CameraPose& to, float t);

}  // namespace ww::render
