#include "progression/unlock_zone.h"

#include <algorithm>
#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/ui/graphics.h"
#include "progression/upgrading.h"
#include "state/global_values.h"
#include "state/monies.h"

WW_DEFINE_COMPONENT(UnlockZone)

namespace {

// The slowest drain: a small wallet still goes at this rate.
constexpr float kMinMissMoneyPerSecond = 10.0f;
}  // namespace

void UnlockZone::Describe(ww::TypeBuilder<UnlockZone>& type) {
    type.Field("_priceText", &UnlockZone::_priceText);
    type.Field("_unlockId", &UnlockZone::_unlockId);
    type.Field("_unlock", &UnlockZone::_unlock);
    type.Field("_active", &UnlockZone::_active);
    type.Field("_hold", &UnlockZone::_hold);
    type.Field("_currentHoldTimer", &UnlockZone::_currentHoldTimer);
    type.Field("_missMoneyPerSecond", &UnlockZone::_missMoneyPerSecond);
    type.Operation("ShowWithCheckUnlock", &UnlockZone::ShowWithCheckUnlock);
    type.Operation("Unlock", &UnlockZone::Unlock);
}

void UnlockZone::SetPriceText(ww::ui::Label* label) {
    _priceText.Reset(label);
}

// The spot only ticks while the player stands on it.
void UnlockZone::SetUp() {
    SetEnabled(_active);
}

// ------------------------------------------------------------------ standing on the spot

void UnlockZone::Activate() {
    _active = true;
    _currentHoldTimer = GlobalValues::UnlockZoneHoldTime();
    SetEnabled(true);
}

void UnlockZone::Deactivate() {
    _active = false;
    _hold = false;
    SetEnabled(false);
}

void UnlockZone::StopHold() {
    Deactivate();
}

void UnlockZone::Tick() {
    if (!_active) {
        return;
    }
    if (_hold) {
        Drain();
        return;
    }
    if (_currentHoldTimer > 0.0f) {
        _currentHoldTimer -= ww::Time::DeltaTime();
        return;
    }
    StartDraining();
}

// The rate would empty the wallet of this moment in _missAllMoneyTime; it stays
// while the player stays, whatever comes in or goes out meanwhile.
void UnlockZone::StartDraining() {
    _hold = true;
    _missMoneyPerSecond =
        std::max(static_cast<float>(Monies::Money()) / _missAllMoneyTime, kMinMissMoneyPerSecond);
}

// At least one unit a frame, however short the frame; none in a frame in which
// no game time passes (the pause menu, an advertisement card: the game stands
// still, and a player standing on the spot must not pay on meanwhile).
void UnlockZone::Drain() {
    if (ww::Time::DeltaTime() <= 0.0f) {
        return;
    }
    const int count = std::max(ww::math::RoundToInt(_missMoneyPerSecond * ww::Time::DeltaTime()), 1);
    Upgrading::MissMoney(this, count);
}

// ------------------------------------------------------------------ price and unlocking

void UnlockZone::UpdatePrice(int value) {
    _shownPrice = value;
    if (ww::ui::Label* label = _priceText.Get()) {
        label->SetText(std::to_string(value));
    }
    OnPriceShown.Raise(value);
}

void UnlockZone::CheckUnlock(int value) {
    if (value != 0) {
        UpdatePrice(value);
    } else {
        Unlock();
    }
}

void UnlockZone::Unlock() {
    _unlock = true;
    OnUnlockZone.Raise();
    _active = false;
    _hold = false;
    GetObject().SetActive(false);
}

void UnlockZone::UnlockByPlayer() {
    _unlock = true;
    OnPlayerUnlockZone.Raise(this);
    Unlock();
}

void UnlockZone::ShowWithCheckUnlock() {
    if (!_unlock) {
        GetObject().SetActive(true);
    }
}
