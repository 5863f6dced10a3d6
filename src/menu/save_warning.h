#pragma once
// The red banner over every scene that tells the player why the game is not being
// saved (the save manager makes it from the template "SaveWarning" and keeps it
// until a save succeeds). This is its face: the message line.

#include <string>

#include "platform/core/fields.h"
#include "state/save_manager.h"

namespace ww::ui {
class Label;
}

class SaveWarning : public ww::Component, public ISaveWarning {
    WW_COMPONENT(SaveWarning, ww::Component)
public:
    static void Describe(ww::TypeBuilder<SaveWarning>& type);

    void ShowMessage(const std::string& text) override;

private:
    ww::Ref<ww::ui::Label> _message;
};
