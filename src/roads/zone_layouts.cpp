/*
 * Answers the questions the base zone leaves to each layout: which road serves a bay, how long to
 * wait between cars and what a super car drops. The base class keeps control of queue and bays and
 * calls these overrides when it needs a road or a car. Two layouts go further: ZonePath2 places
 * drifting cars at the end of the main path, and ZonePath2_1 draws car and job from one set.
 */
#include "roads/zone_layouts.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "roads/car.h"
#include "roads/car_drift.h"
#include "roads/waypath.h"
#include "state/global_values.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(ZonePath1)
WW_DEFINE_COMPONENT(ZonePath2)
WW_DEFINE_COMPONENT(ZonePath3)
WW_DEFINE_COMPONENT(ZonePath4)
WW_DEFINE_COMPONENT(ZonePath2_1)

namespace {

Waypath* PathAt(const std::vector<ww::Ref<Waypath>>& paths, int id) {
    // An id outside the list gives nullptr, just like an empty entry. The base zone's SendAlong
    // turns that into a logged error and removes the car.
    if (id < 0 || static_cast<std::size_t>(id) >= paths.size()) {
        return nullptr;
    }
    return paths[static_cast<std::size_t>(id)].Get();
}

bool StillLocked(const std::vector<int>& leftPrices, std::size_t bay) {
    // A bay is locked while at least 1 is left to pay. A bay beyond the end of the price list
    // counts as bought.
    return bay < leftPrices.size() && leftPrices[bay] >= 1;
}

// Bays 0 and 1 take the short way out while bays 3 and 4 are not bought yet.
Waypath* ExitWithDirectPaths(const std::vector<ww::Ref<Waypath>>& exitPaths,
                             const std::vector<int>& leftPrices, Waypath* directExit1, Waypath* directExit2,
                             int id) {
    // With prices left of {0, 0, 0, 500, 800}, bay 0 gets directExit1 and bay 1 directExit2; once
    // the 500 is paid, bay 0 changes to exitPaths[0]. There is no fallback: an unset direct exit
    // gives nullptr while the later bay is locked.
    if (id == 0 && StillLocked(leftPrices, 3)) {
        return directExit1;
    }
    if (id == 1 && StillLocked(leftPrices, 4)) {
        return directExit2;
    }
    return PathAt(exitPaths, id);
}

}  // namespace

// ------------------------------------------------------------------ ZonePath1

void ZonePath1::Describe(ww::TypeBuilder<ZonePath1>& type) {
    type.Field("_directExitPath1", &ZonePath1::_directExitPath1);
    type.Field("_directExitPath2", &ZonePath1::_directExitPath2);
}

void ZonePath1::SetDirectExitPaths(Waypath* first, Waypath* second) {
    _directExitPath1.Reset(first);
    _directExitPath2.Reset(second);
}

Waypath* ZonePath1::GetExitPath(int id) const {
    // The prices are read from the save at each call, so a purchase changes the exit of the next
    // car that asks.
    return ExitWithDirectPaths(_exitPaths, SaveManager::Data().LeftPriceToUnlockCarBoxing1,
                               _directExitPath1.Get(), _directExitPath2.Get(), id);
}

Waypath* ZonePath1::GetBoxingPath(int id) const {
    return PathAt(_enterPaths, id);
}

float ZonePath1::CarRespawnTime() const {
    return GlobalValues::Building1Zone1CarRespawnTime();
}

int ZonePath1::SuperCarSuitcaseMoney() const {
    return GlobalValues::SuperCarSuitcaseMoneyBoxing1();
}

// ------------------------------------------------------------------ ZonePath2

void ZonePath2::Describe(ww::TypeBuilder<ZonePath2>& type) {
    type.Field("_carDrift", &ZonePath2::_carDrift);
    type.Field("_directExitPath1", &ZonePath2::_directExitPath1);
    type.Field("_directExitPath2", &ZonePath2::_directExitPath2);
}

void ZonePath2::SetDirectExitPaths(Waypath* first, Waypath* second) {
    _directExitPath1.Reset(first);
    _directExitPath2.Reset(second);
}

Waypath* ZonePath2::GetExitPath(int id) const {
    return ExitWithDirectPaths(_exitPaths, SaveManager::Data().LeftPriceToUnlockCarBoxing2,
                               _directExitPath1.Get(), _directExitPath2.Get(), id);
}

Waypath* ZonePath2::GetBoxingPath(int id) const {
    return PathAt(_enterPaths, id);
}

float ZonePath2::CarRespawnTime() const {
    return GlobalValues::Building1Zone2CarRespawnTime();
}

int ZonePath2::SuperCarSuitcaseMoney() const {
    return GlobalValues::SuperCarSuitcaseMoneyBoxing2();
}

