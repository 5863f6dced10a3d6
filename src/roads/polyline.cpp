#include "roads/polyline.h"

#include <cmath>
#include <limits>

namespace {

using ww::Vec3;
namespace math = ww::math;

// The turn from a to b about the up axis, in degrees; a turn from +z towards +x
// is positive, and a straight line counts as positive too.
float SignedTurn(const Vec3& a, const Vec3& b) {
    const float angle = math::Angle(a, b);
    return glm::dot(math::kUp, glm::cross(a, b)) < 0.0f ? -angle : angle;
}

Vec3 TurnAboutUp(const Vec3& v, float degrees) {
    return math::AngleAxis(degrees, math::kUp) * v;
}

float HalfTurnTangent(float turnDegrees) {
    return std::tan(turnDegrees * 0.5f * math::kDegToRad);
}

// Adds the arc that replaces the corner at the end of the segment start + d * len,
// with tangent length t, and the corner's turn.
void AddCornerArc(RoadPolyline& road, const Vec3& start, const Vec3& d, float len, float t, float turn,
                  float maxSectorLength) {
    const float radius = std::fabs(t / HalfTurnTangent(turn));
    const Vec3 perp = TurnAboutUp(d, turn < 0.0f ? -90.0f : 90.0f);
    const Vec3 arcStart = start + d * (len - t);
    const Vec3 centre = arcStart + perp * radius;
    const int sectors = math::CeilToInt(std::fabs(turn) * (radius * math::kPi / 180.0f) / maxSectorLength);
    // The arc's end point belongs to the next segment, which adds it.
    for (int j = 0; j < sectors; ++j) {
        road.Add(centre + TurnAboutUp(arcStart - centre, turn * static_cast<float>(j) / sectors));
    }
}

}  // namespace

void RoadPolyline::Add(const Vec3& point) {
    if (!points.empty()) {
        if (math::Approximately(points.back(), point)) {
            return;
        }
        const float length = math::Distance(points.back(), point);
        distances.push_back(length);
        totalDistance += length;
    }
    points.push_back(point);
}

RoadPolyline BuildRoundedPolyline(const std::vector<Vec3>& corners, float steeringRadius,
                                  float maxSectorLength) {
    RoadPolyline road;
    const std::size_t n = corners.size();
    if (n == 1) {
        road.Add(corners.front());  // not a road, but it still has a place
    }
    float tPrev = 0.0f;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vec3& from = corners[i];
        const Vec3& to = corners[i + 1];
        const Vec3 d = math::Normalized(to - from);
        const float len = math::Distance(from, to);
        if (i == 0 || tPrev != 0.0f) {
            road.Add(from + d * tPrev);
        }

        const bool lastSegment = i + 2 >= n;
        const float nextLen =
            lastSegment ? std::numeric_limits<float>::max() : math::Distance(to, corners[i + 2]);
        const float turn = lastSegment ? 0.0f : SignedTurn(to - from, corners[i + 2] - to);

        float t = std::fabs(steeringRadius * HalfTurnTangent(turn));
        if (t > len || t > nextLen) {
            t = std::min(len, nextLen);
        }
        if (std::fabs(t) > len - tPrev) {
            t = len - tPrev;  // the arc may not start before the previous one ended
        }
        if (t == 0.0f) {
            road.Add(to);
            tPrev = 0.0f;
            continue;
        }
        AddCornerArc(road, from, d, len, t, turn, maxSectorLength);
        tPrev = t;
    }
    return road;
}

RoadSample SampleRoad(const RoadPolyline& road, float distance, bool reverseGear) {
    RoadSample sample;
    const auto& w = road.points;
    if (w.size() < 2) {
        // Not a road: stand on its only point, if any, and report the end.
        sample.position = w.empty() ? Vec3(0.0f) : w.front();
        sample.finish = true;
        return sample;
    }
    auto facing = [reverseGear](const Vec3& a, const Vec3& b) {
        return reverseGear ? math::Normalized(a - b) : math::Normalized(b - a);
    };
    if (distance >= road.totalDistance) {
        sample.finish = true;
        sample.position = w.back();
        sample.forward = facing(w[w.size() - 2], w.back());
        return sample;
    }
    float remaining = distance;
    for (std::size_t k = 0; k < road.distances.size(); ++k) {
        if (remaining < road.distances[k]) {
            const Vec3 dir = math::Normalized(w[k + 1] - w[k]);
            sample.position = w[k] + dir * remaining;
            sample.forward = facing(w[k], w[k + 1]);
            return sample;
        }
        remaining -= road.distances[k];
    }
    // Float error carried the distance past the last segment: stand at the end.
    sample.position = w.back();
    sample.forward = facing(w[w.size() - 2], w.back());
    return sample;
}
