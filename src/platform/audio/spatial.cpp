#include "platform/audio/spatial.h"

#include <algorithm>
#include <cmath>

namespace ww::audio {

Placement PlaceSound(const Listener& listener, const Vec3& source, float near, float far) {
    // Heights do not matter to the ears here: the camera looks down on a flat garage.
    Vec3 offset = source - listener.position;
    offset.y = 0.0f;
    const float distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    Placement placement;
    const float fade = std::clamp((far - distance) / (far - near), 0.0f, 1.0f);
    placement.gain = fade * fade * (3.0f - 2.0f * fade);  // smooth, no audible knee
    if (distance > 1e-4f) {
        Vec3 right = listener.right;
        right.y = 0.0f;
        const float rightLength = std::sqrt(right.x * right.x + right.z * right.z);
        const float side =
            rightLength > 1e-4f ? (offset.x * right.x + offset.z * right.z) / (distance * rightLength) : 0.0f;
        placement.pan = 0.7f * side * std::min(1.0f, distance / near);
    }
    return placement;
}

}  // namespace ww::audio
