/*
 * Runs the offer cycle of the timed bonuses. AdsBonuses::Start prepares the buttons and schedules
 * their first offers; a tap makes a button the current bonus and requests a rewarded video, whose
 * reward sets the bonus's switch in GlobalValues and starts the button's countdown. When the
 * countdown ends, the button reports back, the switch goes off and the next offer is scheduled.
 * _canClick means the button is on offer and _running that its countdown is under way; taps,
 * hiding and clean-up on leaving the scene depend on these two flags.
 */
#include "ads/ads_bonuses.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "ads/analytics.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "state/game_events.h"
#include "state/global_values.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(AdsBonusButton)
WW_DEFINE_COMPONENT(AdsBonuses)

namespace {
// Seconds the "Hide" animation gets before the object is switched off.
constexpr float kHideTime = 0.5f;
}

// ------------------------------------------------------------------ one button

void AdsBonusButton::Describe(ww::TypeBuilder<AdsBonusButton>& type) {
    type.Field("_bonusType", &AdsBonusButton::_bonusType);
}

// Called from AdsBonuses::Start. Taps stay without effect after it until the first ShowButton sets
// _canClick.
void AdsBonusButton::Init(AdsBonuses* adsBonuses) {
    _adsBonuses.Reset(adsBonuses);
    ww::Object& object = GetObject();
    if (ww::ui::Button* button = object.GetComponent<ww::ui::Button>()) {
        _onTap = button->OnClick.Subscribe([this] { OnTap(); });
    }
    _animator.Reset(object.GetComponent<ww::Animator>());
    ww::ui::Image* ring = nullptr;
    // The ring is the image on the first child, so the order of the children matters. Without a
    // child or an image there, ring stays null and the later steps skip it.
    if (!object.Children().empty()) {
        ring = object.Children().front()->GetComponent<ww::ui::Image>();
    }
    _fillImage.Reset(ring);
    // The ring's sprite at this moment is kept as the video look and the button's own sprite as
    // the running look. Both must be read before StartBonus first changes the ring.
    _adsSprite = ring ? ring->Sprite() : std::string();
    const ww::ui::Image* own = object.GetComponent<ww::ui::Image>();
    _nonAdsSprite = own ? own->Sprite() : std::string();
}

// A running bonus is not asked for again: a second video would only restart it.
void AdsBonusButton::OnTap() {
    AdsBonuses* bonuses = _adsBonuses.Get();
    if (!bonuses || !_canClick) {
        return;
    }
    bonuses->OnBtnClick(this);
}

void AdsBonusButton::ShowButton() {
    // A button already on offer is left alone, so one offer is reported to Analytics once, however
    // often this is called.
    if (_canClick) {
        return;
    }
    _canClick = true;
    ww::Object& object = GetObject();
    object.SetActive(true);
    // The last index among the siblings: with four children under the parent it is 3, and without
    // a parent it is 0.
    object.SetSiblingIndex(static_cast<int>(object.Parent() ? object.Parent()->Children().size() : 1) - 1);
    if (ww::ui::Image* ring = _fillImage.Get()) {
        ring->SetSprite(_adsSprite);
        ring->SetFillAmount(1.0f);
    }
    Analytics::AdOffer(GetAdRewardType());
}

AdRewardType AdsBonusButton::GetAdRewardType() const {
    switch (_bonusType) {
        case BonusType::moveSpeedUp:
            return AdRewardType::bonus_speedUp;
        case BonusType::moneyUp:
            return AdRewardType::bonus_moneyX3;
        case BonusType::goldCars:
            return AdRewardType::bonus_goldCars;
    }
    // Each named value has returned above, so only a number outside the enum gets here.
    ww::Log::Error(std::string("No set action ") + ww::EnumName(_bonusType));
    return AdRewardType::other;
}

void AdsBonusButton::StartBonus(float time) {
    // Clearing the flag blocks taps during the countdown and also lets the next ShowButton
    // through, which would otherwise return at once.
    _canClick = false;
    _running = true;
    if (ww::ui::Image* ring = _fillImage.Get()) {
        ring->SetSprite(_nonAdsSprite);
    }
    StartRoutine(Countdown(time));
}

