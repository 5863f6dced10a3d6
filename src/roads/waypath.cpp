/*
 * Turns the waypoints below a path object into a rounded polyline and answers questions about it
 * by travelled distance. Init has to run before the road is sampled, and again after a waypoint
 * moves.
 */
#include "roads/waypath.h"

#include <string>

#include "platform/core/log.h"
#include "roads/waypoint.h"
#include "roads/zone_path.h"

WW_DEFINE_COMPONENT(Waypath)

void Waypath::Describe(ww::TypeBuilder<Waypath>& type) {
    type.Field("_steeringRadius", &Waypath::_steeringRadius);
    type.Field("_steeringSectorsMaxLenght", &Waypath::_steeringSectorsMaxLenght);
    type.Field("_inverseForward", &Waypath::_inverseForward);
    type.Field("_nextPath", &Waypath::_nextPath);
    type.Operation("Init", static_cast<void (Waypath::*)()>(&Waypath::Init));
}

void Waypath::Init(ZonePath* zonePath) {
    _zonePath.Reset(zonePath);
    Init();
}

// Stores the values only; the road keeps its shape until the next Init.
void Waypath::SetSteering(float radius, float maxSectorLength) {
    _steeringRadius = radius;
    _steeringSectorsMaxLenght = maxSectorLength;
}

void Waypath::Init() {
    if (_steeringSectorsMaxLenght <= 0.0f) {
        ww::Log::Error("Waypath " + GetObject().Path() +
                       ": _steeringSectorsMaxLenght must be positive; using 0.25");
        // The fallback is written to the field, so a rebuild uses it without logging again.
        _steeringSectorsMaxLenght = 0.25f;
    }
    // Emptied first because Init can run more than once, and old markers would otherwise pile up.
    _points.clear();
    std::vector<ww::Vec3> corners;
    for (Waypoint* point : GetComponentsInChildren<Waypoint>()) {
        _points.emplace_back(point);
        corners.push_back(point->Position());
    }
    _road = BuildRoundedPolyline(corners, _steeringRadius, _steeringSectorsMaxLenght);
    if (_road.points.size() < 2) {
        ww::Log::Error("Waypath " + GetObject().Path() + " needs at least two distinct waypoints, has " +
                       std::to_string(_road.points.size()));
    }
    _init = true;
}

ww::Vec3 Waypath::GetPosition(float distance, ww::Vec3& forward, bool& finish) const {
    // The reverse flag is passed with each sample, so SetReverseGear takes effect without a
    // rebuild.
    const RoadSample sample = SampleRoad(_road, distance, _inverseForward);
    forward = sample.forward;
    finish = sample.finish;
    return sample.position;
}

ww::Vec3 Waypath::GetPosition(float distance) const {
    return SampleRoad(_road, distance, _inverseForward).position;
}

ww::Vec3 Waypath::GetDirection(float distance) const {
    return SampleRoad(_road, distance, _inverseForward).forward;
}
