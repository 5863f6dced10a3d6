#pragma once
// What a HUD element is told about a pointer (mouse, finger, or the keyboard's
// virtual finger). Positions are screen pixels with the origin at the bottom-left,
// the same screen positions the game uses everywhere.

#include "platform/core/math.h"

namespace ww::ui {

// The pointer id the keyboard's steering keys drive their virtual finger with.
inline constexpr int kKeyboardPointerId = -1;

struct PointerEvent {
    Vec2 position{0.0f};       // where the pointer is now
    Vec2 delta{0.0f};          // movement since the previous event of this pointer
    Vec2 pressPosition{0.0f};  // where it went down
    int pointerId = 0;         // 0 the mouse, 1 and up fingers, kKeyboardPointerId the keys
};

}  // namespace ww::ui
