#pragma once
// A car of the garage: drives along waypaths by travelled distance, speeds up to
// its top speed, turns smoothly into the road's direction, stops for cars and
// people ahead of it, and at the end of every path hands itself to its zone,
// which decides what comes next. It also carries what the repair bay needs: the
// job it came in for, how many repair steps are left, whether it is gold and
// whether it pays with a dropped suitcase instead of a driver.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/fields.h"
#include "roads/portable_type.h"

class CarBay;
class Waypath;

namespace ww {
class Animator;
class Collider;
}  // namespace ww

// What the zone does with the car at the end of its current path.
enum class FinishType { enter = 0, boxing = 1, exit = 2, destroy = 3, nextPath = 4 };

template <>
struct ww::EnumNames<FinishType> {
    static constexpr std::pair<FinishType, const char*> entries[] = {
        {FinishType::enter, "enter"},     {FinishType::boxing, "boxing"},     {FinishType::exit, "exit"},
        {FinishType::destroy, "destroy"}, {FinishType::nextPath, "nextPath"},
    };
};

namespace CarBlocking {

// Cars stop only for these.
bool IsBlockingTag(std::string_view tag);

// Whether a car at selfPosition facing selfForward gives way to another thing:
// it does when it has the other more nearly straight ahead than the other has it.
// With equal angles neither gives way.
bool GivesWay(const ww::Vec3& selfPosition, const ww::Vec3& selfForward, const ww::Vec3& otherPosition,
              const ww::Vec3& otherForward);

// A car leaving the zone, or one held only by workers or drivers, that has stood
// blocked longer than this drives on.
inline constexpr float kMaxBlockedTime = 20.0f;
// Once it drives on past walkers, a car takes no notice of them for this long.
inline constexpr float kPassWalkersTime = 3.0f;

// Longest ring of cars, each waiting for the next, that a car looks for.
inline constexpr std::size_t kMaxRing = 8;

}  // namespace CarBlocking

class Car : public ww::Component {
    WW_COMPONENT(Car, ww::Component)
public:
    static void Describe(ww::TypeBuilder<Car>& type);

    void SetUp() override;
    void PhysicsTick() override;
    void OnTriggerEnter(ww::Collider& other) override;
    void OnTriggerExit(ww::Collider& other) override;

    void Init(Waypath* waypath, PortableType diagnosis, float speedMultiplier);
    // A drifting arrival: ready for the zone, standing where the drift left it.
    void InitAfterDrift(PortableType diagnosis);
    void SetPath(Waypath* waypath, FinishType finishType, CarBay* carBoxing);

    virtual void SetBoxing();
    virtual void FixCar();
    virtual void OnPartRepair() {}
    void OnBoxingReady();

    void SetAnimationSpeed(float speed) { ChangeAnimationSpeed(speed); }
    void AnimatorSetTrigger(const std::string& trigger);
    void SetTravelDistanceInPercent(float percent);
    void SetTravelDistance(float value);

    // Something tagged "Car" or "Character" came into (or left) the car's sensing
    // volume. colliderId tells the other's volumes apart; other is the object
    // that carries it.
    void BlockerEntered(const void* colliderId, ww::Object& other);
    void BlockerLeft(const void* colliderId, const ww::Object& other);

    // --- properties
    int RepairElements() const { return _repairElements; }
    void SetRepairElements(int value) { _repairElements = value; }
    ww::Object* Model() const { return _model.Get(); }
    bool DropSuitcase() const { return _dropSuitcase; }
    void SetDropSuitcase(bool drop) { _dropSuitcase = drop; }
    Waypath* GetWaypath() const { return _waypath.Get(); }
    FinishType Finish() const { return _finishType; }
    void SetFinish(FinishType finishType) { _finishType = finishType; }
    PortableType StartDiagnosis() const { return _startDiagnosis; }
    PortableType Diagnosis() const { return _diagnosis; }
    bool GoldCarBonus() const { return _goldCarBonus; }
    void SetGoldCarBonus(bool gold) { _goldCarBonus = gold; }
    int DropSuitcaseMoney() const { return _dropSuitcaseMoney; }
    void SetDropSuitcaseMoney(int money) { _dropSuitcaseMoney = money; }
    CarBay* TargetBoxing() const { return _targetBoxing.Get(); }

    // --- state, read by the zone, the bay and the tests
    bool IsInitialised() const { return _init; }
    bool IsMoving() const { return _moving; }
    bool IsBlocked() const { return _blocked; }
    float Speed() const { return _speed; }
    float TravelDistance() const { return _travelDistance; }
    float BlockedTime() const { return _blockedTime; }
    std::size_t BlockerCount() const { return _blockObjects.size(); }
    float AnimationSpeed() const { return _animationSpeed; }

protected:
    virtual float MaxSpeed() const;
    virtual void ChangeAnimationSpeed(float speed);
    void PlayAnimation(const std::string& state);

    ww::Ref<CarBay> _targetBoxing;
    PortableType _diagnosis = PortableType::none;

private:
    struct Blocker {
        const void* collider;
        ww::Ref<ww::Object> object;
    };

    void Move(float step);
    void ApplyAntiBlocking(float step);
    static bool IsWalker(const ww::Object& other);
    bool HeldOnlyByWalkers() const;
    bool WaitedForInItsBay(const ww::Object& other) const;
    void PassThoseWaitingInItsBay();
    void BreakBlockingRing();
    // The blocked cars among this car's blockers.
    std::vector<const Car*> BlockedCarsAhead() const;
    bool CloseRing(std::vector<const Car*>& ring) const;
    static const Car* DrivingCarOf(const ww::Object* object);
    void ShowDiagnosis();
    void PlaceAtTravelDistance();
    void FindAnimator();
    void SetParked(bool parked);

    int _repairElements = 1;
    ww::Ref<ww::Object> _model;
    ww::Ref<ww::Object> _trigger;
    ww::Ref<ww::Object> _wheel;
    ww::Ref<ww::Object> _oilSmoke;
    bool _overwriteStartAnimation = false;
    std::string _overwriteStartAnimationName;
    bool _dropSuitcase = false;

    ww::Ref<ww::Animator> _animator;  // the first controller on the car or below, found at set-up
    ww::Ref<Waypath> _waypath;
    float _travelDistance = 0.0f;
    bool _moving = false;
    bool _blocked = false;
    std::vector<Blocker> _blockObjects;
    float _heldByWalkersTime = 0.0f;  // held up by workers or drivers only, with short breaks
    float _freeTime = 0.0f;           // driving unblocked since the last hold
    float _passWalkersTime = 0.0f;    // still driving on past walkers
    float _speed = 0.0f;
    bool _init = false;
    float _blockedTime = 0.0f;
    bool _reverseGear = false;
    float _speedMultiplier = 1.0f;
    FinishType _finishType = FinishType::enter;
    PortableType _startDiagnosis = PortableType::none;
    bool _goldCarBonus = false;
    int _dropSuitcaseMoney = 0;
    float _animationSpeed = 1.0f;
};
