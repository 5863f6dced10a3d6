/*
 * Brings a bought cashier to its desk and hands the desk over to it. Unlock shows it and starts
 * the walk; Tick notices the arrival once, stops the agent, tells the desk and ends the walk
 * animation.
 */
#include "payments/cashier.h"

#include "payments/car_driver.h"
#include "payments/cash.h"
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/nav/nav.h"
#include "state/global_values.h"

WW_DEFINE_COMPONENT(Cashier)
WW_DEFINE_COMPONENT(CashierAnimator)

namespace {

constexpr float kArriveDistance = 0.1f;
// The cashier's walk clip is made for a slightly faster pace than its walking speed.
constexpr float kCashierClipFactor = 1.1f;

}  // namespace

void Cashier::Unlock(Cash* cash) {
    _cash.Reset(cash);
    if (!cash) {
        return;
    }
    ww::Object& self = GetObject();
    self.SetPosition(cash->CashierSpawnPoint());
    // Being active also marks the cashier as bought: Cash::UnlockCashier skips one that is already
    // active.
    self.SetActive(true);
    _agent.Reset(GetComponent<ww::NavAgent>());
    _animator.Reset(GetComponent<CashierAnimator>());
    if (CashierAnimator* animator = _animator.Get()) {
        animator->Init(this);
    }
    _moving = true;
    if (ww::NavAgent* agent = _agent.Get()) {
        // Moves the agent itself to the spawn point before it gets a destination, so the walk
        // starts there.
        agent->Warp(cash->CashierSpawnPoint());
        agent->SetSpeed(GlobalValues::CashierSpeed());
        agent->SetDestination(cash->CashierPoint());
    }
}

void Cashier::Tick() {
    ww::NavAgent* agent = _agent.Get();
    if (!_moving || !agent || agent->RemainingDistance() >= kArriveDistance) {
        return;
    }
    _moving = false;
    // Standing still at the post, so the agent does not turn it away from the counter.
    _agent->ResetPath();
    _agent->ResetVelocity();
    if (Cash* cash = _cash.Get()) {
        // Turns the cashier to the desk's facing, so it follows the agent's stop; a driver already
        // waiting pays within this call.
        cash->CashierComeToCash();
    }
    if (CashierAnimator* animator = _animator.Get()) {
        animator->StopMove();
    }
}

// Full walking speed gives 1.1, so the clip plays at 1.1 while the eased "Speed" still tends to 1.
float Cashier::SpeedValue() const {
    const ww::NavAgent* agent = _agent.Get();
    return agent ? ww::math::Magnitude(agent->DesiredVelocity()) / GlobalValues::CashierSpeed() *
                       kCashierClipFactor
                 : 0.0f;
}

// ================================================================== animation

void CashierAnimator::Init(Cashier* cashier) {
    _carshier.Reset(cashier);
    _animator.Reset(GetComponentInChildren<ww::Animator>());
    SetEnabled(true);
}

// The cashier stays at the counter from now on: no more walking to animate.
void CashierAnimator::StopMove() {
    _speedValue = 0.0f;
    if (ww::Animator* animator = _animator.Get()) {
        // Set to 0 at once, since the easing in Tick ends when the component is disabled below.
        animator->SetFloat("Speed", 0.0f);
    }
    SetEnabled(false);
}

void CashierAnimator::Tick() {
    const Cashier* cashier = _carshier.Get();
    ww::Animator* animator = _animator.Get();
    if (!cashier || !animator) {
        return;
    }
    _speedValue = UpdateWalkAnimation(*animator, _speedValue, cashier->SpeedValue(), ww::Time::DeltaTime());
}
