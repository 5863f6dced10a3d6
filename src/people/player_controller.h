#pragma once
// The player's mover: the joystick's direction becomes smooth movement and
// turning, at the speed the tuning table, the speed upgrade and the speed bonus
// give. Movement can be locked (the camera's trip to a new zone, tutorials).

#include "people/character.h"
#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "state/game_links.h"

class Joystick;

namespace ww {
class CharacterMover;
}

class PlayerController : public ww::Component, public ICharacterController, public IPlayerLocator {
    WW_COMPONENT(PlayerController, ww::Component)
public:
    static void Describe(ww::TypeBuilder<PlayerController>& type);

    // The player's controller while the player lives; none otherwise.
    static PlayerController* Instance() { return _instance; }

    // --- ICharacterController
    void Init(Character* character) override;
    // The running animation's speed ratio: the speed over 4.5.
    float SpeedValue() const override { return _curSpeed / kRunAnimationSpeed; }

    // --- IPlayerLocator
    ww::Vec3 PlayerPosition() const override { return GetObject().Position(); }

    void PhysicsTick() override;
    void OnControllerHit(const ww::ControllerHit& hit) override;
    void OnDestroy() override;

    // Where money notes fly to: a metre above the feet.
    ww::Vec3 CenterOfBody() const { return GetObject().Position() + ww::math::kUp; }
    // Stops the player at once, then ignores (true) or follows (false) the joystick.
    void SetLockMove(bool value);
    bool LockMove() const { return _lockMove; }
    // Drops every carried item (the HUD's drop button).
    void DropAllItems() override;
    // One physics step of movement; only the controller's own step calls it.
    void Move();

    float CurrentSpeed() const { return _curSpeed; }
    const ww::Vec3& MoveDirection() const { return _moveDirection; }
    const ww::Vec3& CurrentDirection() const { return _currentDirection; }
    Joystick* GetJoystick() const { return _joystick.Get(); }
    void SetJoystick(Joystick* joystick);

    static constexpr float kRunAnimationSpeed = 4.5f;

private:
    void Joystick_OnMove(const ww::Vec2& direction);
    void Joystick_OnStopMove();
    void FlatPositionY();
    float Speed() const;

    ww::Ref<Joystick> _joystick;
    ww::Ref<Character> _character;
    ww::Ref<ww::CharacterMover> _controller;
    ww::Vec3 _moveDirection{0.0f};
    ww::Vec3 _currentDirection{0.0f};
    float _curSpeed = 0.0f;
    bool _lockMove = false;
    ww::Subscription _onMove;
    ww::Subscription _onStopMove;

    static inline PlayerController* _instance = nullptr;
};
