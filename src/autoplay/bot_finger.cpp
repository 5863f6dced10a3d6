#include "autoplay/bot_finger.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "people/joystick.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace autoplay {
namespace {

// How far from where it pressed the thumb pushes the joystick, pixels.
constexpr float kThumbReach = 80.0f;
// The direction must turn by more than this (about 1.5 degrees) before the thumb moves.
constexpr float kTurnToMove = 0.9997f;

bool IsWithin(const ww::Object* hit, const ww::Object& root) {
    for (const ww::Object* o = hit; o; o = o->Parent()) {
        if (o == &root) {
            return true;
        }
    }
    return false;
}

// The button a tap at the hit object would press: the hit's own or its parents' first.
const ww::ui::Button* ButtonOf(const ww::Object* hit) {
    for (const ww::Object* o = hit; o; o = o->Parent()) {
        if (const ww::ui::Button* button = o->GetComponent<ww::ui::Button>()) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace

// Low in the middle of the screen, where the thumb does not hide the mechanic.
// The joystick takes any point not covered by a HUD button; if that one is
// covered, the thumb tries a little to either side.
ww::Vec2 BotFinger::ThumbRest() const {
    const ww::ui::UiSystem& ui = _world.System<ww::ui::UiSystem>();
    const ww::Vec2 screen = ui.ScreenSize();
    const ww::Vec2 candidates[] = {{0.5f, 0.3f}, {0.35f, 0.3f}, {0.65f, 0.3f}, {0.5f, 0.5f}, {0.3f, 0.55f}};
    for (const ww::Vec2& share : candidates) {
        const ww::Vec2 point = share * screen;
        const ww::Object* hit = ui.HitTest(point);
        if (hit && hit->GetComponent<Joystick>()) {
            return point;
        }
    }
    return candidates[0] * screen;
}

void BotFinger::Steer(ww::Vec2 direction) {
    const float length = glm::length(direction);
    if (length < 1e-4f) {
        Lift();
        return;
    }
    direction /= length;
    ww::input::InputSystem& input = _world.System<ww::input::InputSystem>();
    if (!_down) {
        _pressedAt = ThumbRest();
        input.Inject(ww::input::PointerDown{kSteeringPointer, _pressedAt});
        _down = true;
        _framesSincePress = 0;
        _direction = ww::Vec2(0.0f);
    }
    if (glm::dot(direction, _direction) > kTurnToMove) {
        return;
    }
    _direction = direction;
    input.Inject(ww::input::PointerMove{kSteeringPointer, _pressedAt + direction * kThumbReach});
}

// The press and the first move reach the HUD in the next frame's input step.
void BotFinger::CheckDrag() {
    if (!_down || ++_framesSincePress < 3) {
        return;
    }
    if (!_world.System<ww::ui::UiSystem>().IsDragging(kSteeringPointer)) {
        Lift();
    }
}

void BotFinger::Lift() {
    if (!_down) {
        return;
    }
    _world.System<ww::input::InputSystem>().Inject(
        ww::input::PointerUp{kSteeringPointer, _pressedAt + _direction * kThumbReach});
    _down = false;
    _direction = ww::Vec2(0.0f);
}

bool BotFinger::CanTap(const ww::ui::Button& button) const {
    const ww::Object& object = button.GetObject();
    const ww::ui::Widget* widget = object.GetComponent<ww::ui::Widget>();
    if (!widget || !object.ActiveInHierarchy() || !button.Enabled() || !button.Interactable()) {
        return false;
    }
    ww::ui::UiSystem& ui = _world.System<ww::ui::UiSystem>();
    ui.Layout();
    const ww::Vec2 centre = widget->Rect().Center();
    const ww::Vec2 screen = ui.ScreenSize();
    if (centre.x <= 0.0f || centre.y <= 0.0f || centre.x >= screen.x || centre.y >= screen.y) {
        return false;
    }
    const ww::Object* hit = ui.HitTest(centre);
    if (IsWithin(hit, object)) {
        return true;
    }
    // A working copy of the button laid over it (a lesson that covers the panel but
    // the one button it teaches) is the same button to the finger.
    const ww::ui::Button* over = ButtonOf(hit);
    const ww::ui::Widget* overWidget = over ? over->GetObject().GetComponent<ww::ui::Widget>() : nullptr;
    return overWidget && over->Interactable() && glm::length(overWidget->Rect().Center() - centre) < 2.0f;
}

bool BotFinger::ScrollToShow(const ww::ui::Button& button) {
    const ww::ui::ScrollArea* list = button.GetObject().GetComponentInParent<ww::ui::ScrollArea>();
    const ww::ui::Widget* view = list ? list->GetObject().GetComponent<ww::ui::Widget>() : nullptr;
    const ww::ui::Widget* widget = button.GetObject().GetComponent<ww::ui::Widget>();
    if (!view || !widget || !list->IsActiveAndEnabled() || !button.GetObject().ActiveInHierarchy()) {
        return false;
    }
    ww::ui::UiSystem& ui = _world.System<ww::ui::UiSystem>();
    ui.Layout();
    const ww::ui::ScreenRect& shown = view->Rect();
    const ww::Vec2 centre = widget->Rect().Center();
    if (shown.Contains(centre)) {
        return false;
    }
    // The finger goes down on the list itself (a row's button under it does not
    // click once the drag starts) and moves the way the content should go.
    const ww::Vec2 from = shown.Center();
    if (!IsWithin(ui.HitTest(from), list->GetObject())) {
        return false;
    }
    const ww::Vec2 screen = ui.ScreenSize();
    const ww::Vec2 to = glm::clamp(from + (shown.Center() - centre), ww::Vec2(1.0f), screen - ww::Vec2(1.0f));
    ww::input::InputSystem& input = _world.System<ww::input::InputSystem>();
    input.Inject(ww::input::PointerDown{kTappingPointer, from});
    constexpr int kMoves = 8;
    for (int i = 1; i <= kMoves; ++i) {
        input.Inject(
            ww::input::PointerMove{kTappingPointer, glm::mix(from, to, static_cast<float>(i) / kMoves)});
    }
    input.Inject(ww::input::PointerUp{kTappingPointer, to});
    return true;
}

bool BotFinger::Tap(const ww::ui::Button& button) {
    if (!CanTap(button)) {
        return false;
    }
    const ww::Vec2 centre = button.GetObject().GetComponent<ww::ui::Widget>()->Rect().Center();
    ww::input::InputSystem& input = _world.System<ww::input::InputSystem>();
    input.Inject(ww::input::PointerDown{kTappingPointer, centre});
    input.Inject(ww::input::PointerUp{kTappingPointer, centre});
    return true;
}

bool BotFinger::TapWhereShown(const ww::ui::Button& button) {
    const ww::Object& object = button.GetObject();
    const ww::ui::Widget* widget = object.GetComponent<ww::ui::Widget>();
    if (!widget || !object.ActiveInHierarchy()) {
        return false;
    }
    ww::ui::UiSystem& ui = _world.System<ww::ui::UiSystem>();
    ui.Layout();
    const ww::Vec2 centre = widget->Rect().Center();
    const ww::Vec2 screen = ui.ScreenSize();
    if (centre.x <= 0.0f || centre.y <= 0.0f || centre.x >= screen.x || centre.y >= screen.y) {
        return false;
    }
    ww::input::InputSystem& input = _world.System<ww::input::InputSystem>();
    input.Inject(ww::input::PointerDown{kTappingPointer, centre});
    input.Inject(ww::input::PointerUp{kTappingPointer, centre});
    return true;
}

}  // namespace autoplay
