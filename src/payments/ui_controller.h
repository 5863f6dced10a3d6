#pragma once
// The HUD of a garage scene: the balance, the drop-items button, the joystick
// reset, the suitcase panel and the fade-in when the scene opens.

#include "platform/core/fields.h"
#include "platform/core/routine.h"
#include "state/game_links.h"

class SuitcasePanel;

namespace ww::ui {
class Image;
class Label;
class Widget;
}  // namespace ww::ui

// The HUD's drag area as the HUD sees it: the joystick (people, the floor above)
// implements it, and the HUD can cancel the drag in progress.
class HudJoystick : public ww::Component {
    WW_COMPONENT(HudJoystick, ww::Component)
public:
    // The finger still down moves nothing until it is lifted and a new drag begins.
    virtual void ResetJoystick() = 0;
};

class UIController : public ww::Component, public IHud {
    WW_COMPONENT(UIController, ww::Component)
public:
    static void Describe(ww::TypeBuilder<UIController>& type);

    // The HUD of the latest scene; none once it is gone.
    static UIController* Instance() { return _instance; }

    // The balance in plain digits; it swells for a moment when it went up.
    void UpdateMoney() override;
    // From the second tutorial stage on, the button shows exactly while the player carries items.
    void DropItemsButtonSetActive(bool value) override;
    // Cancels the drag in progress (opening the office stops the player).
    void ResetJoystick();
    void ShowSuitcasePanel(int money);
    void OnDropItems_BtnClick();

    SuitcasePanel* GetSuitcasePanel() const { return _suitcasePanel.Get(); }
    // The designer's elements, for HUDs built in code.
    void SetElements(HudJoystick* joystick, ww::ui::Label* moneyText, ww::ui::Image* fadeImage,
                     ww::Object* dropItemsButton, SuitcasePanel* suitcasePanel);
    ww::ui::Label* MoneyText() const { return _moneyText.Get(); }
    // The wallet's panel (the balance's frame), for HUD lines that must stay clear of it.
    const ww::ui::Widget* WalletPanel() const;

    void SetUp() override;
    void Start() override;
    void OnDestroy() override;

private:
    ww::Routine PulseMoney();

    ww::Ref<HudJoystick> _joystick;
    ww::Ref<ww::ui::Label> _moneyText;
    ww::Ref<ww::ui::Image> _fadeImage;
    ww::Ref<ww::Object> _dropItemsButton;
    ww::Ref<SuitcasePanel> _suitcasePanel;

    int _shownMoney = 0;
    bool _shown = false;
    ww::RoutineHandle _pulse;

    static inline UIController* _instance = nullptr;
};
