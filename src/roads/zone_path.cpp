/*
 * Runs one zone's traffic, from a new car on the main path through a bay and out to its removal.
 * Unlock and Tick decide when cars are made; after that OnCarEndPath moves each car on according
 * to its FinishType, and OnCarBoxingReady sends it out of its bay. _needSpawnCars counts the cars
 * owed, _waitingCars holds the queue, and _waitingBoxingCar is the one car at its head that found
 * no free bay. SetUp has to build the roads before a car is spawned, because spawning samples
 * them.
 */
#include "roads/zone_path.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "roads/car.h"
#include "roads/spawn_point.h"
#include "roads/waypath.h"
#include "state/game_events.h"
#include "state/global_values.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(ZonePath)

void ZonePath::Describe(ww::TypeBuilder<ZonePath>& type) {
    type.Field("_maxCarsInQueue", &ZonePath::_maxCarsInQueue);
    type.Field("_spawnType", &ZonePath::_spawnType);
    type.Field("_cars", &ZonePath::_cars);
    type.Field("_superCar", &ZonePath::_superCar);
    type.Field("diagnosises", &ZonePath::diagnosises);
    type.Field("_carBoxings", &ZonePath::_carBoxings);
    type.Field("_mainPath", &ZonePath::_mainPath);
    type.Field("_mainExitPath", &ZonePath::_mainExitPath);
    type.Field("_enterPaths", &ZonePath::_enterPaths);
    type.Field("_exitPaths", &ZonePath::_exitPaths);
    type.Field("_cash", &ZonePath::_cash);
    type.Operation("Unlock", &ZonePath::Unlock);
    type.Operation("RemoveQueueAndSpawnCar", &ZonePath::RemoveQueueAndSpawnCar);
}

double ZonePath::Now() {
    return ww::Time::TimeSinceStart();
}

std::string ZonePath::LayoutName() const {
    return Type().name;
}

// ------------------------------------------------------------------ lifecycle

void ZonePath::SetUp() {
    for (Waypath* path : GetComponentsInChildren<Waypath>()) {
        path->Init(this);
    }
    for (std::size_t i = 0; i < _carBoxings.size(); ++i) {
        if (CarBay* boxing = _carBoxings[i].Get()) {
            // The position in the list becomes the bay's id, which also indexes the enter and exit
            // paths. An empty entry keeps its number: in {A, none, B}, B is bay 2.
            boxing->SetZonePath(this, static_cast<int>(i));
        }
    }
}

void ZonePath::OnEnable() {
    // The callback captures this, so the subscription is held only while the zone is enabled and
    // dropped in OnDisable.
    _tutorialEndSubscription = GameEvents::TutorialEnd().Subscribe([this] { OnTutorialEnd(); });
}

void ZonePath::OnDisable() {
    _tutorialEndSubscription.Reset();
}

void ZonePath::OnTutorialEnd() {
    // Restarts the super car clock, so time spent in the tutorial does not count towards the first
    // one.
    _lastSuperCarSpawnTime = Now();
}

void ZonePath::Start() {
    // The first zone of each building is open from the start.
    const std::string& layout = Type().name;
    // Compares type names as text, so renaming either class means changing it here as well.
    if (layout == "ZonePath1" || layout == "ZonePath2_1") {
        Unlock();
    }
}

void ZonePath::Tick() {
    const int stage = SaveManager::Data().TutorialStage;
    if (stage <= 1) {
        // At stage 0 or below, cars owed are forgotten. At stage 1 they are kept but not made, and
        // are paid off once stage 2 begins.
        if (stage <= 0 && _needSpawnCars > 0) {
            _needSpawnCars = 0;
        }
        return;
    }
    switch (_spawnType) {
        case SpawnType::freeBoxing:
            // A refused spawn changes neither the count nor the time, so the zone tries again on
            // the next tick.
            if (_needSpawnCars >= 1 && Now() - _lastCarSpawnTime > CarRespawnTime()) {
                SpawnCar();
            }
            break;
        case SpawnType::secondsDelay:
            if (_curResetTime > 0.0f) {
                _curResetTime -= ww::Time::DeltaTime();
            } else {
                // The countdown restarts even when there is no room for the car.
                _curResetTime = CarRespawnTime();
                SpawnCar();
            }
            break;
        // Cars of this type come from Unlock and OnCarBoxingReady, not from the clock.
        case SpawnType::afterFix:
            break;
    }
}

