/*
 * Offers a suitcase's money plain or multiplied. Show stores the amount, writes both figures and
 * switches the object on; cancel pays the stored amount, and the video button pays the multiple
 * once the reward is granted. Both ways hide the panel and go through Monies::Earn under the same
 * source.
 */
#include "payments/suitcase_panel.h"

#include <string>

#include "ads/ads_manager.h"
#include "ads/analytics.h"
#include "ads/reward_texts.h"
#include "platform/core/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "state/monies.h"

WW_DEFINE_COMPONENT(SuitcasePanel)

namespace {
constexpr int kRewardFactor = kSuitcaseVideoFactor;  // the card says so too
}

void SuitcasePanel::Describe(ww::TypeBuilder<SuitcasePanel>& type) {
    type.Field("_moneyText", &SuitcasePanel::_moneyText);
    type.Field("_adsMoneyText", &SuitcasePanel::_adsMoneyText);
    type.Field("_adsButton", &SuitcasePanel::_adsButton);
    type.Field("_cancelButton", &SuitcasePanel::_cancelButton);
    type.Operation("AddRewardMoney", &SuitcasePanel::AddRewardMoney);
}

// Must run before Start, which subscribes to whatever buttons are set at that moment and does not
// look again.
void SuitcasePanel::SetElements(ww::ui::Label* moneyText, ww::ui::Label* adsMoneyText,
                                ww::ui::Button* adsButton, ww::ui::Button* cancelButton) {
    _moneyText.Reset(moneyText);
    _adsMoneyText.Reset(adsMoneyText);
    _adsButton.Reset(adsButton);
    _cancelButton.Reset(cancelButton);
}

void SuitcasePanel::Start() {
    if (ww::ui::Button* ads = _adsButton.Get()) {
        _onAds = ads->OnClick.Subscribe([this] { OnAds_BtnClick(); });
    }
    if (ww::ui::Button* cancel = _cancelButton.Get()) {
        _onCancel = cancel->OnClick.Subscribe([this] { OnCancel_BtnClick(); });
    }
}

void SuitcasePanel::Show(int money) {
    _addMoney = money;
    if (ww::ui::Label* text = _moneyText.Get()) {
        text->SetText(std::to_string(money));
    }
    if (ww::ui::Label* text = _adsMoneyText.Get()) {
        // A suitcase of 50 reads 50 here and 500 on the video's label, the same product that
        // AddRewardMoney pays.
        text->SetText(std::to_string(money * kRewardFactor));
    }
    GetObject().SetActive(true);
    Analytics::AdOffer(AdRewardType::multiply);
}

// A video that grants nothing leaves the panel open; cancel still pays the plain amount.
void SuitcasePanel::OnAds_BtnClick() {
    // Held as a Ref because the reward arrives later; if the panel no longer exists by then, the
    // callback does nothing.
    const ww::Ref<SuitcasePanel> panel(this);
    AdsManager::ShowRewarded(
        [panel] {
            if (SuitcasePanel* shown = panel.Get()) {
                shown->AddRewardMoney();
            }
        },
        AdRewardType::multiply);
}

void SuitcasePanel::AddRewardMoney() {
    Hide();
    Monies::Earn(MoneySource::suitcase, _addMoney * kRewardFactor);
}

void SuitcasePanel::OnCancel_BtnClick() {
    Hide();
    Monies::Earn(MoneySource::suitcase, _addMoney);
}

void SuitcasePanel::Hide() {
    // Only switches the object off. _addMoney keeps its value, which is why both payers can read
    // it after hiding.
    GetObject().SetActive(false);
}
