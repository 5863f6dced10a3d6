/*
 * Fills a path with copies up to a limit and moves the walkers among them. The spawner turns a
 * distance along the path into a position and heading, hands the copy its path and distance, and
 * from then on leaves it to move by itself. It is never told when a copy ends: the reference it
 * holds comes back null, which frees a place for the next one.
 */
#include "world/map_traffic.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "roads/car.h"
#include "roads/waypath.h"

WW_DEFINE_COMPONENT(MapSpawnTraffic)
WW_DEFINE_COMPONENT(MapCharacter)

namespace math = ww::math;

// ------------------------------------------------------------------ spawner

void MapSpawnTraffic::Describe(ww::TypeBuilder<MapSpawnTraffic>& type) {
    type.Field("_path", &MapSpawnTraffic::_path);
    type.Field("_spawnObjects", &MapSpawnTraffic::_spawnObjects);
    type.Field("_spawnTime", &MapSpawnTraffic::_spawnTime);
    type.Field("_deviationTime", &MapSpawnTraffic::_deviationTime);
    type.Field("_spawnPrewarm", &MapSpawnTraffic::_spawnPrewarm);
    type.Field("_maxActiveObjects", &MapSpawnTraffic::_maxActiveObjects);
}

void MapSpawnTraffic::Start() {
    Waypath* path = _path.Get();
    if (!path) {
        // Spawn uses the path without checking it, so a spawner that has none is switched off
        // before it can tick.
        ww::Log::Error("MapSpawnTraffic " + GetObject().Path() + ": no _path set; it spawns nothing");
        SetEnabled(false);
        return;
    }
    // No zone: a car at the end of such a path removes itself.
    path->Init(nullptr);
    if (_spawnPrewarm) {
        Prewarm();
    }
}

void MapSpawnTraffic::Prewarm() {
    const float total = _path->TotalDistance();
    // Half the limit, rounded down: 5 gives 2 copies. On a path 100 long, draws of 50 and 48 lie
    // only 2 apart, so the second moves to 53.
    for (const float d : PrewarmDistances(_maxActiveObjects / 2, total,
                                          [](float max) { return ww::Random::Range(0.0f, max); })) {
        Spawn(d);
    }
}

void MapSpawnTraffic::Tick() {
    if (_curSpawnTime > 0.0f) {
        _curSpawnTime -= ww::Time::DeltaTime();
        return;
    }
    // With the defaults the wait is 4 to 6 seconds. It restarts before the limit is checked, so a
    // full path waits a whole interval before trying again. The timer begins at 0, so the first
    // tick already tries to spawn.
    _curSpawnTime = _spawnTime * (1.0f + ww::Random::Range(-_deviationTime, _deviationTime));
    DropGone();
    if (static_cast<int>(_activeObjects.size()) < _maxActiveObjects) {
        Spawn(0.0f);
    }
}

void MapSpawnTraffic::DropGone() {
    std::erase_if(_activeObjects, [](const ww::Ref<ww::Object>& object) { return !object.Get(); });
}

std::size_t MapSpawnTraffic::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(_activeObjects.begin(), _activeObjects.end(),
                                                  [](const ww::Ref<ww::Object>& o) { return o.Get(); }));
}

void MapSpawnTraffic::Spawn(float distance) {
    if (_spawnObjects.empty()) {
        return;
    }
    const ww::Template& chosen =
        _spawnObjects[static_cast<std::size_t>(ww::Random::Range(0, static_cast<int>(_spawnObjects.size())))];
    const ww::Object* source = chosen.Get();
    if (!source) {
        return;
    }
    Waypath* path = _path.Get();
    ww::Vec3 forward;
    bool finish = false;
    const ww::Vec3 position = path->GetPosition(distance, forward, finish);
    ww::Object* copy = GetWorld().Instantiate(*source, position, math::LookRotation(forward));
    if (Car* car = copy->GetComponent<Car>()) {
        car->Init(path, PortableType::none, 1.0f);
        car->SetTravelDistance(distance);
    } else if (MapCharacter* walker = copy->GetComponent<MapCharacter>()) {
        // Init must come first: SetTravelDistance places the walker through the path that Init
        // stores.
        walker->Init(path);
        walker->SetTravelDistance(distance);
    }
    // Counted against the limit even if the copy carries neither component.
    _activeObjects.emplace_back(copy);
}

// ------------------------------------------------------------------ walker

void MapCharacter::Describe(ww::TypeBuilder<MapCharacter>& type) {
    type.Field("_moveSpeed", &MapCharacter::_moveSpeed);
}

void MapCharacter::Init(Waypath* waypath) {
    _waypath.Reset(waypath);
    _moving = true;
    // At the default base speed of 1.5 this gives 1.2 to 1.8 units per second.
    _speed = _moveSpeed * ww::Random::Range(0.8f, 1.2f);
}

void MapCharacter::PhysicsTick() {
    if (!_moving) {
        return;
    }
    Waypath* path = _waypath.Get();
    if (!path) {
        _moving = false;
        return;
    }
    _travelDistance += _speed * ww::Time::FixedDeltaTime();
    ww::Vec3 forward;
    bool finish = false;
    const ww::Vec3 position = path->GetPosition(_travelDistance, forward, finish);
    GetObject().SetPositionAndRotation(position, math::LookRotation(forward));
    if (finish) {
        // Stops the walker as well, so a further physics tick would do nothing.
        _moving = false;
        GetWorld().Destroy(&GetObject());
    }
}

void MapCharacter::SetTravelDistance(float value) {
    _travelDistance = value;
    if (Waypath* path = _waypath.Get()) {
        ww::Vec3 forward;
        // Not acted on here: a walker set at the end is removed by its next physics tick.
        bool finish = false;
        const ww::Vec3 position = path->GetPosition(value, forward, finish);
        GetObject().SetPositionAndRotation(position, math::LookRotation(forward));
    }
}
