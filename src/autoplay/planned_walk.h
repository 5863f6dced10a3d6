#pragma once
// A walk along the floor's walkable mesh to a point that may move: the way is
// planned with NavWorld::FindPath, planned again now and then (and at once when
// the point moves away), and followed corner by corner. Where the mesh has no
// way — or none at all, as on the map — the last stretch, or all of it, is
// straight. Each walker keeps its own distances: how near a corner counts as
// reached and how often the way is planned again.

#include <cstddef>
#include <vector>

#include "platform/core/math.h"
#include "platform/nav/nav.h"

namespace autoplay {

class PlannedWalk {
public:
    PlannedWalk(float cornerReached, double replanSeconds)
        : _cornerReached(cornerReached), _replanSeconds(replanSeconds) {}

    // The point to head for now, walking from `from` to `to` at game time `now`.
    ww::Vec3 NextPoint(ww::NavWorld& nav, double now, const ww::Vec3& from, const ww::Vec3& to);
    // The way is planned again at the next step (after a sidestep or a detour).
    void PlanAgain() { _plannedAt = -1e9; }

    // The way last planned (empty before the first) and the point it was planned to.
    const std::vector<ww::Vec3>& Path() const { return _path; }
    const ww::Vec3& PlannedTo() const { return _plannedTo; }
    float CornerReached() const { return _cornerReached; }

private:
    void Plan(ww::NavWorld& nav, double now, const ww::Vec3& from, const ww::Vec3& to);

    float _cornerReached;
    double _replanSeconds;
    std::vector<ww::Vec3> _path;
    std::size_t _index = 0;
    ww::Vec3 _plannedTo{1e9f};
    double _plannedAt = -1e9;
};

}  // namespace autoplay
