#pragma once
// A purchase spot: a glowing pad on the floor with its remaining price on it.
// The player buys what it guards by standing on it: after a short hold the wallet
// drains into the spot, one flying bundle a frame, at a rate fixed when the drain
// starts, until the price is paid; then the spot says it is unlocked and hides.
// What the spot guards is the business of the scene's progression controller.

#include "platform/core/event.h"
#include "platform/core/fields.h"

namespace ww::ui {
class Label;
}

class UnlockZone : public ww::Component {
    WW_COMPONENT(UnlockZone, ww::Component)
public:
    static void Describe(ww::TypeBuilder<UnlockZone>& type);

    void SetUp() override;
    void Tick() override;

    // The player stepped on the spot / off it.
    void Activate();
    void Deactivate();
    // The controller stops an advertisement spot until the player steps on again.
    void StopHold();

    void UpdatePrice(int value);
    // At scene start: a price still to pay is shown, a paid one unlocks the spot.
    void CheckUnlock(int value);
    void Unlock();
    void UnlockByPlayer();
    // Shows the spot unless it is already bought (the next spot of a chain).
    void ShowWithCheckUnlock();

    int Id() const { return _unlockId; }
    // The price left to pay as the spot shows it (0 until the restore has shown one).
    int ShownPrice() const { return _shownPrice; }
    bool Unlocked() const { return _unlock; }
    bool IsActive() const { return _active; }
    bool Holding() const { return _hold; }
    float MissMoneyPerSecond() const { return _missMoneyPerSecond; }

    ww::Event<> OnUnlockZone;
    ww::Event<int> OnPriceShown;
    ww::Event<UnlockZone*> OnPlayerUnlockZone;

    // --- set by code that builds scenes without a file (tests, tools)
    void SetId(int id) { _unlockId = id; }
    void SetPriceText(ww::ui::Label* label);

private:
    void StartDraining();
    void Drain();

    ww::Ref<ww::ui::Label> _priceText;
    int _unlockId = 0;
    int _shownPrice = 0;
    bool _unlock = false;
    bool _active = false;
    bool _hold = false;
    float _currentHoldTimer = 0.0f;
    float _missAllMoneyTime = 2.0f;
    float _missMoneyPerSecond = 0.0f;
};