void ZonePath::Unlock() {
    switch (_spawnType) {
        case SpawnType::freeBoxing:
            // Only records that a car is owed; Tick makes it once the respawn time has passed.
            ++_needSpawnCars;
            _lastSuperCarSpawnTime = Now();
            break;
        case SpawnType::afterFix:
            SpawnCar();
            break;
        // Nothing to start here, as Tick runs the countdown whether or not the zone was unlocked.
        case SpawnType::secondsDelay:
            break;
    }
}

// ------------------------------------------------------------------ spawning

bool ZonePath::SpawnPointTaken() const {
    const Waypath* road = _mainPath.Get();
    if (!road) {
        // A missing main path counts as free, which lets the spawn go on to MakeCarFrom, where the
        // missing path is logged.
        return false;
    }
    ww::Vec3 forward;
    bool finish = false;
    const ww::Vec3 start = road->GetPosition(0.0f, forward, finish);
    std::vector<const ww::Object*> templates = CarTemplates();
    // The footprint is measured again only when the list of templates changes. The flag covers the
    // first call, when an empty list would equal the empty cached one.
    if (!_footprintKnown || templates != _footprintTemplates) {
        _footprint = SpawnPoint::FootprintOf(templates);
        _footprintTemplates = std::move(templates);
        _footprintKnown = true;
    }
    return SpawnPoint::IsTaken(GetWorld(), start, forward, _footprint);
}

std::vector<const ww::Object*> ZonePath::CarTemplates() const {
    std::vector<const ww::Object*> templates;
    for (const ww::Template& car : _cars) {
        if (const ww::Object* source = car.Get()) {
            templates.push_back(source);
        }
    }
    // The super car starts at the same point as the others, so its size counts too.
    if (const ww::Object* super = _superCar.Get()) {
        templates.push_back(super);
    }
    return templates;
}

int ZonePath::ChooseDiagnosisIndex() const {
    const int stage = SaveManager::Data().TutorialStage;
    // Drawn before the stage is looked at, so each call uses up one random number even when the
    // result is fixed.
    const int index = ww::Random::Range(0, static_cast<int>(diagnosises.size()));
    if (stage <= 2) {
        return 0;
    }
    if (stage == 3) {
        // With three diagnoses this gives min(1, 2) = 1, with a single one min(1, 0) = 0. An empty
        // list would give -1, so callers test for that first.
        return std::min(1, static_cast<int>(diagnosises.size()) - 1);
    }
    return index;
}

bool ZonePath::SpawnCar() {
    // Dead entries go first, or they would count against the limit below.
    PruneQueue();
    if (static_cast<int>(_waitingCars.size()) >= _maxCarsInQueue) {
        return false;
    }
    if (SpawnPointTaken()) {
        return false;
    }
    if (diagnosises.empty()) {
        ww::Log::Error("No diagnoses set for zone " + GetObject().Path());
        return false;
    }
    const PortableType diagnosis = diagnosises[static_cast<std::size_t>(ChooseDiagnosisIndex())];
    const bool superCarDue = SaveManager::Data().TutorialStage >= 4 && _superCar &&
                             Now() - _lastSuperCarSpawnTime >= GlobalValues::SuperCarRespawnTime();
    Car* car = nullptr;
    if (superCarDue) {
        car = SpawnSuperCar(diagnosis);
        // The clock restarts even if no super car could be made, so a bad template costs one
        // attempt and ordinary cars follow.
        _lastSuperCarSpawnTime = Now();
    } else {
        // This overload is virtual, so a layout can choose its own car and job here.
        car = SpawnCar(diagnosis, 1.0f);
    }
    if (!car) {
        return false;
    }
    AddToQueue(car);
    _lastCarSpawnTime = Now();
    // Lowered for each spawn type, though only freeBoxing waits for it to reach 1; in the other
    // modes it may fall below zero.
    --_needSpawnCars;
    return true;
}

