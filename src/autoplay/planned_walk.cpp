#include "autoplay/planned_walk.h"

#include <glm/geometric.hpp>

namespace autoplay {
namespace {

constexpr float kPointMoved = 0.3f;  // metres the point may move before the way is planned again

float FlatDistance(const ww::Vec3& a, const ww::Vec3& b) {
    return glm::length(ww::Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

ww::Vec3 PlannedWalk::NextPoint(ww::NavWorld& nav, double now, const ww::Vec3& from, const ww::Vec3& to) {
    if (FlatDistance(to, _plannedTo) > kPointMoved || now - _plannedAt > _replanSeconds) {
        Plan(nav, now, from, to);
    }
    // The path's first corner is where the walk began: the next one not yet reached.
    while (_index + 1 < _path.size() && FlatDistance(from, _path[_index]) < _cornerReached) {
        ++_index;
    }
    return _index < _path.size() ? _path[_index] : to;
}

void PlannedWalk::Plan(ww::NavWorld& nav, double now, const ww::Vec3& from, const ww::Vec3& to) {
    _plannedTo = to;
    _plannedAt = now;
    _path.clear();
    bool reaches = false;
    if (!nav.FindPath(from, to, _path, &reaches)) {
        _path.clear();
    }
    if (_path.empty() || !reaches) {
        _path.push_back(to);  // the last stretch, or all of it, straight
    }
    _index = _path.size() > 1 ? 1 : 0;
}

}  // namespace autoplay