ww::Routine AdsBonusButton::Countdown(float time) {
    float t = 0.0f;
    while (t < 1.0f) {
        // t is the share of the time that has passed. With time 60 and a frame of 0.5 seconds it
        // grows by 1/120, so after 30 seconds t is 0.5 and the ring is half full. The clamp makes
        // the last step land on exactly 1, which empties the ring and ends the loop.
        t = std::clamp(t + ww::Time::DeltaTime() / time, 0.0f, 1.0f);
        if (ww::ui::Image* ring = _fillImage.Get()) {
            ring->SetFillAmount(1.0f - t);
        }
        co_await ww::NextFrame();
    }
    // Cleared before the report, so the button no longer counts as running when its next offer is
    // scheduled.
    _running = false;
    if (AdsBonuses* bonuses = _adsBonuses.Get()) {
        bonuses->OnEndBonus(this);
    }
    StartRoutine(HideButton());
}

ww::Routine AdsBonusButton::HideButton() {
    // The animator is optional; without one the button still goes after the same wait.
    if (ww::Animator* animator = _animator.Get()) {
        animator->Play("Hide");
    }
    co_await ww::WaitSeconds(kHideTime);
    if (!_canClick) {  // offered again meanwhile: it stays
        GetObject().SetActive(false);
    }
}

// ------------------------------------------------------------------ the controller

void AdsBonuses::Describe(ww::TypeBuilder<AdsBonuses>& type) {
    type.Field("_buttons", &AdsBonuses::_buttons);
    type.Field("_panel", &AdsBonuses::_panel);
    type.Field("_panelIcon", &AdsBonuses::_panelIcon);
    type.Field("_panelDescription", &AdsBonuses::_panelDescription);
    type.Field("_adsButton", &AdsBonuses::_adsButton);
    type.Field("_closeButton", &AdsBonuses::_closeButton);
    type.Operation("OnAds_BtnClick", &AdsBonuses::OnAds_BtnClick);
    type.Operation("OnCancel_BtnClick", &AdsBonuses::OnCancel_BtnClick);
}

void AdsBonuses::Start() {
    if (ww::ui::Button* ads = _adsButton.Get()) {
        _onAds = ads->OnClick.Subscribe([this] { OnAds_BtnClick(); });
    }
    if (ww::ui::Button* close = _closeButton.Get()) {
        _onClose = close->OnClick.Subscribe([this] { OnCancel_BtnClick(); });
    }
    for (const ww::Ref<AdsBonusButton>& button : _buttons) {
        if (AdsBonusButton* b = button.Get()) {
            b->Init(this);
        }
    }
    // With the tutorial done the offers are scheduled at once; otherwise they wait for its end
    // event.
    if (SaveManager::Data().CompleteTutorial) {
        OffersStart();
    } else {
        _tutorialEnd = GameEvents::TutorialEnd().Subscribe([this] { OffersStart(); });
    }
}

// Leaving the scene ends the running bonuses here (see the header).
void AdsBonuses::OnDestroy() {
    for (const ww::Ref<AdsBonusButton>& button : _buttons) {
        // The switches live in GlobalValues and outlast this component, so one left on would carry
        // over. A bonus that ran out was already switched off by OnEndBonus, so only running ones
        // are handled.
        if (const AdsBonusButton* b = button.Get(); b && b->Running()) {
            switch (b->GetBonusType()) {
                case BonusType::moveSpeedUp:
                    GlobalValues::SetMoveSpeedBonus(false);
                    break;
                case BonusType::moneyUp:
                    GlobalValues::SetTripleMoneyBonus(false);
                    break;
                case BonusType::goldCars:
                    GlobalValues::SetGoldCarsBonus(false);  // the zones go with the scene
                    break;
            }
        }
    }
}

