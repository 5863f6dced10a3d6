#pragma once
// Where a radial fill lies: it starts at 12 o'clock and runs clockwise as seen on
// screen, so a quarter covers 12 to 3 o'clock. Shared by the toolkit and the
// renderer so both agree on the arc.

#include <vector>

#include <glm/glm.hpp>

namespace ww::ui {

// Clockwise degrees from 12 o'clock at which a fill (clamped to 0..1) ends.
float RadialFillEndDegrees(float fill);

// The point `turns` (0..1) of a full circle clockwise from the top. With yDown the
// centre and the result are top-left-origin pixels (the draw list's), otherwise
// bottom-left (the game's screen positions).
glm::vec2 RadialFillPoint(glm::vec2 centre, float radius, float turns, bool yDown);

// The filled arc from the top to the fill's end, as segments + 1 points along the
// circle (none for an empty fill); segments is spread over the filled part only.
std::vector<glm::vec2> RadialFillArc(glm::vec2 centre, float radius, float fill, int segments, bool yDown);

}  // namespace ww::ui
