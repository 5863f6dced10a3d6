#include "people/main_camera.h"

#include <cmath>

#include "people/player_controller.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

WW_DEFINE_COMPONENT(MainCamera)

namespace {

// How far a routine's t runs in one physics step for a move of `time` seconds;
// a time of 0 arrives in the first step.
float StepShare(float time) {
    return time > 0.0f ? ww::Time::FixedDeltaTime() / time : 1.0f;
}

}  // namespace

void MainCamera::Describe(ww::TypeBuilder<MainCamera>& type) {
    type.Field("_character", &MainCamera::_character);
    type.Field("_offset", &MainCamera::_offset);
    type.Field("_lerp", &MainCamera::_lerp);
}

void MainCamera::SetUp() {
    _instance = this;
    _target = _character;
    _camera.Reset(GetComponent<ww::Camera>());
}

void MainCamera::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void MainCamera::Start() {
    if (_target) {
        GetObject().SetPosition(TargetPosition());
    }
}

ww::Vec3 MainCamera::TargetPosition() const {
    const ww::Object* target = _target.Get();
    return (target ? target->Position() : GetObject().Position() - _offset) + _offset;
}

// The camera's rotation is never changed: it keeps the look the scene gives it.
void MainCamera::PhysicsTick() {
    if (_paused || !_target) {
        return;
    }
    const float k = ww::math::Clamp01(_lerp * ww::Time::FixedDeltaTime());
    const ww::Vec3 position = GetObject().Position();
    GetObject().SetPosition(position + (TargetPosition() - position) * k);
}

// ------------------------------------------------------------------ gliding to a target

// While a zone trip runs it has the camera: the new target is taken at once and
// followed when the trip ends.
void MainCamera::ChangeTarget(ww::Object* target, float changeTime, bool changeFieldOfView,
                              float fieldOfView) {
    _target.Reset(target);
    if (GetWorld().RoutineRunning(_trip)) {
        return;
    }
    StopRoutine(_glide);
    _glide = StartRoutine(Glide(changeTime, changeFieldOfView, fieldOfView));
}

void MainCamera::ChangeTargetToPlayer(float changeTime) {
    ChangeTarget(_character.Get(), changeTime, true, kDefaultFieldOfView);
}

// The glide ends on where the target is at each step, so a moving target is caught.
ww::Routine MainCamera::Glide(float changeTime, bool changeFieldOfView, float fieldOfView) {
    _paused = true;
    const ww::Vec3 start = GetObject().Position();
    const float startFieldOfView = _camera ? _camera->FieldOfView() : kDefaultFieldOfView;
    float t = 0.0f;
    for (;;) {
        co_await ww::NextPhysicsStep();
        if (t >= 1.0f) {
            break;
        }
        t = ww::math::Clamp01(t + StepShare(changeTime));
        GetObject().SetPosition(start + (TargetPosition() - start) * t);
        if (ww::Camera* camera = _camera.Get(); camera && changeFieldOfView) {
            camera->SetFieldOfView(startFieldOfView + (fieldOfView - startFieldOfView) * t);
        }
    }
    _paused = false;
}

// ------------------------------------------------------------------ showing a new zone

// A trip asked for while a glide runs takes over from it.
void MainCamera::LookUnlockZone(const ww::Vec3& point) {
    StopRoutine(_glide);
    StopRoutine(_trip);
    _trip = StartRoutine(ZoneTrip(point));
}

// Only along world X, to the zone's X, at 10 units a second; back at twice the pace.
ww::Routine MainCamera::ZoneTrip(ww::Vec3 point) {
    if (PlayerController* player = PlayerController::Instance()) {
        player->SetLockMove(true);
    }
    _paused = true;
    const ww::Vec3 start = GetObject().Position();
    const ww::Vec3 end(point.x, start.y, start.z);
    const float time = std::abs(end.x - start.x) / kTripSpeed;
    co_await MoveBetween(start, end, time);
    co_await ww::WaitSeconds(kTripPause);
    co_await MoveBetween(end, start, time / 2.0f);
    if (PlayerController* player = PlayerController::Instance()) {
        player->SetLockMove(false);
    }
    _paused = false;
}

ww::Routine MainCamera::MoveBetween(ww::Vec3 from, ww::Vec3 to, float time) {
    float t = 0.0f;
    for (;;) {
        co_await ww::NextPhysicsStep();
        if (t >= 1.0f) {
            break;
        }
        t = ww::math::Clamp01(t + StepShare(time));
        GetObject().SetPosition(from + (to - from) * t);
    }
}