// The first offers come one after another, a minute apart.
void AdsBonuses::OffersStart() {
    _tutorialEnd.Reset();  // heard once
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        // The factor i + 1 makes the first button wait too: with a delay of 60 seconds, three
        // buttons come at 60, 120 and 180.
        const float delay =
            static_cast<float>(GlobalValues::AdsBonusButtonShowDelay()) * static_cast<float>(i + 1);
        StartRoutine(ShowAfter(_buttons[i], delay));
    }
}

// The wait runs on the controller and not on the button, whose object is switched off in the
// meantime. The reference is looked up again after the wait, as the button may be gone by then.
ww::Routine AdsBonuses::ShowAfter(ww::Ref<AdsBonusButton> button, float seconds) {
    co_await ww::WaitSeconds(seconds);
    if (AdsBonusButton* b = button.Get()) {
        b->ShowButton();
    }
}

void AdsBonuses::OnBtnClick(AdsBonusButton* button) {
    _curBonus.Reset(button);
    OnAds_BtnClick();
}

// With no video ready nothing happens: the button stays on offer.
void AdsBonuses::OnAds_BtnClick() {
    AdsBonusButton* button = _curBonus.Get();
    if (!button) {
        return;
    }
    button->ShowButton();
    // The reward is held by AdsManager until the video closes, and this component may be gone by
    // then, so the action holds a reference it can test instead of a bare this.
    const ww::Ref<AdsBonuses> self(this);
    AdsManager::ShowRewarded(
        [self] {
            // StartBonus reads _curBonus at this point, so the bonus that runs is the one current
            // when the video closes.
            if (AdsBonuses* bonuses = self.Get()) {
                bonuses->StartBonus();
            }
        },
        button->GetAdRewardType());
}

void AdsBonuses::OnCancel_BtnClick() {
    // Changes nothing when the current button is still on offer.
    if (AdsBonusButton* button = _curBonus.Get()) {
        button->ShowButton();
    }
}

void AdsBonuses::StartBonus() {
    AdsBonusButton* button = _curBonus.Get();
    // A bonus already running is not started again, which would put a second countdown on the same
    // button.
    if (!button || button->Running()) {
        return;
    }
    BonusSetActive(button->GetBonusType(), true);
    button->StartBonus(static_cast<float>(GlobalValues::AdsBonusTime()));
}

void AdsBonuses::OnEndBonus(AdsBonusButton* button) {
    // The switch goes off before the wait for the next offer begins, so the bonus does not act
    // during that wait.
    BonusSetActive(button->GetBonusType(), false);
    StartRoutine(ShowAfter(ww::Ref<AdsBonusButton>(button),
                           static_cast<float>(GlobalValues::AdsBonusButtonAfterAdsShowDelay())));
}

std::string AdsBonuses::GetPanelDescription(BonusType type) {
    switch (type) {
        case BonusType::moveSpeedUp:
            return "Time acceleration by 30 seconds";
        case BonusType::moneyUp:
            return "All income brings X3 money";
        case BonusType::goldCars:
            return "VIP cars enter the box";
    }
    ww::Log::Error(std::string("No set action ") + ww::EnumName(type));
    return {};
}

void AdsBonuses::BonusSetActive(BonusType type, bool value) {
    switch (type) {
        case BonusType::moveSpeedUp:
            GlobalValues::SetMoveSpeedBonus(value);
            return;
        case BonusType::moneyUp:
            GlobalValues::SetTripleMoneyBonus(value);
            return;
        case BonusType::goldCars:
            // The flag is set before the queues are replaced, so the new cars are spawned under
            // the new value. This happens for true and false alike, so the waiting cars change
            // both when the bonus starts and when it ends.
            GlobalValues::SetGoldCarsBonus(value);
            RemoveAllQueuesAndSpawnCar();
            return;
    }
    ww::Log::Error(std::string("No set action ") + ww::EnumName(type));
}

// The waiting cars give way to new ones, which come in the new look.
void AdsBonuses::RemoveAllQueuesAndSpawnCar() {
    ww::World* world = ww::World::Current();
    if (!world) {
        return;
    }
    for (IBonusCarFlow* zone : world->FindAll<IBonusCarFlow>()) {
        zone->RemoveQueueAndSpawnCar();
    }
}
