#include "people/player_controller.h"

#include <glm/geometric.hpp>

#include "people/joystick.h"
#include "platform/core/time.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/rigidbody.h"
#include "service/porter.h"
#include "state/global_values.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(PlayerController)

namespace {

// How quickly the facing and moving direction follows the joystick, per second.
constexpr float kTurnBlend = 8.0f;
// Heights the mover may reach on steps and bumps before it is put back on the floor.
constexpr float kFlatHeight = 0.1f;

}  // namespace

void PlayerController::Describe(ww::TypeBuilder<PlayerController>& type) {
    type.Field("_joystick", &PlayerController::_joystick);
}

void PlayerController::Init(Character* character) {
    _character.Reset(character);
    if (Joystick* joystick = _joystick.Get()) {
        _onMove = joystick->OnMove.Subscribe([this](ww::Vec2 direction) { Joystick_OnMove(direction); });
        _onStopMove = joystick->OnStopMove.Subscribe([this] { Joystick_OnStopMove(); });
    }
    _controller.Reset(GetComponent<ww::CharacterMover>());
    _instance = this;
    GameLinks::SetPlayer(this, *this);
}

void PlayerController::OnDestroy() {
    GameLinks::ClearPlayer(this);
    if (_instance == this) {
        _instance = nullptr;
    }
}

// ------------------------------------------------------------------ joystick

// Screen right is world +X and screen up world +Z, whichever way the camera looks.
void PlayerController::Joystick_OnMove(const ww::Vec2& direction) {
    if (_lockMove) {
        return;
    }
    _moveDirection = ww::Vec3(direction.x, 0.0f, direction.y);
}

void PlayerController::Joystick_OnStopMove() {
    if (_lockMove) {
        return;
    }
    _moveDirection = ww::Vec3(0.0f);
    _curSpeed = 0.0f;
}

void PlayerController::SetLockMove(bool value) {
    Joystick_OnStopMove();
    _lockMove = value;
}

void PlayerController::DropAllItems() {
    const Character* character = _character.Get();
    if (Porter* porter = character ? character->Porter() : nullptr) {
        porter->RemoveAll();
    }
}

// ------------------------------------------------------------------ movement

void PlayerController::PhysicsTick() {
    Move();
    FlatPositionY();
}

float PlayerController::Speed() const {
    const float upgrade = 1.0f + static_cast<float>(SaveManager::Data().UpgradePlayerSpeedLevel) *
                                     GlobalValues::UpgradePlayerSpeedAddPower();
    const float bonus = GlobalValues::MoveSpeedBonus() ? GlobalValues::MoveSpeedBonusValue() : 1.0f;
    return GlobalValues::PlayerSpeed() * upgrade * bonus;
}

// The direction is blended as a vector, not as an angle: while it turns or starts
// it is shorter than 1, which is the player's acceleration and the slowing in a
// sharp turn. Stopping keeps it, so a drag the same way again is at full speed.
void PlayerController::Move() {
    if (glm::dot(_moveDirection, _moveDirection) < 1e-10f) {
        return;
    }
    const float step = ww::Time::FixedDeltaTime();
    _curSpeed = glm::length(_moveDirection) * Speed();
    _currentDirection += (_moveDirection - _currentDirection) * ww::math::Clamp01(step * kTurnBlend);
    if (ww::CharacterMover* mover = _controller.Get()) {
        mover->Move(_currentDirection * _curSpeed * step);
    } else {
        GetObject().Translate(_currentDirection * _curSpeed * step);
    }
    if (glm::dot(_currentDirection, _currentDirection) > 1e-10f) {
        GetObject().SetForward(_currentDirection);
    }
}

void PlayerController::FlatPositionY() {
    ww::Object& body = GetObject();
    const ww::Vec3 position = body.Position();
    if (std::abs(position.y) >= kFlatHeight) {
        body.SetPosition(ww::Vec3(position.x, 0.0f, position.z));
    }
}

// Loose bodies in the way are pushed with the mover's velocity.
void PlayerController::OnControllerHit(const ww::ControllerHit& hit) {
    const ww::CharacterMover* mover = _controller.Get();
    if (hit.body && mover) {
        hit.body->AddForce(mover->Velocity(), ww::ForceMode::force);
    }
}

void PlayerController::SetJoystick(Joystick* joystick) {
    _joystick.Reset(joystick);
}
