#pragma once
// The suitcase reward panel: take the suitcase's money, or ten times as much
// after a rewarded video.

#include "platform/core/event.h"
#include "platform/core/fields.h"

namespace ww::ui {
class Button;
class Label;
}  // namespace ww::ui

class SuitcasePanel : public ww::Component {
    WW_COMPONENT(SuitcasePanel, ww::Component)
public:
    static void Describe(ww::TypeBuilder<SuitcasePanel>& type);

    // Shows the panel for a suitcase; a second suitcase replaces the first.
    void Show(int money);
    // The video's reward: ten times the suitcase.
    void AddRewardMoney();
    void OnAds_BtnClick();
    void OnCancel_BtnClick();

    int Money() const { return _addMoney; }
    // The designer's elements, for panels built in code.
    void SetElements(ww::ui::Label* moneyText, ww::ui::Label* adsMoneyText, ww::ui::Button* adsButton,
                     ww::ui::Button* cancelButton);

    void Start() override;

private:
    void Hide();

    ww::Ref<ww::ui::Label> _moneyText;
    ww::Ref<ww::ui::Label> _adsMoneyText;
    ww::Ref<ww::ui::Button> _adsButton;
    ww::Ref<ww::ui::Button> _cancelButton;
    int _addMoney = 0;
    ww::Subscription _onAds;
    ww::Subscription _onCancel;
};
