#pragma once
// The ring shown at a station while the player stands at it: a background, a
// radial fill and a text, on a world canvas. Tool boxes and passive boxes use it.

#include <string>

#include "platform/core/fields.h"

namespace ww::ui {
class Image;
class Label;
}  // namespace ww::ui

class HoldActivator : public ww::Component {
    WW_COMPONENT(HoldActivator, ww::Component)
public:
    static void Describe(ww::TypeBuilder<HoldActivator>& type);

    // Shows or hides the ring's object.
    void SetActive(bool value);
    void UpdateFill(float value);
    void UpdateText(const std::string& text);
    // Grey while the station can give, red when it cannot.
    void SetAviable(bool value);

    // Half-transparent grey (128, 128, 128, 128) and red (255, 0, 0, 128).
    static ww::Color AviableColor() { return ww::Color(128.0f, 128.0f, 128.0f, 128.0f) / 255.0f; }
    static ww::Color NotAviableColor() { return ww::Color(255.0f, 0.0f, 0.0f, 128.0f) / 255.0f; }

    // Editor-set parts, for scenes built in code.
    void SetParts(ww::ui::Image* background, ww::ui::Image* fill, ww::ui::Label* text);
    ww::ui::Image* Background() const { return _bgImage.Get(); }
    ww::ui::Image* Fill() const { return _fillImage.Get(); }
    ww::ui::Label* Text() const { return _text.Get(); }

private:
    ww::Ref<ww::ui::Image> _bgImage;
    ww::Ref<ww::ui::Image> _fillImage;
    ww::Ref<ww::ui::Label> _text;
};
