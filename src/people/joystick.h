#pragma once
// The on-screen joystick: a drag area of the HUD that reports the direction of
// the finger from where it touched down, and a stop when the drag ends. Any
// displacement, however small, is a whole unit direction: there is no dead zone
// and no magnitude. The steering keys drive the same drag area with a virtual
// finger, so they reach the player through these same events.

#include "payments/ui_controller.h"
#include "platform/core/event.h"
#include "platform/core/fields.h"

namespace ww::ui {
class DragArea;
struct PointerEvent;
}  // namespace ww::ui

class Joystick : public HudJoystick {
    WW_COMPONENT(Joystick, HudJoystick)
public:
    void SetUp() override;

    // Unit direction of the drag in screen space (+x right, +y up), or zero.
    ww::Event<ww::Vec2> OnMove;
    ww::Event<> OnStopMove;

    void OnBeginDrag(const ww::ui::PointerEvent& event);
    void OnDrag(const ww::ui::PointerEvent& event);
    void OnEndDrag(const ww::ui::PointerEvent& event);
    // Cancels the drag in progress: the finger still down moves nothing until it
    // is lifted and a new drag begins.
    void ResetJoystick() override;

    bool Active() const { return _active; }

private:
    ww::Ref<ww::ui::DragArea> _area;
    bool _active = false;
    ww::Vec2 _lastPos{0.0f};
    ww::Subscription _onBeginDrag;
    ww::Subscription _onDrag;
    ww::Subscription _onEndDrag;
};

// The joystick as players of the genre know it: a ring where the finger touched
// down and a knob under the finger, held inside the ring, shown while a finger or
// the mouse drags; never while the steering keys drive it.
class JoystickView : public ww::Component {
    WW_COMPONENT(JoystickView, ww::Component)
public:
    static void Describe(ww::TypeBuilder<JoystickView>& type);

    void SetUp() override;

private:
    void Show(const ww::Vec2& centre, const ww::Vec2& finger);
    void Hide();

    ww::Ref<ww::Object> _ring;
    ww::Ref<ww::Object> _knob;
    float _radius = 90.0f;  // screen pixels the knob may leave the centre by
    ww::Ref<Joystick> _joystick;
    ww::Ref<ww::ui::DragArea> _area;
    ww::Vec2 _centre{0.0f};
    bool _byKeys = false;  // the drag in progress is the keys' virtual finger
    ww::Subscription _onBeginDrag;
    ww::Subscription _onDrag;
    ww::Subscription _onEndDrag;
    ww::Subscription _onStopMove;
};
