/*
 * Turns a fill amount into an end angle or into points along a circle, counting turns clockwise
 * from the top; the arc takes its points from the single-point function, so both share one
 * convention.
 */
#include "platform/ui/radial_fill.h"

#include <algorithm>
#include <cmath>

namespace ww::ui {

float RadialFillEndDegrees(float fill) {
    return std::clamp(fill, 0.0f, 1.0f) * 360.0f;
}

glm::vec2 RadialFillPoint(glm::vec2 centre, float radius, float turns, bool yDown) {
    const float angle = turns * 2.0f * 3.14159265358979f;
    // Clockwise from the top: x grows with sin, and "up" is -y when y runs down.
    const float up = yDown ? -1.0f : 1.0f;
    return centre + radius * glm::vec2(std::sin(angle), up * std::cos(angle));
}

std::vector<glm::vec2> RadialFillArc(glm::vec2 centre, float radius, float fill, int segments, bool yDown) {
    const float turns = std::clamp(fill, 0.0f, 1.0f);
    std::vector<glm::vec2> points;
    if (turns <= 0.0f || segments <= 0) {
        return points;
    }
    points.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        // Fill 0.5 with 4 segments gives turns 0, 0.125, 0.25, 0.375 and 0.5.
        const float at = turns * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back(RadialFillPoint(centre, radius, at, yDown));
    }
    return points;
}

}  // namespace ww::ui
