#pragma once
// The town's traffic: spawners that keep a road or a pavement busy with cars and
// walkers, and the walkers themselves. Pure decoration: every copy follows its
// path to the end and removes itself there.

#include <limits>
#include <vector>

#include "platform/core/fields.h"

class Waypath;

// One per road or pavement that carries traffic.
class MapSpawnTraffic : public ww::Component {
    WW_COMPONENT(MapSpawnTraffic, ww::Component)
public:
    static void Describe(ww::TypeBuilder<MapSpawnTraffic>& type);

    void Start() override;
    void Tick() override;

    // The spawned copies that still exist (for tests and the scene dump).
    std::size_t ActiveCount() const;

    // The prewarm distances: `count` draws in [0, 0.8 x total], each pushed 5 away
    // when it does not lie at least 5 before the previous one. draw(max) gives a
    // uniform number in [0, max]. A plain function, so the rule can be tested alone.
    template <class Draw>
    static std::vector<float> PrewarmDistances(int count, float totalDistance, Draw draw);

private:
    static constexpr float kPrewarmGap = 5.0f;

    void Prewarm();
    void DropGone();
    void Spawn(float distance);

    ww::Ref<Waypath> _path;
    std::vector<ww::Template> _spawnObjects;
    float _spawnTime = 5.0f;
    float _deviationTime = 0.2f;
    bool _spawnPrewarm = true;
    int _maxActiveObjects = 5;
    float _curSpawnTime = 0.0f;
    std::vector<ww::Ref<ww::Object>> _activeObjects;
};

// A person walking a pavement of the map.
class MapCharacter : public ww::Component {
    WW_COMPONENT(MapCharacter, ww::Component)
public:
    static void Describe(ww::TypeBuilder<MapCharacter>& type);

    // Starts walking the path at a speed of its own (0.8 to 1.2 times the base speed).
    void Init(Waypath* waypath);
    // Stands at a distance along the path, facing along it.
    void SetTravelDistance(float value);

    void PhysicsTick() override;

    float Speed() const { return _speed; }
    float TravelDistance() const { return _travelDistance; }
    bool IsMoving() const { return _moving; }

private:
    float _moveSpeed = 1.5f;
    bool _moving = false;
    float _travelDistance = 0.0f;
    ww::Ref<Waypath> _waypath;
    float _speed = 0.0f;
};

template <class Draw>
std::vector<float> MapSpawnTraffic::PrewarmDistances(int count, float totalDistance, Draw draw) {
    std::vector<float> distances;
    float previous = std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i) {
        float d = draw(0.8f * totalDistance);
        // Signed on purpose: a point that does not lie at least 5 before the previous one moves.
        if (previous - d < kPrewarmGap) {
            d = totalDistance - d < kPrewarmGap ? d - kPrewarmGap : d + kPrewarmGap;
        }
        distances.push_back(d);
        previous = d;
    }
    return distances;
}
