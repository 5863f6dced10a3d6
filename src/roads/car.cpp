#include "roads/car.h"

#include <algorithm>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/nav/nav.h"
#include "platform/physics/collider.h"
#include "roads/car_bay.h"
#include "roads/car_drift.h"
#include "roads/waypath.h"
#include "roads/zone_path.h"
#include "state/global_values.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(Car)

namespace math = ww::math;

bool CarBlocking::IsBlockingTag(std::string_view tag) {
    return tag == "Car" || tag == "Character";
}

bool CarBlocking::GivesWay(const ww::Vec3& selfPosition, const ww::Vec3& selfForward,
                           const ww::Vec3& otherPosition, const ww::Vec3& otherForward) {
    const float selfAngle = math::Angle(selfForward, otherPosition - selfPosition);
    const float otherAngle = math::Angle(otherForward, selfPosition - otherPosition);
    return selfAngle < otherAngle;
}

void Car::Describe(ww::TypeBuilder<Car>& type) {
    type.Field("_repairElements", &Car::_repairElements);
    type.Field("_model", &Car::_model);
    type.Field("_trigger", &Car::_trigger);
    type.Field("_wheel", &Car::_wheel);
    type.Field("_oilSmoke", &Car::_oilSmoke);
    type.Field("_overwriteStartAnimation", &Car::_overwriteStartAnimation);
    type.Field("_overwriteStartAnimationName", &Car::_overwriteStartAnimationName);
    type.Field("_dropSuitcase", &Car::_dropSuitcase);
    type.Operation("SetAnimationSpeed", &Car::SetAnimationSpeed);
    type.Operation("AnimatorSetTrigger", &Car::AnimatorSetTrigger);
}

void Car::SetUp() {
    FindAnimator();
    GetObject().SetName("Car " + std::to_string(ww::Random::Range(100, 1000)));
}

void Car::Init(Waypath* waypath, PortableType diagnosis, float speedMultiplier) {
    _init = true;
    _startDiagnosis = diagnosis;
    _diagnosis = diagnosis;
    _speedMultiplier = speedMultiplier;
    SetPath(waypath, FinishType::enter, nullptr);
    ShowDiagnosis();
}

void Car::InitAfterDrift(PortableType diagnosis) {
    _init = true;
    _finishType = FinishType::enter;
    _startDiagnosis = diagnosis;
    _diagnosis = diagnosis;
    ChangeAnimationSpeed(0.0f);
}

void Car::SetPath(Waypath* waypath, FinishType finishType, CarBay* carBoxing) {
    _travelDistance = 0.0f;
    _waypath.Reset(waypath);
    _targetBoxing.Reset(carBoxing);
    _finishType = finishType;
    _moving = true;
    _reverseGear = waypath && waypath->ReverseGear();
}

void Car::SetBoxing() {
    if (CarBay* boxing = _targetBoxing.Get()) {
        boxing->SetCar(this);
    }
    _speed = 0.0f;
    if (ww::Object* trigger = _trigger.Get()) {
        trigger->SetActive(false);
    }
    ChangeAnimationSpeed(1.0f);
    if (CarDrift* drift = GetComponentInChildren<CarDrift>()) {
        drift->DisableCollider();
    }
    // Parked for the whole repair: the driver walking back from the desk plans
    // round the car to the door on its far side instead of pressing into its flank.
    SetParked(true);
}

void Car::FixCar() {
    if (ww::Object* wheel = _wheel.Get()) {
        wheel->SetActive(true);
    }
    if (ww::Object* smoke = _oilSmoke.Get()) {
        smoke->SetActive(false);
    }
}

void Car::OnBoxingReady() {
    if (ww::Object* trigger = _trigger.Get()) {
        trigger->SetActive(true);
    }
    PlayAnimation("Idle");
    SetParked(false);
}

// A car on the move is only steered round; a parked one is cut out of the walkers' floor.
void Car::SetParked(bool parked) {
    if (ww::NavObstacle* obstacle = GetComponent<ww::NavObstacle>()) {
        obstacle->SetCarve(parked);
    }
}

float Car::MaxSpeed() const {
    const float upgrade = GlobalValues::UpgradeWorkersSpeedAddPower() *
                          static_cast<float>(SaveManager::Data().UpgradeWorkersSpeedLevel) * 0.5f;
    return GlobalValues::CarSpeed() * (1.0f + upgrade);
}

void Car::SetTravelDistanceInPercent(float percent) {
    if (Waypath* path = _waypath.Get()) {
        SetTravelDistance(path->TotalDistance() * percent);
    }
}

void Car::SetTravelDistance(float value) {
    _travelDistance = value;
    PlaceAtTravelDistance();
}

void Car::PlaceAtTravelDistance() {
    Waypath* path = _waypath.Get();
    if (!path) {
        return;
    }
    ww::Vec3 forward;
    bool finish = false;
    const ww::Vec3 position = path->GetPosition(_travelDistance, forward, finish);
    GetObject().SetPositionAndRotation(position, math::LookRotation(forward));
}