// Makes and places the car but touches neither queue nor counters; that is left to the caller.
// Returns nullptr, with the reason logged, if no usable car came out.
Car* ZonePath::MakeCarFrom(const ww::Template& carTemplate, PortableType diagnosis, float speedMultiplier) {
    const ww::Object* source = carTemplate.Get();
    Waypath* road = _mainPath.Get();
    if (!source || !road) {
        ww::Log::Error("Zone " + GetObject().Path() +
                       " cannot make a car: " + (source ? "no main path" : "car template missing"));
        return nullptr;
    }
    // Made on the road's start already, so it never shows up anywhere else.
    ww::Vec3 forward;
    bool finish = false;
    const ww::Vec3 start = road->GetPosition(0.0f, forward, finish);
    ww::Object* copy = GetWorld().Instantiate(*source, start, ww::math::LookRotation(forward));
    Car* car = copy->GetComponent<Car>();
    if (!car) {
        ww::Log::Error("Car template " + carTemplate.Name() + " has no Car component");
        GetWorld().Destroy(copy);
        return nullptr;
    }
    car->Init(road, diagnosis, speedMultiplier);
    return car;
}

Car* ZonePath::SpawnCar(PortableType diagnosis, float speedMultiplier) {
    if (_cars.empty()) {
        ww::Log::Error("No car templates set for zone " + GetObject().Path());
        return nullptr;
    }
    const int pick = ww::Random::Range(0, static_cast<int>(_cars.size()));
    return MakeCarFrom(_cars[static_cast<std::size_t>(pick)], diagnosis, speedMultiplier);
}

Car* ZonePath::SpawnSuperCar(PortableType diagnosis) {
    Car* car = MakeCarFrom(_superCar, diagnosis, 1.0f);
    if (car) {
        car->SetDropSuitcaseMoney(SuperCarSuitcaseMoney());
    }
    return car;
}

int ZonePath::SuperCarSuitcaseMoney() const {
    // A layout without its own amount still gets its super car, but with 0 to drop.
    ww::Log::Error("Not set action for " + LayoutName());
    return 0;
}

Car* ZonePath::SpawnTutorialCar(PortableType portableType, float distancePercent, float speedMultiplier) {
    // The lesson's car skips the queue, the limit, the check of the spawn point and the count of
    // cars owed.
    Car* car = SpawnCar(portableType, speedMultiplier);
    if (car) {
        car->SetTravelDistanceInPercent(distancePercent);
    }
    return car;
}

// ------------------------------------------------------------------ the queue

void ZonePath::AddToQueue(Car* car) {
    _waitingCars.emplace_back(car);
}

void ZonePath::RemoveFromQueue(const Car* car) {
    const auto it = std::find_if(_waitingCars.begin(), _waitingCars.end(),
                                 [car](const ww::Ref<Car>& queued) { return queued.Get() == car; });
    // A car that is not queued is no error: SendAlong calls this for cars at any point of their
    // trip.
    if (it != _waitingCars.end()) {
        _waitingCars.erase(it);
    }
}

// A car destroyed elsewhere no longer holds a place.
void ZonePath::PruneQueue() {
    std::erase_if(_waitingCars, [](const ww::Ref<Car>& car) { return !car; });
}

std::vector<Car*> ZonePath::WaitingCars() const {
    std::vector<Car*> cars;
    for (const ww::Ref<Car>& car : _waitingCars) {
        // Destruction is deferred, so a car can still be reachable while already marked for
        // removal; such cars are left out.
        if (Car* live = car.Get(); live && !live->GetObject().IsDestroyQueued()) {
            cars.push_back(live);
        }
    }
    return cars;
}

void ZonePath::RemoveQueueAndSpawnCar() {
    // Each queued car lowered the count when it was made, so the places are given back: with 0
    // owed and three queued, three are owed again.
    _needSpawnCars += static_cast<int>(_waitingCars.size());
    for (const ww::Ref<Car>& car : _waitingCars) {
        if (Car* live = car.Get()) {
            GetWorld().Destroy(&live->GetObject());
        }
    }
    _waitingCars.clear();
    // The car at the head is dropped as well, or the next free bay would be given to a car marked
    // for removal.
    _waitingBoxingCar.Reset();
    // This mode does not spawn by the count, so one car is made at once instead of after the
    // countdown.
    if (_spawnType == SpawnType::secondsDelay) {
        SpawnCar();
    }
}

// ------------------------------------------------------------------ the road of a car

