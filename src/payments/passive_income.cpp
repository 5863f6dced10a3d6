/*
 * Measures the time between leaving the first garage and coming back, and offers money for it.
 * OnDestroy stamps the departure in a static, which outlives the component, and the Start of the
 * next controller in that scene turns the gap into _addMoney and calls Show. The two buttons then
 * lead to Claim, which pays and closes the panel. The clock is the time since start, so the stamp
 * has meaning within one launch only.
 */
#include "payments/passive_income.h"

#include <cmath>
#include <string>

#include "ads/ads_manager.h"
#include "ads/analytics.h"
#include "ads/reward_texts.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "state/global_values.h"
#include "state/monies.h"

WW_DEFINE_COMPONENT(PassiveIncome)

namespace {
constexpr const char* kFirstBuilding = "Building1";
}

void PassiveIncome::Describe(ww::TypeBuilder<PassiveIncome>& type) {
    type.Field("_panel", &PassiveIncome::_panel);
    type.Field("_moneyText", &PassiveIncome::_moneyText);
    type.Field("_claimBtn", &PassiveIncome::_claimBtn);
    type.Field("_adClaimBtn", &PassiveIncome::_adClaimBtn);
    type.Field("_active", &PassiveIncome::_active);
    type.Operation("OnClaim_BtnClick", &PassiveIncome::OnClaim_BtnClick);
    type.Operation("OnAdClaim_BtnClick", &PassiveIncome::OnAdClaim_BtnClick);
}

void PassiveIncome::ResetForLaunch() {
    _init = false;
    _addMoney = 0;
    _leftBuildingTime1 = 0.0;
}

// The first controller to start in a launch, wherever it is, takes the reference
// time: the first visit of the first garage pays nothing.
void PassiveIncome::Start() {
    // Stands before the _active test, so a controller that is switched off still sets the
    // reference time, though it neither pays nor stamps a departure.
    if (!_init) {
        _init = true;
        _leftBuildingTime1 = ww::Time::TimeSinceStart();
    }
    if (!_active) {
        return;
    }
    const std::string& scene = GetWorld().ActiveSceneName();
    if (scene != kFirstBuilding) {
        ww::Log::Error("Not set action for scene " + scene);
        return;
    }
    // Part seconds are dropped before multiplying: leaving at 100.0 and returning at 130.7 counts
    // 30 seconds, which at a rate of 2 offers 60. Less than one second away gives 0 and no panel.
    const double away = std::floor(ww::Time::TimeSinceStart() - _leftBuildingTime1);
    const int income = static_cast<int>(away) * GlobalValues::Buidling1PassiveIncome();
    if (income > 0) {
        _addMoney = income;
        Show();
    }
}

// The scene is being left: the time away starts now.
void PassiveIncome::OnDestroy() {
    if (!_active) {
        return;
    }
    const std::string& scene = GetWorld().ActiveSceneName();
    // Depends on the active scene still being the one that is left; under any other name the old
    // stamp stays.
    if (scene == kFirstBuilding) {
        _leftBuildingTime1 = ww::Time::TimeSinceStart();
    } else {
        ww::Log::Error("Not set action for scene " + scene);
    }
}

void PassiveIncome::Show() {
    if (ww::Object* panel = _panel.Get()) {
        panel->SetActive(true);
    }
    if (ww::ui::Label* text = _moneyText.Get()) {
        text->SetText(std::to_string(_addMoney));
    }
    if (ww::ui::Button* claim = _claimBtn.Get()) {
        // Subscribed here and not in Start, so the buttons answer only once there is an amount to
        // claim.
        _onClaim = claim->OnClick.Subscribe([this] { OnClaim_BtnClick(); });
    }
    if (ww::ui::Button* adClaim = _adClaimBtn.Get()) {
        _onAdClaim = adClaim->OnClick.Subscribe([this] { OnAdClaim_BtnClick(); });
    }
    Analytics::AdOffer(AdRewardType::passive_income);
}

void PassiveIncome::OnClaim_BtnClick() {
    Claim(1);
}

void PassiveIncome::OnAdClaim_BtnClick() {
    // The Ref covers a scene left during the video: with the component gone, nothing is paid.
    const ww::Ref<PassiveIncome> self(this);
    AdsManager::ShowRewarded(
        [self] {
            if (PassiveIncome* income = self.Get()) {
                income->Claim(kTimeAwayVideoFactor);
            }
        },
        AdRewardType::passive_income);
}

// The panel goes as the money comes, so it is paid once.
void PassiveIncome::Claim(int multiple) {
    ww::Object* panel = _panel.Get();
    // A panel already switched off means the money was taken, so a video reward arriving after a
    // plain claim adds nothing.
    if (panel && !panel->ActiveSelf()) {
        return;
    }
    Monies::Earn(MoneySource::timeAway, _addMoney * multiple);
    if (panel) {
        panel->SetActive(false);
    }
}
