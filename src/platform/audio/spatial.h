#pragma once
// Where a sound in the world sits for the player's ears: how loud for its
// distance, and how far left or right.

#include "platform/core/math.h"

namespace ww::audio {

// The ears: a point and the direction that is "right" for the player (the camera's).
struct Listener {
    Vec3 position{0.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
};

struct Placement {
    float gain = 1.0f;  // 0..1
    float pan = 0.0f;   // -1 left .. 1 right
};

// Full loudness within `near` metres, fading smoothly to silence at `far`.
// Sounds close by stay centred; farther ones lean at most 0.7 to a side, so a
// sound never leaves one ear entirely.
Placement PlaceSound(const Listener& listener, const Vec3& source, float near = 4.0f, float far = 32.0f);

}  // namespace ww::audio
