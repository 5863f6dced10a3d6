/*
 * Turns pointer events into clicks, drags, scrolling and slider values. A click reaches
 * Button::Click, which runs the shared click event, the button's action list and its own listeners
 * in that order. ScrollArea reduces both drags and wheel notches to one move of its content, while
 * Slider maps a position on its track to a value and shows it on its fill image and handle.
 * DragArea counts running drags for its listeners and enlists itself with the UiSystem while
 * enabled.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace ww::ui {

WW_REGISTER_COMPONENT(PointerTarget)

void Button::Describe(TypeBuilder<Button>& type) {
    type.Field("_interactable", &Button::_interactable);
    type.Field("_onClick", &Button::_onClick);
    type.Field("_pressedTint", &Button::_pressedTint);
    type.Field("_disabledTint", &Button::_disabledTint);
    type.Operation("SetInteractable", &Button::SetInteractable);
    type.Operation("Click", &Button::Click);
}

Event<Button&>& Button::OnAnyClick() {
    // Built on the first call, so it exists however early a listener registers during start-up;
    // all buttons share this one object.
    static Event<Button&> event;
    return event;
}

void Button::Click() {
    if (!_interactable || !IsActiveAndEnabled()) {
        return;
    }
    OnAnyClick().Raise(*this);
    // A listener may change the list (or destroy the button): run a copy, and
    // keep the event alive through a weak check.
    const ActionList actions = _onClick;
    const Ref<Button> self(this);
    actions.Invoke();
    if (self) {
        OnClick.Raise();
    }
}

Color Button::Tint() const {
    // Disabled wins over pressed, so holding a button that is not interactable does not change its
    // shade. All ones is the neutral factor.
    if (!_interactable) {
        return _disabledTint;
    }
    return Pressed() ? _pressedTint : Color(1.0f);
}

void Button::HandleClick(const PointerEvent& /*event*/) {
    Click();
}

WW_REGISTER_COMPONENT(Button)

void DragArea::Describe(TypeBuilder<DragArea>& type) {
    type.Field("_keyboardSteering", &DragArea::_keyboardSteering);
    type.Field("_dragThreshold", &DragArea::_dragThreshold);
}

void DragArea::HandleBeginDrag(const PointerEvent& event) {
    // Counted before the event, so Dragging() is already true for the listeners. With two fingers
    // down the count is 2, and it stays true until both have ended.
    ++_dragCount;
    OnBeginDrag.Raise(event);
}

void DragArea::HandleEndDrag(const PointerEvent& event) {
    _dragCount = _dragCount > 0 ? _dragCount - 1 : 0;
    OnEndDrag.Raise(event);
}

void DragArea::OnEnable() {
    GetWorld().System<UiSystem>().Add(this);
}

void DragArea::OnDisable() {
    if (auto* system = GetWorld().FindSystem<UiSystem>()) {
        system->Remove(this);
    }
}

void DragArea::OnDestroy() {
    OnDisable();
}

WW_REGISTER_COMPONENT(DragArea)

void ScrollArea::Describe(TypeBuilder<ScrollArea>& type) {
    type.Field("_content", &ScrollArea::_content);
    type.Field("_verticalScrollbar", &ScrollArea::_verticalScrollbar);
    type.Field("_vertical", &ScrollArea::_vertical);
    type.Field("_horizontal", &ScrollArea::_horizontal);
    type.Field("_dragThreshold", &ScrollArea::_dragThreshold);
    type.Field("_wheelStep", &ScrollArea::_wheelStep);
}

void ScrollArea::ScrollBy(Vec2 units) {
    Widget* content = _content.Get();
    if (!content) {
        return;
    }
    // An axis that is switched off contributes zero, so a vertical list ignores the sideways part
    // of a drag.
    const Vec2 move(_horizontal ? units.x : 0.0f, _vertical ? units.y : 0.0f);
    content->SetAnchoredPosition(content->AnchoredPosition() + move);
}

void ScrollArea::HandleDrag(const PointerEvent& event) {
    // The content follows the finger: pixels become the view's units.
    const Widget* view = GetComponent<Widget>();
    const Vec2 scale = view && view->LaidOut() ? view->PixelScale() : Vec2(1.0f);
    // At 2 pixels per unit a 30 pixel drag moves the content 15 units. The tiny lower bound keeps
    // a zero scale from dividing by zero.
    ScrollBy(event.delta / glm::max(scale, Vec2(1e-6f)));
}

void ScrollArea::HandleWheel(float notches) {
    // Away from the player goes back towards the start: the content moves down.
    ScrollBy(Vec2(0.0f, -notches * _wheelStep));
}

WW_REGISTER_COMPONENT(ScrollArea)

// ---------------------------------------------------------------- Slider

void Slider::Describe(TypeBuilder<Slider>& type) {
    type.Field("_value", &Slider::_value);
    type.Field("_steps", &Slider::_steps);
    type.Field("_interactable", &Slider::_interactable);
    type.Field("_fill", &Slider::_fill);
    type.Field("_handle", &Slider::_handle);
}

void Slider::SetValue(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (_steps > 0) {
        // Snaps to the nearest step: with 20 steps 0.52 becomes round(10.4) / 20 = 0.5.
        value = std::round(value * static_cast<float>(_steps)) / static_cast<float>(_steps);
    }
    _value = value;
    Show();
}

void Slider::MoveTo(Vec2 screenPosition) {
    const Widget* track = GetComponent<Widget>();
    if (!_interactable || !track || !track->LaidOut()) {
        return;
    }
    const ScreenRect& rect = track->Rect();
    const float width = rect.max.x - rect.min.x;
    if (width <= 0.0f) {
        return;
    }
    const float before = _value;
    // On a track from x = 100 to 300 a press at 150 gives 0.25; positions past either end are
    // clamped by SetValue. The comparison below uses the snapped value, so a drag within one step
    // raises nothing.
    SetValue((screenPosition.x - rect.min.x) / width);
    if (_value != before) {
        OnValueChanged.Raise(_value);
    }
}

void Slider::Show() {
    if (Image* fill = _fill.Get()) {
        // Image ignores the fill amount when its method is none, so the method is set along with
        // it.
        fill->SetFillMethod(FillMethod::horizontal);
        fill->SetFillAmount(_value);
    }
    if (Widget* handle = _handle.Get()) {
        // Both anchors meet at one point, the value's fraction along the track at half height, so
        // the handle follows when the track is resized.
        handle->SetAnchors(Vec2(_value, 0.5f), Vec2(_value, 0.5f));
        handle->SetAnchoredPosition(Vec2(0.0f));
    }
}

WW_REGISTER_COMPONENT(Slider)

}  // namespace ww::ui