void ZonePath::OnCarEndPath(Car* car) {
    if (!car) {
        return;
    }
    // A trip runs enter, boxing, then exit and destroy, with nextPath before exit when the bay's
    // exit road leads into another one.
    switch (car->Finish()) {
        case FinishType::enter:
            CarEnter(car);
            break;
        case FinishType::boxing:
            car->SetBoxing();
            // A parked car has left the queue, so a replacement is owed. If a drift car had taken
            // the count to -1, this only brings it back to 0 and no car is made.
            ++_needSpawnCars;
            break;
        case FinishType::exit:
            SendAlong(car, _mainExitPath.Get(), FinishType::destroy, nullptr, "main exit path");
            break;
        case FinishType::destroy:
            GetWorld().Destroy(&car->GetObject());
            break;
        case FinishType::nextPath: {
            // A car without a path gives nullptr below, so SendAlong logs it and removes the car.
            Waypath* current = car->GetWaypath();
            SendAlong(car, current ? current->NextPath() : nullptr, FinishType::exit, nullptr,
                      "next path after " + (current ? current->GetObject().Path() : std::string("(none)")));
            break;
        }
    }
}

int ZonePath::ChooseFreeBoxing() const {
    std::vector<int> free;
    for (std::size_t i = 0; i < _carBoxings.size(); ++i) {
        if (const CarBay* boxing = _carBoxings[i].Get(); boxing && boxing->IsEmpty()) {
            free.push_back(static_cast<int>(i));
        }
    }
    if (free.empty()) {
        // No free bay is a normal result; CarEnter then keeps the car waiting.
        return -1;
    }
    return free[static_cast<std::size_t>(ww::Random::Range(0, static_cast<int>(free.size())))];
}

void ZonePath::CarEnter(Car* car) {
    const int id = ChooseFreeBoxing();
    if (id < 0) {
        Car* waiting = _waitingBoxingCar.Get();
        // The same car may come through here again, so it is compared with the one waiting and not
        // sent away for its own sake.
        if (waiting && waiting != car) {
            // Only one car waits at the head of the queue; a second one is sent away.
            RemoveFromQueue(car);
            GetWorld().Destroy(&car->GetObject());
        } else {
            _waitingBoxingCar.Reset(car);
        }
        return;
    }
    SendToBoxing(car, id);
    // Tested only after a car has been sent to a bay, because the drift car appears at the head of
    // the queue, where that car stood.
    if (Now() - _lastSuperCarSpawnTime >= GlobalValues::SuperCarRespawnTime()) {
        SpawnDriftCar();
    }
}

void ZonePath::SendToBoxing(Car* car, int id) {
    CarBay* boxing = _carBoxings[static_cast<std::size_t>(id)].Get();
    if (!SendAlong(car, GetBoxingPath(id), FinishType::boxing, boxing,
                   "enter path for bay " + std::to_string(id))) {
        return;
    }
    // The bay is taken as soon as the car sets off, not when it arrives, so no other car can
    // choose it in between. If the road was missing, the bay stays empty.
    boxing->SetIsEmpty(false);
    RemoveFromQueue(car);
}

// A road missing in the content would leave the car standing where it is for good,
// in the way of every car behind it: the zone names the road and takes the car off.
bool ZonePath::SendAlong(Car* car, Waypath* path, FinishType finishType, CarBay* carBoxing,
                         const std::string& road) {
    // True means the car is on its new road. False means it has been marked for removal, so a
    // caller must stop working with it.
    if (path) {
        car->SetPath(path, finishType, carBoxing);
        return true;
    }
    ww::Log::Error("Zone " + GetObject().Path() + " has no " + road + "; " + car->GetObject().Name() +
                   " is taken off the road");
    RemoveFromQueue(car);
    // Clears the waiting place too, or OnCarBoxingEmpty would later send this removed car to a
    // bay.
    if (_waitingBoxingCar.Get() == car) {
        _waitingBoxingCar.Reset();
    }
    GetWorld().Destroy(&car->GetObject());
    return false;
}

void ZonePath::OnCarBoxingEmpty() {
    Car* waiting = _waitingBoxingCar.Get();
    if (!waiting) {
        return;
    }
    // Emptied before CarEnter, which puts the car back if there is still no free bay.
    _waitingBoxingCar.Reset();
    CarEnter(waiting);
}

void ZonePath::OnCarBoxingReady(Car* car, int id) {
    // The waiting car gets its chance before the finished one is sent off. Nothing here marks the
    // bay empty, so that must already be done for the waiting car to take it.
    OnCarBoxingEmpty();
    if (car) {
        car->OnBoxingReady();
        Waypath* path = GetExitPath(id);
        // An exit road with a successor ends in nextPath, which leads on to that road; one without
        // ends in exit and goes straight to the main exit path. A missing road is left to
        // SendAlong.
        const bool hasNext = path && path->NextPath();
        SendAlong(car, path, hasNext ? FinishType::nextPath : FinishType::exit, nullptr,
                  "exit path for bay " + std::to_string(id));
    }
    // The next car is made after each finished bay, even when no car was passed in.
    if (_spawnType == SpawnType::afterFix) {
        SpawnCar();
    }
}

