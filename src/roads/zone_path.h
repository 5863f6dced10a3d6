#pragma once
// The car flow of one garage zone: spawns cars at the zone's pace, queues them at
// the end of the main road, sends each to a free repair bay along that bay's
// enter path, and once the bay lets it go sends it out along the bay's exit path
// and the zone's main exit path, at whose end the car is destroyed. Each zone
// layout says which paths belong to a bay, how long the respawn pause is and,
// in some layouts, how cars are made.

#include <string>
#include <utility>
#include <vector>

#include "ads/ads_bonuses.h"
#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "roads/car_bay.h"
#include "roads/portable_type.h"
#include "roads/spawn_point.h"

class Car;
class Waypath;
enum class FinishType;

enum class SpawnType { secondsDelay = 0, afterFix = 1, freeBoxing = 2 };

template <>
struct ww::EnumNames<SpawnType> {
    static constexpr std::pair<SpawnType, const char*> entries[] = {
        {SpawnType::secondsDelay, "secondsDelay"},
        {SpawnType::afterFix, "afterFix"},
        {SpawnType::freeBoxing, "freeBoxing"},
    };
};

class ZonePath : public ww::Component, public IBonusCarFlow {
    WW_COMPONENT(ZonePath, ww::Component)
public:
    static void Describe(ww::TypeBuilder<ZonePath>& type);

    void SetUp() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Tick() override;

    // The zone opens for cars (the first zone of a building at once, others when bought).
    void Unlock();
    // A bay was bought (spawnOnBoxing false) or restored at scene start (true).
    void OnUnlockBoxing(CarBay* carBoxing, bool spawnOnBoxing);
    // The tutorial's car, outside the queue, placed at a fraction of the main road.
    Car* SpawnTutorialCar(PortableType portableType, float distancePercent, float speedMultiplier);
    void OnCarEndPath(Car* car);
    void OnCarBoxingReady(Car* car, int id);
    void OnCarBoxingEmpty();
    void OnFixCar(CarBay* carBoxing, Car* car);
    // A rewarded bonus asks for fresh cars: the queue goes, owed cars grow by as many.
    void RemoveQueueAndSpawnCar() override;

    // Spawns one car if there is room; answers whether it did.
    bool SpawnCar();

    virtual Waypath* GetExitPath(int id) const = 0;

    ww::Event<Car*> OnFixCarAction;

    // --- read by bays, tests and the rest of the game
    ww::Object* Cash() const { return _cash.Get(); }
    int BoxingId(const CarBay* carBoxing) const;
    const std::vector<ww::Ref<CarBay>>& CarBoxings() const { return _carBoxings; }
    Waypath* MainPath() const { return _mainPath.Get(); }
    Waypath* MainExitPath() const { return _mainExitPath.Get(); }
    Waypath* EnterPath(int id) const;
    std::vector<Car*> WaitingCars() const;
    Car* WaitingBoxingCar() const { return _waitingBoxingCar.Get(); }
    int NeedSpawnCars() const { return _needSpawnCars; }
    int TotalUnlockBoxings() const { return _totalUnlockBoxings; }
    int MaxCarsInQueue() const { return _maxCarsInQueue; }
    SpawnType GetSpawnType() const { return _spawnType; }
    double LastCarSpawnTime() const { return _lastCarSpawnTime; }
    double LastSuperCarSpawnTime() const { return _lastSuperCarSpawnTime; }
    float CurResetTime() const { return _curResetTime; }
    float RespawnTime() const { return CarRespawnTime(); }

    // --- set by code that builds zones without a scene file (tests, tools)
    void SetSpawnType(SpawnType type) { _spawnType = type; }
    void SetMaxCarsInQueue(int count) { _maxCarsInQueue = count; }
    void SetCars(std::vector<ww::Template> cars) { _cars = std::move(cars); }
    void SetSuperCar(ww::Template superCar) { _superCar = std::move(superCar); }
    void SetDiagnoses(std::vector<PortableType> diagnoses) { diagnosises = std::move(diagnoses); }
    const std::vector<PortableType>& Diagnoses() const { return diagnosises; }
    void SetRoads(Waypath* mainPath, Waypath* mainExitPath, std::vector<Waypath*> enterPaths,
                  std::vector<Waypath*> exitPaths);
    void SetCarBoxings(const std::vector<CarBay*>& carBoxings);

protected:
    virtual Waypath* GetBoxingPath(int id) const = 0;
    // Makes an ordinary car on the main road.
    virtual Car* SpawnCar(PortableType diagnosis, float speedMultiplier);
    virtual void SpawnDriftCar() {}
    virtual float CarRespawnTime() const { return 0.0f; }
    // Every template a car of the zone may be copied from.
    virtual std::vector<const ww::Object*> CarTemplates() const;
    // The money in a super car's suitcase; layouts without super cars report it.
    virtual int SuperCarSuitcaseMoney() const;
    // The class name the content uses, for messages.
    std::string LayoutName() const;

    Car* MakeCarFrom(const ww::Template& carTemplate, PortableType diagnosis, float speedMultiplier);
    void AddToQueue(Car* car);
    void RemoveFromQueue(const Car* car);
    static double Now();

    std::vector<PortableType> diagnosises;
    std::vector<ww::Ref<CarBay>> _carBoxings;
    ww::Ref<Waypath> _mainPath;
    ww::Ref<Waypath> _mainExitPath;
    std::vector<ww::Ref<Waypath>> _enterPaths;
    std::vector<ww::Ref<Waypath>> _exitPaths;
    double _lastCarSpawnTime = 0.0;
    double _lastSuperCarSpawnTime = 0.0;
    int _needSpawnCars = 0;
    std::vector<ww::Ref<Car>> _waitingCars;

private:
    bool SpawnPointTaken() const;
    int ChooseDiagnosisIndex() const;
    Car* SpawnSuperCar(PortableType diagnosis);
    void CarEnter(Car* car);
    int ChooseFreeBoxing() const;
    void SendToBoxing(Car* car, int id);
    bool SendAlong(Car* car, Waypath* path, FinishType finishType, CarBay* carBoxing,
                   const std::string& road);
    void SpawnOnRestoredBoxing(int id);
    void OnTutorialEnd();
    void PruneQueue();

    int _maxCarsInQueue = 4;
    SpawnType _spawnType = SpawnType::secondsDelay;
    std::vector<ww::Template> _cars;
    ww::Template _superCar;
    ww::Ref<ww::Object> _cash;  // the zone's cash desk, where its drivers pay
    int _totalUnlockBoxings = 0;
    ww::Ref<Car> _waitingBoxingCar;
    float _curResetTime = 1.0f;
    ww::Subscription _tutorialEndSubscription;  // while enabled
    // The ground the zone's car templates cover, worked out once for the templates
    // it was worked out for: a zone whose spawn spot is taken asks every frame.
    mutable std::vector<const ww::Object*> _footprintTemplates;
    mutable SpawnPoint::Footprint _footprint;
    mutable bool _footprintKnown = false;
};