// ------------------------------------------------------------------ driving

void Car::PhysicsTick() {
    const float step = ww::Time::DeltaTime();
    if (_moving) {
        Move(step);
    }
    PassThoseWaitingInItsBay();
    ApplyAntiBlocking(step);
    BreakBlockingRing();
}

void Car::Move(float step) {
    if (_blocked) {
        return;
    }
    Waypath* path = _waypath.Get();
    if (!path) {
        _moving = false;
        return;
    }
    const float maxSpeed = MaxSpeed();
    _speed = math::Clamp(_speed + step * maxSpeed, 0.0f, maxSpeed) * _speedMultiplier;
    _travelDistance += _speed * step;

    ww::Vec3 sampledForward;
    bool finish = false;
    ww::Object& body = GetObject();
    const ww::Vec3 position = path->GetPosition(_travelDistance, sampledForward, finish);
    const ww::Vec3 forward = math::Lerp(body.Forward(), sampledForward, math::Clamp01(_speed * 2.0f * step));
    body.SetPositionAndRotation(position, math::LookRotation(forward));
    ChangeAnimationSpeed(_speed / GlobalValues::CarSpeed());

    if (finish) {
        ChangeAnimationSpeed(0.0f);
        _moving = false;
        if (ZonePath* zone = path->GetZonePath()) {
            zone->OnCarEndPath(this);
        } else {
            GetWorld().Destroy(&body);
        }
    }
}

// A worker or a driver that stands in a car's way may be waiting for that very
// car (a worker sent to the bay the car drives into stops at its bumper and steps
// in and out of its sensor): a car held up only by walkers other than the
// mechanic for longer than a leaving car waits drives on past them. The mechanic
// is waited for as long as they stand there.
bool Car::IsWalker(const ww::Object& other) {
    if (!other.CompareTag("Character")) {
        return false;
    }
    for (const ww::Object* up = &other; up; up = up->Parent()) {
        if (up->CompareTag("Player")) {
            return false;
        }
    }
    return true;
}

bool Car::HeldOnlyByWalkers() const {
    if (_blockObjects.empty()) {
        return false;
    }
    for (const Blocker& blocker : _blockObjects) {
        const ww::Object* other = blocker.object.Get();
        if (!other || !IsWalker(*other)) {
            return false;
        }
    }
    return true;
}

// A mechanic who stands in a bay waits there for its car: the car driving into
// that bay would otherwise stop at his back and both would wait for good. The
// car drives in past him; anywhere else he is given way to as anyone is.
bool Car::WaitedForInItsBay(const ww::Object& other) const {
    const CarBay* bay = _targetBoxing.Get();
    if (!bay || _finishType != FinishType::boxing || !other.CompareTag("Character")) {
        return false;
    }
    return bay->IsWaitingFor(other);
}

// He may have stood in the car's way before he stepped into the bay.
void Car::PassThoseWaitingInItsBay() {
    if (!_blocked) {
        return;
    }
    const auto waiting = std::remove_if(_blockObjects.begin(), _blockObjects.end(), [this](const Blocker& b) {
        const ww::Object* other = b.object.Get();
        return other && WaitedForInItsBay(*other);
    });
    if (waiting == _blockObjects.end()) {
        return;
    }
    _blockObjects.erase(waiting, _blockObjects.end());
    if (_blockObjects.empty()) {
        _blockedTime = 0.0f;
        _blocked = false;
    }
}

void Car::ApplyAntiBlocking(float step) {
    const bool leaving = _finishType == FinishType::exit || _finishType == FinishType::destroy;
    if (_passWalkersTime > 0.0f) {
        _passWalkersTime -= step;
    }
    if (_blocked && !leaving && HeldOnlyByWalkers()) {
        _heldByWalkersTime += step;
        _freeTime = 0.0f;
        if (_heldByWalkersTime > CarBlocking::kMaxBlockedTime) {
            _heldByWalkersTime = 0.0f;
            _passWalkersTime = CarBlocking::kPassWalkersTime;
            _blockObjects.clear();
            _blocked = false;
        }
    } else if (!_blocked && (_freeTime += step) > CarBlocking::kPassWalkersTime) {
        _heldByWalkersTime = 0.0f;  // it has driven on for a while: a new hold starts afresh
    }
    if (!_blocked || !leaving) {
        return;
    }
    // The list and the timer stay: until the list empties, a new blocker is lifted
    // again on the next step.
    _blockedTime += step;
    if (_blockedTime > CarBlocking::kMaxBlockedTime) {
        _blocked = false;
    }
}

