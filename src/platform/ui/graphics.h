#pragma once
// What the HUD draws: panels, images, labels and scrollbars. Each fills the rect
// its object's Widget was laid out to (or its parent's, when the object has no
// Widget). A graphic with a visible colour catches pointers unless its
// _raycastTarget is off, so a panel shields what lies beneath it.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/ui_system.h"

namespace ww::ui {

// Where and how a graphic is drawn this frame (worked out by the layout).
struct DrawContext {
    ScreenRect rect;        // bottom-left pixels, before the turn
    Vec2 pixelScale{1.0f};  // pixels per unit
    float rotation = 0.0f;  // degrees, counter-clockwise
    Color tint{1.0f};       // a pressed or disabled button's shade
    bool clip = false;
    ScreenRect clipRect;
    float screenHeight = 0.0f;

    // A command over the rect (turned and clipped), in the draw list's top-left pixels.
    DrawCommand Command(DrawKind kind, const Color& color) const;
    DrawCommand CommandFor(const ScreenRect& part, DrawKind kind, const Color& color) const;
    float Pixels(float units) const { return units * pixelScale.y; }
};

class Graphic : public Component {
    WW_COMPONENT(Graphic, Component)
public:
    static void Describe(TypeBuilder<Graphic>& type);

    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float Alpha() const { return _color.w; }
    void SetAlpha(float alpha) { _color.w = alpha; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }
    // Catches pointers: a raycast target that can be seen.
    bool CatchesPointer() const { return _raycastTarget && _color.w > 0.001f; }

    virtual void Draw(const DrawContext& context, DrawList& out) const;

protected:
    Color _color{1.0f};
    bool _raycastTarget = true;
};

// A rounded rect background.
class Panel : public Graphic {
    WW_COMPONENT(Panel, Graphic)
public:
    static void Describe(TypeBuilder<Panel>& type);
    Panel();

    float CornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float units) { _cornerRadius = units; }
    void SetOutline(float width, const Color& color) {
        _outlineWidth = width;
        _outlineColor = color;
    }
    void Draw(const DrawContext& context, DrawList& out) const override;

private:
    float _cornerRadius = 24.0f;
    float _outlineWidth = 0.0f;
    Color _outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
};

enum class FillMethod { none, horizontal, vertical, radial };

// A sprite: one of the built-in icons by name, or, with no name, a (rounded)
// rect of its colour. The fill amount cuts it: from the left (horizontal), from
// the bottom (vertical), or clockwise from 12 o'clock (radial: a disc, or a ring
// of _ringThickness units).
class Image : public Graphic {
    WW_COMPONENT(Image, Graphic)
public:
    static void Describe(TypeBuilder<Image>& type);

    const std::string& Sprite() const { return _sprite; }
    void SetSprite(const std::string& sprite) { _sprite = sprite; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    float RingThickness() const { return _ringThickness; }
    void SetRingThickness(float units) { _ringThickness = units; }

    // Fades the alpha from its present value to the target over seconds of scaled
    // game time (advanced by the UI service each frame); onDone runs when it
    // arrives. A new fade replaces one in progress; 0 seconds sets it at once.
    void FadeAlpha(float target, float seconds, std::function<void()> onDone = {});
    void StopFade() { _fading = false; }
    bool Fading() const { return _fading; }

    void Draw(const DrawContext& context, DrawList& out) const override;

private:
    friend class UiSystem;
    // Moves the fade on; false once it has arrived (or was stopped).
    bool AdvanceFade(float deltaTime);
    void DrawRadial(const DrawContext& context, const Color& color, DrawList& out) const;
    void DrawCut(const DrawContext& context, const Color& color, DrawList& out) const;

    std::string _sprite;
    float _cornerRadius = 0.0f;
    FillMethod _fillMethod = FillMethod::none;
    float _fillAmount = 1.0f;
    float _ringThickness = 0.0f;

    bool _fading = false;
    float _fadeFrom = 0.0f;
    float _fadeTo = 0.0f;
    double _fadeSeconds = 0.0;
    double _fadeElapsed = 0.0;
    std::function<void()> _fadeDone;
};

enum class TextAlign { left, center, right };

// One line of text in the HUD font. Numbers read best outlined: give their labels
// an outline width.
class Label : public Graphic {
    WW_COMPONENT(Label, Graphic)
public:
    static void Describe(TypeBuilder<Label>& type);
    Label();

    const std::string& Text() const { return _text; }
    void SetText(const std::string& text) { _text = text; }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float units) { _fontSize = units; }
    TextAlign Align() const { return _align; }
    void SetAlign(TextAlign align) { _align = align; }
    float OutlineWidth() const { return _outlineWidth; }
    void SetOutline(float width, const Color& color) {
        _outlineWidth = width;
        _outlineColor = color;
    }

    void Draw(const DrawContext& context, DrawList& out) const override;

private:
    std::string _text;
    float _fontSize = 40.0f;
    TextAlign _align = TextAlign::center;
    float _outlineWidth = 0.0f;
    Color _outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
};

enum class BarDirection { leftToRight, bottomToTop, topToBottom };

// A track with a handle: the handle covers `size` (0..1) of the track and sits at
// `value` (0..1) of the free length. A loading bar is a scrollbar whose size shows
// the progress.
class Scrollbar : public Graphic {
    WW_COMPONENT(Scrollbar, Graphic)
public:
    static void Describe(TypeBuilder<Scrollbar>& type);
    Scrollbar();

    float Value() const { return _value; }
    void SetValue(float value);
    float HandleSize() const { return _handleSize; }
    void SetSize(float size);
    // The handle's rect for a track rect (bottom-left pixels).
    ScreenRect HandleRect(const ScreenRect& track) const;

    void Draw(const DrawContext& context, DrawList& out) const override;

private:
    float _value = 0.0f;
    float _handleSize = 0.2f;
    BarDirection _direction = BarDirection::leftToRight;
    Color _handleColor{1.0f, 0.8f, 0.2f, 1.0f};
    float _cornerRadius = 12.0f;
};

}  // namespace ww::ui

template <>
struct ww::EnumNames<ww::ui::FillMethod> {
    static constexpr std::pair<ww::ui::FillMethod, const char*> entries[] = {
        {ww::ui::FillMethod::none, "none"},
        {ww::ui::FillMethod::horizontal, "horizontal"},
        {ww::ui::FillMethod::vertical, "vertical"},
        {ww::ui::FillMethod::radial, "radial"},
    };
};

template <>
struct ww::EnumNames<ww::ui::TextAlign> {
    static constexpr std::pair<ww::ui::TextAlign, const char*> entries[] = {
        {ww::ui::TextAlign::left, "left"},
        {ww::ui::TextAlign::center, "center"},
        {ww::ui::TextAlign::right, "right"},
    };
};

template <>
struct ww::EnumNames<ww::ui::BarDirection> {
    static constexpr std::pair<ww::ui::BarDirection, const char*> entries[] = {
        {ww::ui::BarDirection::leftToRight, "leftToRight"},
        {ww::ui::BarDirection::bottomToTop, "bottomToTop"},
        {ww::ui::BarDirection::topToBottom, "topToBottom"},
    };
};
