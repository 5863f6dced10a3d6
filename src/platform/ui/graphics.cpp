/*
 * Turns the visible HUD components into draw commands. Each Draw asks its DrawContext for a
 * command that already carries position, tint, rotation and clip, adds its own details and appends
 * it to the list. Rects stay in bottom-left pixels throughout and are flipped to the list's
 * top-left origin only when written into a command. Image also keeps the state of an alpha fade:
 * FadeAlpha starts it and registers with the UiSystem, and AdvanceFade carries it forward by the
 * time passed.
 */
#include "platform/ui/graphics.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace ww::ui {

namespace {

// Bottom-left pixels to the draw list's top-left ones.
void ToTopLeft(const ScreenRect& rect, float screenHeight, glm::vec2& min, glm::vec2& max) {
    // The upper edge becomes the smaller y: on a screen 1080 high, y from 100 to 300 turns into
    // 780 to 980, so min stays above max.
    min = glm::vec2(rect.min.x, screenHeight - rect.max.y);
    max = glm::vec2(rect.max.x, screenHeight - rect.min.y);
}

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    ScreenRect out{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    // Rects that do not overlap would come out inverted: 0..10 and 20..30 give min 20 and max 10.
    // Raising max to min makes that an empty rect instead.
    out.max = glm::max(out.max, out.min);
    return out;
}

}  // namespace

DrawCommand DrawContext::Command(DrawKind kind, const Color& color) const {
    return CommandFor(rect, kind, color);
}

// Takes the rect separately so that a component can draw a part of itself, as Scrollbar does with
// its handle, under the same tint, rotation and clip. The outline colour is not tinted here;
// callers that use one multiply it themselves.
DrawCommand DrawContext::CommandFor(const ScreenRect& part, DrawKind kind, const Color& color) const {
    DrawCommand command;
    command.kind = kind;
    ToTopLeft(part, screenHeight, command.min, command.max);
    command.color = color * tint;
    command.rotation = rotation;
    command.clip = clip;
    if (clip) {
        ToTopLeft(clipRect, screenHeight, command.clipMin, command.clipMax);
    }
    return command;
}

// ---------------------------------------------------------------- Graphic

void Graphic::Describe(TypeBuilder<Graphic>& type) {
    type.Field("_color", &Graphic::_color);
    type.Field("_raycastTarget", &Graphic::_raycastTarget);
}

void Graphic::Draw(const DrawContext& /*context*/, DrawList& /*out*/) const {}

WW_REGISTER_COMPONENT(Graphic)

// ---------------------------------------------------------------- Panel

void Panel::Describe(TypeBuilder<Panel>& type) {
    type.Field("_cornerRadius", &Panel::_cornerRadius);
    type.Field("_outlineWidth", &Panel::_outlineWidth);
    type.Field("_outlineColor", &Panel::_outlineColor);
}

Panel::Panel() {
    // The field belongs to Graphic, so a default that differs from the base's is assigned in the
    // constructor.
    _color = Color(0.12f, 0.14f, 0.2f, 0.9f);
}

void Panel::Draw(const DrawContext& context, DrawList& out) const {
    DrawCommand command = context.Command(DrawKind::rect, _color);
    command.cornerRadius = context.Pixels(_cornerRadius);
    command.outlineWidth = context.Pixels(_outlineWidth);
    // Tinted like the fill, so that a shaded or faded panel does not keep a bright outline.
    command.outlineColor = _outlineColor * context.tint;
    out.push_back(std::move(command));
}

WW_REGISTER_COMPONENT(Panel)

// ---------------------------------------------------------------- Image

void Image::Describe(TypeBuilder<Image>& type) {
    type.Field("_sprite", &Image::_sprite);
    type.Field("_cornerRadius", &Image::_cornerRadius);
    type.Field("_fillMethod", &Image::_fillMethod);
    type.Field("_fillAmount", &Image::_fillAmount);
    type.Field("_ringThickness", &Image::_ringThickness);
    type.Operation("SetSprite", &Image::SetSprite);
    type.Operation("SetFillAmount", &Image::SetFillAmount);
    type.Operation("SetAlpha", &Image::SetAlpha);
}