// Two cars can each have given way to the other: each made its choice when the
// other came into its sensor, and they came at different moments, from different
// angles. Nothing would ever leave either sensor, so both would wait for good (and
// on roads into the bays no timer lets them go). When the cars this car waits for
// lead back to it, the car of that ring that has the car it waits for least
// straight ahead drives on; the others go on waiting until it has passed.
void Car::BreakBlockingRing() {
    if (!_blocked) {
        return;
    }
    std::vector<const Car*> ring{this};
    if (!CloseRing(ring)) {
        return;
    }
    const Car* goes = nullptr;
    float widest = -1.0f;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const ww::Object& car = ring[i]->GetObject();
        const ww::Object& ahead = ring[(i + 1) % ring.size()]->GetObject();
        const float angle = math::Angle(car.Forward(), ahead.Position() - car.Position());
        if (angle > widest) {
            widest = angle;
            goes = ring[i];
        }
    }
    if (goes == this) {
        _blocked = false;  // the blockers stay listed, as with the anti-blocking rule
    }
}

// The car that drives the object: a tow truck still on its hook is driven by its wreck.
const Car* Car::DrivingCarOf(const ww::Object* object) {
    for (const ww::Object* at = object; at; at = at->Parent()) {
        if (const Car* car = at->GetComponent<Car>(); car && car->_init) {
            return car;
        }
    }
    return nullptr;
}

std::vector<const Car*> Car::BlockedCarsAhead() const {
    std::vector<const Car*> cars;
    for (const Blocker& blocker : _blockObjects) {
        const Car* car = DrivingCarOf(blocker.object.Get());
        if (car && car != this && car->_blocked && std::find(cars.begin(), cars.end(), car) == cars.end()) {
            cars.push_back(car);
        }
    }
    return cars;
}

// Extends the chain of waiting cars in ring (this car first) until it comes back
// to this car.
bool Car::CloseRing(std::vector<const Car*>& ring) const {
    if (ring.size() > CarBlocking::kMaxRing) {
        return false;
    }
    for (const Car* next : ring.back()->BlockedCarsAhead()) {
        if (next == this) {
            return true;
        }
        if (std::find(ring.begin(), ring.end(), next) != ring.end()) {
            continue;
        }
        ring.push_back(next);
        if (CloseRing(ring)) {
            return true;
        }
        ring.pop_back();
    }
    return false;
}

// ------------------------------------------------------------------ blocking

void Car::OnTriggerEnter(ww::Collider& other) {
    BlockerEntered(&other, other.GetObject());
}

void Car::OnTriggerExit(ww::Collider& other) {
    BlockerLeft(&other, other.GetObject());
}

void Car::BlockerEntered(const void* colliderId, ww::Object& other) {
    if (!_init || _reverseGear || _finishType == FinishType::destroy) {
        return;
    }
    if (!CarBlocking::IsBlockingTag(other.Tag()) || (_passWalkersTime > 0.0f && IsWalker(other)) ||
        WaitedForInItsBay(other)) {
        return;
    }
    const ww::Object& self = GetObject();
    if (!CarBlocking::GivesWay(self.Position(), self.Forward(), other.Position(), other.Forward())) {
        return;
    }
    _blocked = true;
    ChangeAnimationSpeed(0.0f);
    _blockObjects.push_back({colliderId, ww::Ref<ww::Object>(&other)});
    _speed = 0.0f;
}

void Car::BlockerLeft(const void* colliderId, const ww::Object& other) {
    if (!_init) {
        return;
    }
    if (CarBlocking::IsBlockingTag(other.Tag())) {
        const auto it = std::find_if(_blockObjects.begin(), _blockObjects.end(),
                                     [colliderId](const Blocker& b) { return b.collider == colliderId; });
        if (it != _blockObjects.end()) {
            _blockObjects.erase(it);
        }
    }
    if (_blockObjects.empty()) {
        _blockedTime = 0.0f;
        _blocked = false;
    }
}

// ------------------------------------------------------------------ looks and animation

void Car::ShowDiagnosis() {
    switch (_diagnosis) {
        case PortableType::mallet:
            PlayAnimation("TowIdle");
            break;
        case PortableType::oil:
            if (ww::Object* smoke = _oilSmoke.Get()) {
                smoke->SetActive(true);
            }
            break;
        case PortableType::wheel:
            PlayAnimation("Wheel");
            if (ww::Object* wheel = _wheel.Get()) {
                wheel->SetActive(false);
            }
            break;
        default:
            break;
    }
    if (_overwriteStartAnimation) {
        PlayAnimation(_overwriteStartAnimationName);
    }
}

void Car::FindAnimator() {
    _animator.Reset(GetComponentInChildren<ww::Animator>(true));
}

void Car::PlayAnimation(const std::string& state) {
    if (ww::Animator* animator = _animator.Get()) {
        animator->Play(state);
    }
}

void Car::AnimatorSetTrigger(const std::string& trigger) {
    if (ww::Animator* animator = _animator.Get()) {
        animator->SetTrigger(trigger);
    }
}

void Car::ChangeAnimationSpeed(float speed) {
    _animationSpeed = speed;
    if (ww::Animator* animator = _animator.Get()) {
        animator->SetSpeed(speed);
    }
}
