#pragma once
// The HUD elements that take pointers: buttons, drag areas and scroll areas. The
// UI service finds the top-most element under a press and hands the pointer to
// the nearest of these on it or above it in the tree; a drag moves to the nearest
// one that takes drags once the pointer has moved far enough (a scroll area under
// a button: dragging scrolls, and the button's press is cancelled).

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widget.h"

namespace ww::ui {

class Widget;
class Scrollbar;
class Image;

// Catches pointers over its rect. On its own it only shields what lies beneath.
class PointerTarget : public Component {
    WW_COMPONENT(PointerTarget, Component)
public:
    virtual bool TakesDrags() const { return false; }
    virtual bool TakesWheel() const { return false; }
    virtual float DragThreshold() const { return 0.0f; }

    virtual void HandlePointerDown(const PointerEvent& /*event*/) {}
    virtual void HandlePointerUp(const PointerEvent& /*event*/) {}
    // A press and release on this target (the release over it, no drag taken over).
    virtual void HandleClick(const PointerEvent& /*event*/) {}
    virtual void HandleBeginDrag(const PointerEvent& /*event*/) {}
    virtual void HandleDrag(const PointerEvent& /*event*/) {}
    virtual void HandleEndDrag(const PointerEvent& /*event*/) {}
    virtual void HandleWheel(float /*notches*/) {}

    // Held down by some pointer now (the press look of a button).
    bool Pressed() const { return _pressCount > 0; }

private:
    friend class UiSystem;
    int _pressCount = 0;
};

// A click runs the editor-set action list, then OnClick's listeners, each once;
// a button that is not interactable takes the press but runs nothing and is drawn
// shaded. While held it is drawn darker.
class Button : public PointerTarget {
    WW_COMPONENT(Button, PointerTarget)
public:
    static void Describe(TypeBuilder<Button>& type);

    Event<> OnClick;
    // Every button's click, before its own listeners (the click sound listens here).
    static Event<Button&>& OnAnyClick();

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    ActionList& OnClickActions() { return _onClick; }
    // Clicks as a tap would (for bots and tools): nothing when not interactable.
    void Click();
    // The shade the button puts on its graphics and those below it.
    Color Tint() const;

    void HandleClick(const PointerEvent& event) override;

private:
    bool _interactable = true;
    ActionList _onClick;
    Color _pressedTint{0.8f, 0.8f, 0.8f, 1.0f};
    Color _disabledTint{0.6f, 0.6f, 0.6f, 0.75f};
};

// Reports a pointer's press, begin-drag, drags, end-drag and release over its
// rect; the on-screen joystick listens to one. The steering keys drive the latest
// one marked _keyboardSteering with a virtual finger.
class DragArea : public PointerTarget {
    WW_COMPONENT(DragArea, PointerTarget)
public:
    static void Describe(TypeBuilder<DragArea>& type);

    Event<const PointerEvent&> OnPointerDown;
    Event<const PointerEvent&> OnPointerUp;
    Event<const PointerEvent&> OnBeginDrag;
    Event<const PointerEvent&> OnDrag;
    Event<const PointerEvent&> OnEndDrag;

    bool KeyboardSteering() const { return _keyboardSteering; }
    void SetKeyboardSteering(bool value) { _keyboardSteering = value; }
    bool Dragging() const { return _dragCount > 0; }

    bool TakesDrags() const override { return true; }
    float DragThreshold() const override { return _dragThreshold; }
    void HandlePointerDown(const PointerEvent& event) override { OnPointerDown.Raise(event); }
    void HandlePointerUp(const PointerEvent& event) override { OnPointerUp.Raise(event); }
    void HandleBeginDrag(const PointerEvent& event) override;
    void HandleDrag(const PointerEvent& event) override { OnDrag.Raise(event); }
    void HandleEndDrag(const PointerEvent& event) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool _keyboardSteering = false;
    float _dragThreshold = 0.0f;
    int _dragCount = 0;
};

// A view onto content taller (or wider) than itself: dragging or the wheel moves
// the content, kept so that it never leaves a gap at either end; children are
// clipped to the view. Content shorter than the view sits at its start. Give the
// content (a child) a top pivot and top anchors: local position zero is then the
// start.
class ScrollArea : public PointerTarget {
    WW_COMPONENT(ScrollArea, PointerTarget)
public:
    static void Describe(TypeBuilder<ScrollArea>& type);

    Widget* Content() const { return _content.Get(); }
    void SetContent(Widget* content) { _content.Reset(content); }
    Scrollbar* VerticalScrollbar() const { return _verticalScrollbar.Get(); }
    // Moves the content by units of the view (+y up), kept in range at the next layout.
    void ScrollBy(Vec2 units);
    // 0 at the start (top), 1 at the end, as of the last layout.
    float VerticalPosition() const { return _verticalPosition; }

    bool TakesDrags() const override { return true; }
    bool TakesWheel() const override { return true; }
    float DragThreshold() const override { return _dragThreshold; }
    void HandleDrag(const PointerEvent& event) override;
    void HandleWheel(float notches) override;

private:
    friend class LayoutPass;

    Ref<Widget> _content;
    Ref<Scrollbar> _verticalScrollbar;
    bool _vertical = true;
    bool _horizontal = false;
    float _dragThreshold = 10.0f;
    float _wheelStep = 60.0f;  // units per notch

    float _verticalPosition = 0.0f;
};

// A value from 0 to 1 set by pressing or dragging along its track (the volume
// sliders of the pause menu). Give its object a visible track graphic to catch
// pointers; its fill image (horizontal fill) and handle show the value.
class Slider : public PointerTarget {
    WW_COMPONENT(Slider, PointerTarget)
public:
    static void Describe(TypeBuilder<Slider>& type);

    // Raised when the player moves the value (not by SetValue).
    Event<float> OnValueChanged;

    float Value() const { return _value; }
    // Sets the value (kept in 0..1, on the steps when there are any) and shows it.
    void SetValue(float value);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }

    bool TakesDrags() const override { return true; }
    void HandlePointerDown(const PointerEvent& event) override { MoveTo(event.position); }
    void HandleDrag(const PointerEvent& event) override { MoveTo(event.position); }

    void OnEnable() override { Show(); }

private:
    void MoveTo(Vec2 screenPosition);
    void Show();

    float _value = 1.0f;
    int _steps = 0;  // 0: any value; 20: twentieths
    bool _interactable = true;
    Ref<Image> _fill;
    Ref<Widget> _handle;
};

}  // namespace ww::ui
