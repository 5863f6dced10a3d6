/*
 * Puts the text it is given on the banner's label, and does nothing when no label is linked.
 */
#include "menu/save_warning.h"

#include "platform/ui/graphics.h"

WW_DEFINE_COMPONENT(SaveWarning)

void SaveWarning::Describe(ww::TypeBuilder<SaveWarning>& type) {
    type.Field("_message", &SaveWarning::_message);
}

void SaveWarning::ShowMessage(const std::string& text) {
    if (ww::ui::Label* message = _message.Get()) {
        message->SetText(text);
    }
}
