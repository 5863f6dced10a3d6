/*
 * Runs a driver's visit to the bay as a small state machine and feeds its walking speed to the
 * animation. Init looks up the components and starts the first walk; later calls from the bay and
 * the desk set a new state and destination. Tick watches for the end of each walk, and OnArrive
 * then acts on the state. CarDriverAnimator reads SpeedValue back each frame to ease the walk.
 */
#include "payments/car_driver.h"

#include <algorithm>
#include <cmath>

#include "payments/cash.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/nav/nav.h"
#include "service/car_boxing.h"
#include "state/global_values.h"

WW_DEFINE_COMPONENT(CarDriver)
WW_DEFINE_COMPONENT(CarDriverAnimator)

namespace {

constexpr float kArriveDistance = 0.1f;
constexpr int kQueuePriority = 60;
constexpr float kRunBackFactor = 2.0f;

}  // namespace

void CarDriver::Describe(ww::TypeBuilder<CarDriver>& type) {
    type.Field("_skins", &CarDriver::_skins);
}

// ------------------------------------------------------------------ stepping out

void CarDriver::Init(CarBoxing* carBoxing, Cash* cash) {
    _carBoxing.Reset(carBoxing);
    _cash.Reset(cash);
    ChooseSkin();
    _agent.Reset(GetComponent<ww::NavAgent>());
    _animator.Reset(GetComponent<CarDriverAnimator>());
    // Comes before SetDestination, whose Move trigger is lost if the animator has not yet looked
    // up its ww::Animator.
    if (CarDriverAnimator* animator = _animator.Get()) {
        animator->Init(this);
    }
    _state = State::moveToWaitingPoint;
    if (carBoxing) {
        SetDestination(carBoxing->CarDriverHoldPoint(), 1.0f);
    }
}

void CarDriver::StepOut(CarBoxing* carBoxing, ww::Object* cashDesk) {
    Init(carBoxing, cashDesk ? cashDesk->GetComponent<Cash>() : nullptr);
}

// One look of the several the template carries.
void CarDriver::ChooseSkin() {
    if (_skins.empty()) {
        return;
    }
    // The upper bound is exclusive: three skins give 0, 1 or 2, which are valid indices.
    const int chosen = ww::Random::Range(0, static_cast<int>(_skins.size()));
    for (std::size_t i = 0; i < _skins.size(); ++i) {
        if (ww::Object* skin = _skins[i].Get()) {
            skin->SetActive(static_cast<int>(i) == chosen);
        }
    }
}