void ZonePath::OnFixCar(CarBay* /*carBoxing*/, Car* car) {
    OnFixCarAction.Raise(car);
}

Waypath* ZonePath::EnterPath(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= _enterPaths.size()) {
        return nullptr;
    }
    return _enterPaths[static_cast<std::size_t>(id)].Get();
}

int ZonePath::BoxingId(const CarBay* carBoxing) const {
    for (std::size_t i = 0; i < _carBoxings.size(); ++i) {
        if (_carBoxings[i].Get() == carBoxing) {
            return static_cast<int>(i);
        }
    }
    ww::Log::Error("No boxing " + (carBoxing ? carBoxing->GetObject().Name() : std::string("(none)")));
    // Callers must test for -1 before using the result as an index.
    return -1;
}

void ZonePath::OnUnlockBoxing(CarBay* carBoxing, bool spawnOnBoxing) {
    // Restored bays count too, so a bay bought later is judged against all that are open.
    ++_totalUnlockBoxings;
    // In the first two tutorial stages no car comes but the lesson's own, so a
    // restored bay starts empty then: the scripted car is to take it.
    const bool lessonCarsOnly = SaveManager::Data().TutorialStage <= 1;
    if (spawnOnBoxing && _spawnType != SpawnType::afterFix && !lessonCarsOnly) {
        const int id = BoxingId(carBoxing);
        if (id >= 0) {
            SpawnOnRestoredBoxing(id);
        }
        return;
    }
    // Reached by newly bought bays, by afterFix zones and in the first lessons: a car already
    // waiting is offered the new bay.
    OnCarBoxingEmpty();
    if (_spawnType == SpawnType::freeBoxing && _totalUnlockBoxings >= 2) {
        ++_needSpawnCars;  // every bay after the first brings one more car
    }
}

// A bay restored from the save starts with a car almost in it.
void ZonePath::SpawnOnRestoredBoxing(int id) {
    if (diagnosises.empty() || static_cast<std::size_t>(id) >= _enterPaths.size()) {
        ww::Log::Error("Zone " + GetObject().Path() + " has no enter path or diagnoses for bay " +
                       std::to_string(id));
        return;
    }
    // The tutorial's diagnoses hold here too: a car the lesson has no tool box
    // out for yet would hold the bay for good.
    const int pick = ChooseDiagnosisIndex();
    // Uses the overload that leaves the queue alone, since this car goes directly to its bay.
    Car* car = SpawnCar(diagnosises[static_cast<std::size_t>(pick)], 1.0f);
    if (!car) {
        return;
    }
    CarBay* boxing = _carBoxings[static_cast<std::size_t>(id)].Get();
    if (!SendAlong(car, _enterPaths[static_cast<std::size_t>(id)].Get(), FinishType::boxing, boxing,
                   "enter path for bay " + std::to_string(id))) {
        return;
    }
    // Set after the enter path, so the share is of that road and not of the main path: 0.99 of 50
    // units puts the car at 49.5.
    car->SetTravelDistanceInPercent(0.99f);
    boxing->SetIsEmpty(false);
    // Offsets the increase in OnCarEndPath when this car parks. It never held a place in the
    // queue, so no replacement is due.
    --_needSpawnCars;
}

// ------------------------------------------------------------------ set-up from code

void ZonePath::SetRoads(Waypath* mainPath, Waypath* mainExitPath, std::vector<Waypath*> enterPaths,
                        std::vector<Waypath*> exitPaths) {
    // Only stores the roads; SetUp builds those that are children of the zone. Entry k of both
    // lists serves bay k.
    _mainPath.Reset(mainPath);
    _mainExitPath.Reset(mainExitPath);
    _enterPaths.assign(enterPaths.begin(), enterPaths.end());
    _exitPaths.assign(exitPaths.begin(), exitPaths.end());
}

void ZonePath::SetCarBoxings(const std::vector<CarBay*>& carBoxings) {
    // Call this before SetUp, which hands out the bay ids from this order.
    _carBoxings.assign(carBoxings.begin(), carBoxings.end());
}
