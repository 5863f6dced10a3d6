#pragma once
// The common body of the player and of every worker bot: which kind of character
// it is, its controller, its animator, its carrying stack, and the money magnet
// that pulls nearby bundles.

#include "platform/core/fields.h"
#include "service/porter.h"

class Character;
class CharacterAnimator;

namespace ww {
class Animator;
}

// What moves a character: the player's controller or a bot's.
class ICharacterController {
public:
    virtual ~ICharacterController() = default;
    virtual void Init(Character* character) = 0;
    // Movement speed relative to the running animation: 0 standing, above 1 faster.
    virtual float SpeedValue() const = 0;
};

class Character : public ww::Component, public IPorterOwner {
    WW_COMPONENT(Character, ww::Component)
public:
    // The kind of character: the stack's word for it (service/porter.h), one floor down.
    using Identefier = ::Identefier;

    static void Describe(ww::TypeBuilder<Character>& type);

    // Binds the controller, the animator and the stack to this character.
    void Start() override;
    void Tick() override;

    Identefier CharacterIdentefier() const override { return _identefier; }
    void SetIdentefier(Identefier identefier) { _identefier = identefier; }
    ::Porter* Porter() const { return _porter.Get(); }
    ICharacterController* Controller() const { return _controller; }

    // How far the magnet reaches, and how many bundles it takes in one frame.
    static constexpr float kMoneyRadius = 3.5f;
    static constexpr int kMoneyPerFrame = 3;
    static constexpr int kMaxUpgradeLevel = 4;
    // The magnet's reach: the base, widened for the player by the magnet upgrade.
    float MoneyRadius() const;

private:
    void MoneyRadar();

    Identefier _identefier = Identefier::player;
    ww::Ref<CharacterAnimator> _animator;
    ICharacterController* _controller = nullptr;  // a component on the same object
    ww::Ref<ww::Component> _controllerComponent;
    ww::Ref<::Porter> _porter;
};

// Feeds the character's animation controller: the walk blend from the
// controller's speed, and the carrying pose while the hands hold something.
class CharacterAnimator : public ww::Component {
    WW_COMPONENT(CharacterAnimator, ww::Component)
public:
    void Init(Character* character, ICharacterController* controller);
    void Tick() override;

    float SmoothedSpeed() const { return _speedValue; }

private:
    ww::Ref<Character> _character;
    ICharacterController* _controller = nullptr;
    ww::Ref<ww::Component> _controllerComponent;
    ww::Ref<::Porter> _porter;
    ww::Ref<ww::Animator> _animator;
    float _speedValue = 0.0f;
};
