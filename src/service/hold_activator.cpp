/*
 * Passes a station's state on to the ring's images and label, fetching each part at the time of
 * the call, so an unset part is skipped while the others still update.
 */
#include "service/hold_activator.h"

#include "platform/ui/graphics.h"

WW_DEFINE_COMPONENT(HoldActivator)

void HoldActivator::Describe(ww::TypeBuilder<HoldActivator>& type) {
    type.Field("_bgImage", &HoldActivator::_bgImage);
    type.Field("_fillImage", &HoldActivator::_fillImage);
    type.Field("_text", &HoldActivator::_text);
}

void HoldActivator::SetParts(ww::ui::Image* background, ww::ui::Image* fill, ww::ui::Label* text) {
    _bgImage.Reset(background);
    _fillImage.Reset(fill);
    _text.Reset(text);
}

void HoldActivator::SetActive(bool value) {
    GetObject().SetActive(value);
}

// The value is passed on unclamped; a tool box can send slightly more than 1 when its timer ends
// below 0.
void HoldActivator::UpdateFill(float value) {
    if (ww::ui::Image* fill = _fillImage.Get()) {
        fill->SetFillAmount(value);
    }
}

void HoldActivator::UpdateText(const std::string& text) {
    if (ww::ui::Label* label = _text.Get()) {
        label->SetText(text);
    }
}

void HoldActivator::SetAviable(bool value) {
    if (ww::ui::Image* background = _bgImage.Get()) {
        background->SetColor(value ? AviableColor() : NotAviableColor());
    }
}
