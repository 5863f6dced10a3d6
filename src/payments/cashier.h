#pragma once
// A bought cashier: it appears beside its desk, walks to the counter and serves
// the desk for the rest of the scene, so drivers pay without the player.

#include "platform/core/fields.h"

class Cash;
class CashierAnimator;

namespace ww {
class Animator;
class NavAgent;
}  // namespace ww

class Cashier : public ww::Component {
    WW_COMPONENT(Cashier, ww::Component)
public:
    // Bought: placed at the desk's cashier spawn point, shown, and sent to the counter.
    void Unlock(Cash* cash);

    float SpeedValue() const;
    bool Moving() const { return _moving; }
    Cash* GetCash() const { return _cash.Get(); }

    void Tick() override;

private:
    ww::Ref<Cash> _cash;
    ww::Ref<ww::NavAgent> _agent;
    ww::Ref<CashierAnimator> _animator;
    bool _moving = false;
};

// The cashier's walk; it stops for good at the counter, in the idle pose.
class CashierAnimator : public ww::Component {
    WW_COMPONENT(CashierAnimator, ww::Component)
public:
    void Init(Cashier* cashier);
    void StopMove();

    float SpeedParameter() const { return _speedValue; }

    void Tick() override;

private:
    ww::Ref<Cashier> _carshier;
    ww::Ref<ww::Animator> _animator;
    float _speedValue = 0.0f;
};