// Gives the index of the first active skin, or -1 when none is active or the list is empty.
int CarDriver::ActiveSkin() const {
    for (std::size_t i = 0; i < _skins.size(); ++i) {
        if (const ww::Object* skin = _skins[i].Get(); skin && skin->ActiveSelf()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ------------------------------------------------------------------ to the desk and back

void CarDriver::OnCarRepair() {
    if (Cash* cash = _cash.Get()) {
        cash->AddDriverInQueue(this);
    } else {
        // A zone without a desk: nobody to pay, so the driver goes straight back.
        ww::Log::Error("No cash desk for the driver of " + GetObject().Path());
        OnPayCash();
    }
}

// Drivers further back give way to those ahead (a lower number takes precedence).
void CarDriver::OnChangeQueue(const ww::Vec3& place, int queueId) {
    if (ww::NavAgent* agent = _agent.Get()) {
        agent->SetAvoidancePriority(kQueuePriority + queueId);
    }
    SetDestination(place, 1.0f);
    // The desk calls this again whenever the queue moves up, so a standing driver sets off anew.
    // Only an arrival in moveToCash reports to the desk.
    _state = queueId == 0 ? State::moveToCash : State::moveToQueue;
}

void CarDriver::OnPayCash() {
    if (CarBoxing* bay = _carBoxing.Get()) {
        SetDestination(bay->CarDriverSpawnPoint(), kRunBackFactor);
    }
    _state = State::moveToCar;
}

void CarDriver::SetDestination(const ww::Vec3& place, float factor) {
    _moving = true;
    if (ww::NavAgent* agent = _agent.Get()) {
        agent->SetSpeed(GlobalValues::CarDriverSpeed() * factor);
        agent->SetDestination(place);
    }
    if (CarDriverAnimator* animator = _animator.Get()) {
        animator->Move();
    }
}

// ------------------------------------------------------------------ each frame

void CarDriver::Tick() {
    const ww::NavAgent* agent = _agent.Get();
    if (!_moving || !agent || agent->RemainingDistance() >= kArriveDistance) {
        return;
    }
    // Cleared before OnArrive, because a served desk takes the payment inside that call and
    // OnPayCash sets _moving again. Clearing it afterwards would leave the driver standing at the
    // counter.
    _moving = false;
    OnArrive();
}

// Gone before paying: nobody waits behind an empty place.
void CarDriver::OnDestroy() {
    // In moveToCar the driver has paid or had no desk, so it holds no place in the queue.
    if (Cash* cash = _cash.Get(); cash && _state != State::moveToCar) {
        cash->RemoveDriver(this);
    }
}

void CarDriver::OnArrive() {
    switch (_state) {
        case State::moveToWaitingPoint:
            if (CarDriverAnimator* animator = _animator.Get()) {
                animator->PlayWatch();
            }
            break;
        case State::moveToQueue:
            break;  // stands at its place until the queue moves up
        case State::moveToCash:
            if (Cash* cash = _cash.Get()) {
                // May run the whole payment before it returns, leaving _state at moveToCar.
                cash->DriverComeToCash();
            }
            break;
        case State::moveToCar:
            if (CarBoxing* bay = _carBoxing.Get()) {
                bay->OnDriverComeBack();
            }
            break;
    }
}

// Divides by the plain walking speed, not the current one, so a driver running back at full pace
// gives about 2 and its clip plays twice as fast.
float CarDriver::SpeedValue() const {
    const ww::NavAgent* agent = _agent.Get();
    return agent ? ww::math::Magnitude(agent->DesiredVelocity()) / GlobalValues::CarDriverSpeed() : 0.0f;
}

int CarDriver::PayMoney() const {
    const CarBoxing* bay = _carBoxing.Get();
    // A price of 0 makes no notes, but the desk still sends the driver off.
    return bay ? bay->GetRepairMoney() : 0;
}

// ================================================================== animation

float UpdateWalkAnimation(ww::Animator& animator, float speedValue, float speedRatio, float deltaTime) {
    // Half speed gives sin(45 degrees), about 0.71; ratios above 1 are clamped and give 1.
    const float eased = std::sin(ww::math::Clamp01(speedRatio) * 90.0f * ww::math::kDegToRad);
    // A frame of 0.02 s closes a fifth of the gap: from 0 towards 1 the value goes 0.2, then 0.36.
    // The caller must keep the result and pass it in next frame, or the easing starts over.
    const float smoothed = ww::math::Lerp(speedValue, eased, deltaTime * 10.0f);
    animator.SetSpeed(std::max(speedRatio, 1.0f));
    animator.SetFloat("Speed", smoothed);
    return smoothed;
}

// The upper-body layer is off for drivers.
void CarDriverAnimator::Init(CarDriver* carDriver) {
    _carDriver.Reset(carDriver);
    _animator.Reset(GetComponentInChildren<ww::Animator>());
    if (ww::Animator* animator = _animator.Get()) {
        animator->SetLayerWeight(1, 0.0f);
    }
}

void CarDriverAnimator::PlayWatch() {
    if (ww::Animator* animator = _animator.Get()) {
        animator->SetTrigger("Watch");
    }
}

void CarDriverAnimator::Move() {
    if (ww::Animator* animator = _animator.Get()) {
        animator->SetTrigger("Move");
    }
}

void CarDriverAnimator::Tick() {
    const CarDriver* driver = _carDriver.Get();
    ww::Animator* animator = _animator.Get();
    if (!driver || !animator) {
        return;
    }
    _speedValue = UpdateWalkAnimation(*animator, _speedValue, driver->SpeedValue(), ww::Time::DeltaTime());
}
