// The autoplayer's walk: along the walkable floor where there is one (the
// garages), straight on the map, with the bot's thumb on the joystick. A walker
// that does not get on steps aside for a moment.

#include <random>

#include <glm/geometric.hpp>

#include "autoplay/autoplayer.h"
#include "autoplay/autoplayer_reading.h"
#include "people/player_controller.h"
#include "platform/nav/nav.h"

namespace autoplay {
namespace {

constexpr double kMovedCheckSeconds = 1.5;  // a walker that moved less than this far is blocked
constexpr float kMovedAtLeast = 0.4f;
constexpr double kSidestepSeconds = 0.7;

}  // namespace

// Along the walkable floor where there is one (the garages), straight on the map.
// A walker that does not get on steps aside for a moment.
void Autoplayer::Walk() {
    const double now = _world.GetTime().time;
    if (!_goal.valid) {
        _finger.Lift();
        return;
    }
    const ww::Object* player = Player();
    PlayerController* controller = player ? player->GetComponent<PlayerController>() : nullptr;
    _finger.CheckDrag();
    if (controller && _finger.Steering() && !controller->LockMove() &&
        glm::length(controller->MoveDirection()) < 1e-4f) {
        _finger.MoveAgain();
    }
    const ww::Vec3 me = PlayerPosition();
    if (now < _sidestepUntil) {
        _finger.Steer(_sidestep);
        return;
    }
    if (FlatDistance(me, _goal.point) <= _goal.radius) {
        _finger.Lift();
        _lastCheckTime = now;
        _lastCheckPosition = me;
        return;
    }
    if (now - _lastCheckTime >= kMovedCheckSeconds) {
        const bool blocked = FlatDistance(me, _lastCheckPosition) < kMovedAtLeast && _finger.Steering();
        _lastCheckTime = now;
        _lastCheckPosition = me;
        if (blocked) {
            const ww::Vec2 ahead = glm::normalize(Flat(_goal.point - me) + ww::Vec2(1e-4f, 0.0f));
            const bool left = std::uniform_int_distribution<int>(0, 1)(_random) == 0;
            _sidestep = left ? ww::Vec2(-ahead.y, ahead.x) : ww::Vec2(ahead.y, -ahead.x);
            _sidestep = glm::normalize(_sidestep - ahead * 0.3f);
            _sidestepUntil = now + kSidestepSeconds;
            _walk.PlanAgain();
            _finger.Steer(_sidestep);
            return;
        }
    }
    SteerTowards(_goal.point);
}

void Autoplayer::SteerTowards(const ww::Vec3& point) {
    const ww::Vec3 me = PlayerPosition();
    const ww::Vec3 next = _walk.NextPoint(_world.System<ww::NavWorld>(), _world.GetTime().time, me, point);
    const ww::Vec2 delta = Flat(next - me);
    if (glm::length(delta) < 1e-3f) {
        return;
    }
    // Screen right is world +x and screen up world +z.
    _finger.Steer(delta);
}

}  // namespace autoplay