void Image::SetFillAmount(float amount) {
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// Starts from the current alpha, so a fade begun during another goes on without a jump. The
// earlier fade's callback is replaced and does not run. With zero or negative seconds the target
// is set and onDone runs before this returns, without registering with the UiSystem.
void Image::FadeAlpha(float target, float seconds, std::function<void()> onDone) {
    _fadeFrom = _color.w;
    _fadeTo = target;
    _fadeSeconds = seconds;
    _fadeElapsed = 0.0;
    _fadeDone = std::move(onDone);
    _fading = true;
    if (seconds <= 0.0f) {
        AdvanceFade(0.0f);
        return;
    }
    GetWorld().System<UiSystem>().AddFade(this);
}

bool Image::AdvanceFade(float deltaTime) {
    if (!_fading) {
        return false;
    }
    _fadeElapsed += deltaTime;
    // A hair of tolerance: ten frames of 0.1 s must arrive at 1 s.
    const bool arrived = _fadeSeconds <= 0.0 || _fadeElapsed >= _fadeSeconds - 1e-6;
    const float t = arrived ? 1.0f : static_cast<float>(_fadeElapsed / _fadeSeconds);
    _color.w = _fadeFrom + (_fadeTo - _fadeFrom) * t;
    if (!arrived) {
        return true;
    }
    // The flag and the callback are reset before the call because the callback may itself call
    // FadeAlpha and write these fields anew; resetting them afterwards would wipe what it stored.
    // A moved-from std::function has an unspecified content, hence the explicit null.
    _fading = false;
    if (auto done = std::move(_fadeDone)) {
        _fadeDone = nullptr;
        done();
    }
    return false;
}

void Image::Draw(const DrawContext& context, DrawList& out) const {
    const Color color = _color;
    // Radial comes first because it handles a sprite itself; a sprite with any other method, or a
    // straight fill, goes to DrawCut, and what remains is a plain rounded rect.
    if (_fillMethod == FillMethod::radial) {
        DrawRadial(context, color, out);
        return;
    }
    if (_fillMethod != FillMethod::none || !_sprite.empty()) {
        DrawCut(context, color, out);
        return;
    }
    DrawCommand command = context.Command(DrawKind::rect, color);
    command.cornerRadius = context.Pixels(_cornerRadius);
    out.push_back(std::move(command));
}

void Image::DrawRadial(const DrawContext& context, const Color& color, DrawList& out) const {
    DrawCommand command = context.Command(DrawKind::radialFill, color);
    command.fill = _fillAmount;
    command.ringThickness = context.Pixels(_ringThickness);
    command.text = _sprite;
    out.push_back(std::move(command));
}

// A sprite or a horizontally or vertically filled rect: rects carry the horizontal
// fill themselves; everything else is clipped to the filled part.
void Image::DrawCut(const DrawContext& context, const Color& color, DrawList& out) const {
    const DrawKind kind = _sprite.empty() ? DrawKind::rect : DrawKind::icon;
    DrawCommand command = context.Command(kind, color);
    command.cornerRadius = context.Pixels(_cornerRadius);
    command.text = _sprite;
    if (_fillMethod == FillMethod::horizontal && kind == DrawKind::rect) {
        command.fill = _fillAmount;
    } else if (_fillMethod == FillMethod::horizontal || _fillMethod == FillMethod::vertical) {
        // The command keeps the full rect and only the clip shrinks, so an icon is cut rather than
        // squeezed: one from x = 100 to 300 at 0.25 shows 100 to 150. A vertical fill grows from
        // the bottom, since y still points up here.
        ScreenRect filled = context.rect;
        if (_fillMethod == FillMethod::horizontal) {
            filled.max.x = filled.min.x + filled.Size().x * _fillAmount;
        } else {
            filled.max.y = filled.min.y + filled.Size().y * _fillAmount;
        }
        // This replaces the clip that Command set, so it has to include the context's own;
        // otherwise a partly filled image could show outside its scroll area.
        const ScreenRect cut = context.clip ? Intersect(context.clipRect, filled) : filled;
        command.clip = true;
        ToTopLeft(cut, context.screenHeight, command.clipMin, command.clipMax);
    }
    out.push_back(std::move(command));
}

WW_REGISTER_COMPONENT(Image)

// ---------------------------------------------------------------- Label

void Label::Describe(TypeBuilder<Label>& type) {
    type.Field("_text", &Label::_text);
    type.Field("_fontSize", &Label::_fontSize);
    type.Field("_align", &Label::_align);
    type.Field("_outlineWidth", &Label::_outlineWidth);
    type.Field("_outlineColor", &Label::_outlineColor);
    type.Operation("SetText", &Label::SetText);
}

Label::Label() {
    _raycastTarget = false;  // text on a button must not take the button's press
}

void Label::Draw(const DrawContext& context, DrawList& out) const {
    if (_text.empty()) {
        return;
    }
    DrawCommand command = context.Command(DrawKind::text, _color);
    command.text = _text;
    command.fontSize = context.Pixels(_fontSize);
    command.outlineWidth = context.Pixels(_outlineWidth);
    command.outlineColor = _outlineColor * context.tint;
    // Any alignment other than left or right falls to centre.
    command.align = _align == TextAlign::left ? -1 : _align == TextAlign::right ? 1 : 0;
    out.push_back(std::move(command));
}

WW_REGISTER_COMPONENT(Label)

// ---------------------------------------------------------------- Scrollbar

void Scrollbar::Describe(TypeBuilder<Scrollbar>& type) {
    type.Field("_value", &Scrollbar::_value);
    // The described name differs from the member's, so renaming _handleSize must leave this string
    // alone if the described name is to stay the same.
    type.Field("_size", &Scrollbar::_handleSize);
    type.Field("_direction", &Scrollbar::_direction);
    type.Field("_handleColor", &Scrollbar::_handleColor);
    type.Field("_cornerRadius", &Scrollbar::_cornerRadius);
    type.Operation("SetValue", &Scrollbar::SetValue);
    type.Operation("SetSize", &Scrollbar::SetSize);
}

Scrollbar::Scrollbar() {
    _color = Color(0.0f, 0.0f, 0.0f, 0.45f);
}

void Scrollbar::SetValue(float value) {
    // Within 0..1 the handle cannot leave the track in HandleRect.
    _value = std::clamp(value, 0.0f, 1.0f);
}

void Scrollbar::SetSize(float size) {
    _handleSize = std::clamp(size, 0.0f, 1.0f);
}

// The value is spread over the free travel, not the whole track. On a track 200 long with size
// 0.25 the handle is 50 long and has 150 to travel, so value 0.5 puts it 75 from its start. Across
// the bar it keeps the track's full thickness, and at size 1 the value has no effect.
ScreenRect Scrollbar::HandleRect(const ScreenRect& track) const {
    const Vec2 size = track.Size();
    ScreenRect handle = track;
    switch (_direction) {
        case BarDirection::leftToRight: {
            const float length = size.x * _handleSize;
            handle.min.x = track.min.x + (size.x - length) * _value;
            handle.max.x = handle.min.x + length;
            break;
        }
        case BarDirection::bottomToTop: {
            const float length = size.y * _handleSize;
            handle.min.y = track.min.y + (size.y - length) * _value;
            handle.max.y = handle.min.y + length;
            break;
        }
        case BarDirection::topToBottom: {
            const float length = size.y * _handleSize;
            // Measured down from the top edge, as y points up: value 0 touches the top, matching
            // ScrollArea's position of 0 at the start.
            handle.max.y = track.max.y - (size.y - length) * _value;
            handle.min.y = handle.max.y - length;
            break;
        }
    }
    return handle;
}

void Scrollbar::Draw(const DrawContext& context, DrawList& out) const {
    const float radius = context.Pixels(_cornerRadius);
    DrawCommand track = context.Command(DrawKind::rect, _color);
    track.cornerRadius = radius;
    out.push_back(std::move(track));
    // A handle of no length adds no command, leaving just the track.
    if (_handleSize <= 0.0f) {
        return;
    }
    DrawCommand handle = context.CommandFor(HandleRect(context.rect), DrawKind::rect, _handleColor);
    handle.cornerRadius = radius;
    out.push_back(std::move(handle));
}

WW_REGISTER_COMPONENT(Scrollbar)

}  // namespace ww::ui
