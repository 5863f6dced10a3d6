#pragma once
// The driver of a car in a repair bay. It steps out when the car is set in the
// bay, watches the repair from beside it, walks to the zone's cash desk once the
// car is repaired, queues, pays, runs back and gets in; then the car leaves.

#include <vector>

#include "platform/core/fields.h"
#include "service/car_boxing.h"

class Cash;
class CarDriverAnimator;

namespace ww {
class Animator;
class NavAgent;
}  // namespace ww

class CarDriver : public ww::Component, public IBayDriver {
    WW_COMPONENT(CarDriver, ww::Component)
public:
    enum class State { moveToWaitingPoint, moveToQueue, moveToCash, moveToCar };

    static void Describe(ww::TypeBuilder<CarDriver>& type);

    // The bay has just made the driver; desk is where its zone's drivers pay.
    void Init(CarBoxing* carBoxing, Cash* cash);
    // The same, as the bay says it: the desk's Cash is on cashDesk.
    void StepOut(CarBoxing* carBoxing, ww::Object* cashDesk) override;
    // The car is fully repaired: off to the desk.
    void OnCarRepair() override;
    // The desk gives the driver its place in the queue; place 0 is the counter.
    void OnChangeQueue(const ww::Vec3& place, int queueId);
    // Paid: back to the car at double speed.
    void OnPayCash();

    // How fast the driver walks, as a share of the driving speed of the walk animation.
    float SpeedValue() const;
    // What the driver pays: the bay's price for the repair.
    int PayMoney() const;

    State GetState() const { return _state; }
    bool Moving() const { return _moving; }
    CarBoxing* GetCarBoxing() const { return _carBoxing.Get(); }
    ww::NavAgent* Agent() const { return _agent.Get(); }
    int ActiveSkin() const;

    void Tick() override;
    void OnDestroy() override;

private:
    void ChooseSkin();
    void SetDestination(const ww::Vec3& place, float factor);
    void OnArrive();

    std::vector<ww::Ref<ww::Object>> _skins;
    ww::Ref<CarBoxing> _carBoxing;
    ww::Ref<Cash> _cash;
    ww::Ref<ww::NavAgent> _agent;
    ww::Ref<CarDriverAnimator> _animator;
    bool _moving = false;
    State _state = State::moveToWaitingPoint;
};

template <>
struct ww::EnumNames<CarDriver::State> {
    static constexpr std::pair<CarDriver::State, const char*> entries[] = {
        {CarDriver::State::moveToWaitingPoint, "moveToWaitingPoint"},
        {CarDriver::State::moveToQueue, "moveToQueue"},
        {CarDriver::State::moveToCash, "moveToCash"},
        {CarDriver::State::moveToCar, "moveToCar"},
    };
};

// The driver's walk and watch animations.
class CarDriverAnimator : public ww::Component {
    WW_COMPONENT(CarDriverAnimator, ww::Component)
public:
    void Init(CarDriver* carDriver);
    void PlayWatch();
    void Move();

    float SpeedParameter() const { return _speedValue; }

    void Tick() override;

private:
    ww::Ref<CarDriver> _carDriver;
    ww::Ref<ww::Animator> _animator;
    float _speedValue = 0.0f;
};

// The walk animation rule shared by drivers and cashiers: "Speed" eases towards
// sin(clamp01(s) x 90 degrees) by frame time x 10, and the clip plays at the
// larger of s and 1. Returns the new smoothed value.
float UpdateWalkAnimation(ww::Animator& animator, float speedValue, float speedRatio, float deltaTime);