// The super car skips the road: it drifts straight to the head of the queue.
void ZonePath2::SpawnDriftCar() {
    const ww::Object* source = _carDrift.Get();
    Waypath* road = _mainPath.Get();
    // Without a template, a main path or a diagnosis the call ends quietly, before anything is
    // made or counted.
    if (!source || !road || diagnosises.empty()) {
        return;
    }
    const ww::Vec3 queueHead = road->GetPosition(road->TotalDistance());
    // The copy gets a fixed turn here, whereas MakeCarFrom faces a car along its road.
    ww::Object* copy = GetWorld().Instantiate(*source, queueHead, ww::math::Euler(0.0f, 170.0f, 0.0f));
    // The search covers children, so the Car may sit below the template's root; MakeCarFrom looks
    // on the root alone.
    Car* car = copy->GetComponentInChildren<Car>();
    CarDrift* drift = copy->GetComponentInChildren<CarDrift>();
    // Tested before the queue or the counters change, so a bad template leaves no trace but the
    // log line.
    if (!car || !drift) {
        ww::Log::Error("Drift car template " + _carDrift.Name() + " needs a Car and a CarDrift");
        GetWorld().Destroy(copy);
        return;
    }
    const int index = ww::Random::Range(0, static_cast<int>(diagnosises.size()));
    // The queue limit in SpawnCar is not applied on this route, so a drift car can come on top of
    // a full queue.
    AddToQueue(car);
    drift->Init(this, diagnosises[static_cast<std::size_t>(index)]);
    car->SetDropSuitcaseMoney(GlobalValues::SuperCarSuitcaseMoneyBoxing2());
    // Both clocks restart: the next super car waits its full interval, and so does the next
    // ordinary car in freeBoxing mode.
    _lastCarSpawnTime = Now();
    _lastSuperCarSpawnTime = Now();
    --_needSpawnCars;
}

// ------------------------------------------------------------------ ZonePath3, ZonePath4

Waypath* ZonePath3::GetExitPath(int id) const {
    return PathAt(_exitPaths, id);
}

Waypath* ZonePath3::GetBoxingPath(int id) const {
    return PathAt(_enterPaths, id);
}

float ZonePath3::CarRespawnTime() const {
    return GlobalValues::Building1Zone3CarRespawnTime();
}

int ZonePath3::SuperCarSuitcaseMoney() const {
    return GlobalValues::SuperCarSuitcaseMoneyBoxing3();
}

// Only the roads are overridden. Pace and suitcase money come from the base class, whose money
// version logs an error and returns 0.
Waypath* ZonePath4::GetExitPath(int id) const {
    return PathAt(_exitPaths, id);
}

Waypath* ZonePath4::GetBoxingPath(int id) const {
    return PathAt(_enterPaths, id);
}

// ------------------------------------------------------------------ ZonePath2_1

void ZonePath2_1::Describe(ww::TypeBuilder<ZonePath2_1>& type) {
    type.Field("_separateCarDiagnoses", &ZonePath2_1::_separateCarDiagnoses);
}

Waypath* ZonePath2_1::GetExitPath(int id) const {
    return PathAt(_exitPaths, id);
}

Waypath* ZonePath2_1::GetBoxingPath(int id) const {
    return PathAt(_enterPaths, id);
}

float ZonePath2_1::CarRespawnTime() const {
    return GlobalValues::Building2Zone1CarRespawnTime();
}

// The job passed in is ignored: it comes from the chosen template set.
Car* ZonePath2_1::SpawnCar(PortableType /*diagnosis*/, float speedMultiplier) {
    // The base SpawnCar() still wants a non-empty diagnosises list before it gets here, even
    // though that job is dropped.
    if (_separateCarDiagnoses.empty()) {
        ww::Log::Error("No car sets for zone " + GetObject().Path());
        return nullptr;
    }
    // The set is drawn first, then a job and a car from inside it, so a car is never paired with a
    // job from another set.
    const auto& set = _separateCarDiagnoses[static_cast<std::size_t>(
        ww::Random::Range(0, static_cast<int>(_separateCarDiagnoses.size())))];
    // Only the drawn set is tested. The test keeps both draws below from running on an empty
    // range.
    if (set.Diagnoses().empty() || set.Cars().empty()) {
        ww::Log::Error("A car set of zone " + GetObject().Path() + " has no cars or no diagnoses");
        return nullptr;
    }
    const PortableType diagnosis = set.Diagnoses()[static_cast<std::size_t>(
        ww::Random::Range(0, static_cast<int>(set.Diagnoses().size())))];
    const ww::Template& carTemplate =
        set.Cars()[static_cast<std::size_t>(ww::Random::Range(0, static_cast<int>(set.Cars().size())))];
    return MakeCarFrom(carTemplate, diagnosis, speedMultiplier);
}

std::vector<const ww::Object*> ZonePath2_1::CarTemplates() const {
    // The base zone measures its spawn footprint from this list, so the cars of the sets must be
    // in it for their size to count.
    std::vector<const ww::Object*> templates = ZonePath::CarTemplates();
    for (const SeparateCarDiagnosis& set : _separateCarDiagnoses) {
        for (const ww::Template& car : set.Cars()) {
            if (const ww::Object* source = car.Get()) {
                templates.push_back(source);
            }
        }
    }
    return templates;
}
