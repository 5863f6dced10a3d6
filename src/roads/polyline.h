#pragma once
// The pure geometry of a road: corner points rounded into a dense polyline of
// short chords, and the answer to "where am I after travelling this far?".

#include <vector>

#include "platform/core/math.h"

struct RoadPolyline {
    std::vector<ww::Vec3> points;
    std::vector<float> distances;  // entry k: length from point k to point k + 1
    float totalDistance = 0.0f;

    // Appends a point; one that coincides with the last point is dropped.
    void Add(const ww::Vec3& point);
};

// Replaces every inner corner of the corner list by a circular arc of the given
// radius (shrunk where the neighbouring segments are too short), cut into chords of
// at most maxSectorLength of arc. The first and the last corner are kept exactly.
RoadPolyline BuildRoundedPolyline(const std::vector<ww::Vec3>& corners, float steeringRadius,
                                  float maxSectorLength);

struct RoadSample {
    ww::Vec3 position{0.0f};
    ww::Vec3 forward{0.0f};
    bool finish = false;
};

// The point reached after travelling distance along the polyline. A vehicle in
// reverse gear moves the same way but faces backwards.
RoadSample SampleRoad(const RoadPolyline& road, float distance, bool reverseGear);
