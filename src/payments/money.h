#pragma once
// The money objects that the pools hand out: collectable bundles, cash-desk
// notes and suitcases. Their flights to the player and the HUD side arrive with
// the money pick-ups; the wallet only needs their values and release calls.

#include "platform/core/fields.h"
#include "platform/core/routine.h"

// A collectable money bundle.
class Money : public ww::Component {
    WW_COMPONENT(Money, ww::Component)
public:
    // The bundle's value when it reaches a character.
    int AddMoney = 1;

    // Releases the bundle to physics: it drops under gravity with no push, cannot
    // be collected for its first 0.01 s, and is worth 1 until told otherwise.
    void Take();
    // Collected by a character's magnet: flies to the target in 0.3 s, following it,
    // then pays its value (three times while the triple-money bonus runs) and goes
    // back to its pool. A bundle that may not be collected yet, or is already on its
    // way, is left alone.
    void Take(ww::Object& target);
    // Flies straight to target in 0.5 s and goes back to its pool; carries no money.
    void Miss(const ww::Vec3& target);

    bool CanBeCollected() const;
    bool IsFlying() const { return _flying; }

    void OnDisable() override;

private:
    ww::Routine FlyTo(ww::Vec3 target);
    ww::Routine FlyToCollector(ww::Ref<ww::Object> target);
    void SetCollectable(bool value);

    double _collectableFrom = 0.0;
    bool _flying = false;
};

// A note stacked on a cash desk.
class MoneyCash : public ww::Component {
    WW_COMPONENT(MoneyCash, ww::Component)
};

// A suitcase of money dropped by a super car.
class Suitcase : public ww::Component {
    WW_COMPONENT(Suitcase, ww::Component)
public:
    int AddMoney = 1;
    // Each time it comes out of its pool it starts at 1; the spawner sets the real value.
    void OnEnable() override { AddMoney = 1; }
};
