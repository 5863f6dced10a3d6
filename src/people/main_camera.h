#pragma once
// The scene's camera: follows the player at a fixed offset, glides to other
// targets and back (the tutorials point it at boxes, bays and cars), and makes a
// short sideways trip to show a newly bought zone while the player waits.

#include "platform/core/fields.h"
#include "platform/core/routine.h"

namespace ww {
class Camera;
}

class MainCamera : public ww::Component {
    WW_COMPONENT(MainCamera, ww::Component)
public:
    static void Describe(ww::TypeBuilder<MainCamera>& type);

    static MainCamera* Instance() { return _instance; }

    void SetUp() override;
    void OnDestroy() override;
    void Start() override;
    void PhysicsTick() override;

    // Switches the target at once and glides there over changeTime seconds,
    // changing the field of view on the way when asked.
    void ChangeTarget(ww::Object* target, float changeTime, bool changeFieldOfView = false,
                      float fieldOfView = 60.0f);
    void ChangeTargetToPlayer(float changeTime);
    // Slides along X to the point, waits, comes back; the player cannot move meanwhile.
    void LookUnlockZone(const ww::Vec3& point);

    // Editor-set values, for scenes built in code.
    void SetCharacter(ww::Object* character) { _character.Reset(character); }
    void SetOffset(const ww::Vec3& offset) { _offset = offset; }
    void SetLerp(float lerp) { _lerp = lerp; }

    ww::Vec3 TargetPosition() const;
    ww::Object* Target() const { return _target.Get(); }
    bool Paused() const { return _paused; }

    static constexpr float kDefaultFieldOfView = 60.0f;
    static constexpr float kTripSpeed = 10.0f;  // units per second
    static constexpr float kTripPause = 0.5f;   // seconds at the zone

private:
    ww::Routine Glide(float changeTime, bool changeFieldOfView, float fieldOfView);
    ww::Routine ZoneTrip(ww::Vec3 point);
    ww::Routine MoveBetween(ww::Vec3 from, ww::Vec3 to, float time);

    ww::Ref<ww::Object> _character;
    ww::Vec3 _offset{0.0f, 12.0f, -10.0f};
    float _lerp = 5.0f;
    bool _paused = false;
    ww::Ref<ww::Object> _target;
    ww::Ref<ww::Camera> _camera;
    ww::RoutineHandle _glide;
    ww::RoutineHandle _trip;

    static inline MainCamera* _instance = nullptr;
};
