#pragma once
// What the HUD toolkit asks the renderer to draw each frame, in screen pixels
// with the origin at the top-left of the window (the toolkit converts from its
// bottom-left canvas coordinates). Built headless; drawn only when there is a window.

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace ww::ui {

enum class DrawKind {
    rect,        // filled rectangle with optional corner radius and outline
    text,        // a line of text, optionally outlined
    radialFill,  // a disc or ring filled clockwise from the top by `fill` (radial_fill.h
                 // gives the arc's points); text may name the icon the ring is cut from
    icon,        // one of the built-in icons, by name, inside the rect
};

struct DrawCommand {
    DrawKind kind = DrawKind::rect;
    glm::vec2 min{0.0f};  // top-left, pixels
    glm::vec2 max{0.0f};  // bottom-right, pixels
    glm::vec4 color{1.0f};
    float cornerRadius = 0.0f;
    float outlineWidth = 0.0f;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float fill = 1.0f;           // radialFill: 0..1; rect: horizontal fill from the left
    float ringThickness = 0.0f;  // radialFill: 0 for a disc
    std::string text;            // text; icon name for icon
    float fontSize = 24.0f;      // text, pixels
    int align = 0;               // text: -1 left, 0 centre, 1 right inside the rect
    // Turn about the rect's centre, degrees, counter-clockwise as seen on screen
    // (the screen-edge arrow); min/max are the rect before the turn.
    float rotation = 0.0f;
    // When set, nothing outside clipMin..clipMax (top-left, bottom-right pixels) is
    // drawn: the content of a scroll area.
    bool clip = false;
    glm::vec2 clipMin{0.0f};
    glm::vec2 clipMax{0.0f};
};

using DrawList = std::vector<DrawCommand>;

}  // namespace ww::ui
