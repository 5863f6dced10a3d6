#pragma once
// A player's thumb on the joystick for the plays in a whole scene: it walks the
// mechanic to a floor point along the walkable floor, steps aside for a moment
// when something holds him up, and lifts when he is there. Everything goes in
// through the input system, as a finger on the screen would.

#include <glm/glm.hpp>

#include "autoplay/bot_finger.h"
#include "autoplay/planned_walk.h"
#include "people/player_controller.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/nav/nav.h"

namespace people_test {

class Thumb {
public:
    explicit Thumb(ww::World& world) : _world(world), _finger(world), _walk(0.35f, 1.0) {}

    // One frame's steering; true (and the thumb lifted) once the mechanic stands
    // within `near` of the goal on the floor.
    bool WalkTo(const ww::Object& mechanic, const ww::Vec3& goal, float near = 0.4f) {
        const double now = _world.GetTime().time;
        const ww::Vec3 me = mechanic.Position();
        _finger.CheckDrag();
        if (const auto* controller = mechanic.GetComponent<PlayerController>();
            controller && _finger.Steering() && !controller->LockMove() &&
            glm::length(controller->MoveDirection()) < 1e-4f) {
            _finger.MoveAgain();
        }
        if (Flat(goal - me) == ww::Vec2(0.0f) || glm::length(Flat(goal - me)) <= near) {
            _finger.Lift();
            _checkedAt = now;
            _checkedWhere = me;
            return true;
        }
        if (now < _asideUntil) {
            _finger.Steer(_aside);
            return false;
        }
        if (now - _checkedAt >= 1.0) {
            const bool held = glm::length(Flat(me - _checkedWhere)) < 0.3f && _finger.Steering();
            _checkedAt = now;
            _checkedWhere = me;
            if (held) {
                const ww::Vec2 ahead = glm::normalize(Flat(goal - me));
                _side = -_side;
                _aside = glm::normalize(ww::Vec2(-ahead.y, ahead.x) * _side - ahead * 0.3f);
                _asideUntil = now + 0.6;
                _walk.PlanAgain();
                _finger.Steer(_aside);
                return false;
            }
        }
        const ww::Vec3 next = _walk.NextPoint(_world.System<ww::NavWorld>(), now, me, goal);
        const ww::Vec2 delta = Flat(next - me);
        if (glm::length(delta) > 1e-3f) {
            _finger.Steer(delta);  // screen right is world +x, screen up world +z
        }
        return false;
    }
    void Lift() { _finger.Lift(); }
    autoplay::BotFinger& Finger() { return _finger; }

private:
    static ww::Vec2 Flat(const ww::Vec3& v) { return {v.x, v.z}; }

    ww::World& _world;
    autoplay::BotFinger _finger;
    autoplay::PlannedWalk _walk;
    double _checkedAt = 0.0;
    ww::Vec3 _checkedWhere{0.0f};
    double _asideUntil = -1.0;
    ww::Vec2 _aside{0.0f};
    float _side = 1.0f;
};

}  // namespace people_test
