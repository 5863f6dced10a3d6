#include "people/joystick.h"

#include <glm/geometric.hpp>

#include "platform/ui/controls.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widget.h"

WW_DEFINE_COMPONENT(Joystick)
WW_DEFINE_COMPONENT(JoystickView)

namespace {

// Normalising a vector shorter than 1e-5 gives zero.
ww::Vec2 Normalized2(const ww::Vec2& v) {
    const float length = glm::length(v);
    // A drag of (30, 40) pixels is 50 long and gives (0.6, 0.8); a finger back on its starting
    // point would otherwise divide by zero.
    return length < 1e-5f ? ww::Vec2(0.0f) : v / length;
}

}  // namespace

void Joystick::SetUp() {
    _area.Reset(GetComponent<ww::ui::DragArea>());
    if (ww::ui::DragArea* area = _area.Get()) {
        _onBeginDrag = area->OnBeginDrag.Subscribe([this](const ww::ui::PointerEvent& e) { OnBeginDrag(e); });
        _onDrag = area->OnDrag.Subscribe([this](const ww::ui::PointerEvent& e) { OnDrag(e); });
        _onEndDrag = area->OnEndDrag.Subscribe([this](const ww::ui::PointerEvent& e) { OnEndDrag(e); });
    }
}

// The direction is always measured from where the finger touched down.
void Joystick::OnBeginDrag(const ww::ui::PointerEvent& event) {
    _active = true;
    _lastPos = event.pressPosition;
}

void Joystick::OnDrag(const ww::ui::PointerEvent& event) {
    if (_active) {
        OnMove.Raise(Normalized2(event.position - _lastPos));
    }
}

// The next begin-drag sets _active again.
void Joystick::OnEndDrag(const ww::ui::PointerEvent& /*event*/) {
    // After ResetJoystick the flag is already false, so lifting the finger raises no second stop.
    if (_active) {
        OnStopMove.Raise();
    }
}

void Joystick::ResetJoystick() {
    if (_active) {
        OnStopMove.Raise();
    }
    _active = false;
}

// ------------------------------------------------------------------ the look

void JoystickView::Describe(ww::TypeBuilder<JoystickView>& type) {
    type.Field("_ring", &JoystickView::_ring);
    type.Field("_knob", &JoystickView::_knob);
    type.Field("_radius", &JoystickView::_radius);
}

void JoystickView::SetUp() {
    _joystick.Reset(GetComponent<Joystick>());
    _area.Reset(GetComponent<ww::ui::DragArea>());
    Hide();
    if (ww::ui::DragArea* area = _area.Get()) {
        _onBeginDrag = area->OnBeginDrag.Subscribe([this](const ww::ui::PointerEvent& e) {
            _centre = e.pressPosition;
            _byKeys = e.pointerId == ww::ui::kKeyboardPointerId;
            Show(_centre, e.position);
        });
        _onDrag = area->OnDrag.Subscribe([this](const ww::ui::PointerEvent& e) {
            if (_joystick && _joystick->Active()) {
                Show(_centre, e.position);
            }
        });
        _onEndDrag = area->OnEndDrag.Subscribe([this](const ww::ui::PointerEvent&) { Hide(); });
    }
    if (Joystick* joystick = _joystick.Get()) {
        _onStopMove = joystick->OnStopMove.Subscribe([this] { Hide(); });
    }
}

// Objects under a screen canvas sit at their screen pixel. The keys' virtual
// finger steers unseen: a ring in the middle of the screen under a player who
// plays with the keyboard only hides the mechanic and what stands around him.
void JoystickView::Show(const ww::Vec2& centre, const ww::Vec2& finger) {
    if (_byKeys) {
        Hide();
        return;
    }
    ww::Vec2 offset = finger - centre;
    const float length = glm::length(offset);
    if (length > _radius) {
        offset *= _radius / length;
    }
    if (ww::Object* ring = _ring.Get()) {
        ring->SetActive(true);
        ring->SetPosition(ww::Vec3(centre, ring->Position().z));
    }
    if (ww::Object* knob = _knob.Get()) {
        knob->SetActive(true);
        knob->SetPosition(ww::Vec3(centre + offset, knob->Position().z));
    }
}

void JoystickView::Hide() {
    if (ww::Object* ring = _ring.Get()) {
        ring->SetActive(false);
    }
    if (ww::Object* knob = _knob.Get()) {
        knob->SetActive(false);
    }
}
