#pragma once
// A road a vehicle follows by travelled distance. The corner points are the
// Waypoint markers below the path object; they are rounded into a dense polyline
// once, when the path is built, and sampled every physics step after that.

#include <vector>

#include "platform/core/fields.h"
#include "roads/polyline.h"

class Waypoint;
class ZonePath;

class Waypath : public ww::Component {
    WW_COMPONENT(Waypath, ww::Component)
public:
    static void Describe(ww::TypeBuilder<Waypath>& type);

    // Stores the owning zone (none for the town's traffic) and builds the polyline.
    void Init(ZonePath* zonePath);

    // Where a vehicle is after travelling distance from the start, which way it faces
    // and whether it has reached the end.
    ww::Vec3 GetPosition(float distance, ww::Vec3& forward, bool& finish) const;
    ww::Vec3 GetPosition(float distance) const;
    ww::Vec3 GetDirection(float distance) const;

    ZonePath* GetZonePath() const { return _zonePath.Get(); }
    Waypath* NextPath() const { return _nextPath.Get(); }
    float TotalDistance() const { return _road.totalDistance; }
    bool ReverseGear() const { return _inverseForward; }
    bool IsBuilt() const { return _init; }
    const std::vector<ww::Vec3>& Points() const { return _road.points; }
    const std::vector<float>& Distances() const { return _road.distances; }

    void SetNextPath(Waypath* next) { _nextPath.Reset(next); }
    void SetReverseGear(bool reverse) { _inverseForward = reverse; }
    void SetSteering(float radius, float maxSectorLength);

private:
    // Rebuilds the polyline from the waypoints' current positions.
    void Init();

    float _steeringRadius = 2.0f;
    float _steeringSectorsMaxLenght = 0.25f;
    bool _inverseForward = false;
    ww::Ref<Waypath> _nextPath;
    std::vector<ww::Ref<Waypoint>> _points;
    bool _init = false;
    RoadPolyline _road;
    ww::Ref<ZonePath> _zonePath;
};
