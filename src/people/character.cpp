#include "people/character.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "payments/money.h"
#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "service/porter.h"
#include "state/global_values.h"
#include "state/monies.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(Character)
WW_DEFINE_COMPONENT(CharacterAnimator)

void Character::Describe(ww::TypeBuilder<Character>& type) {
    type.Field("_identefier", &Character::_identefier);
}

// The player's and the bots' set-up both pass through here, before their first frame.
void Character::Start() {
    _controller = GetComponent<ICharacterController>();
    _controllerComponent.Reset(dynamic_cast<ww::Component*>(_controller));
    if (_controller) {
        _controller->Init(this);
    }
    _animator.Reset(GetComponent<CharacterAnimator>());
    if (CharacterAnimator* animator = _animator.Get()) {
        animator->Init(this, _controller);
    }
    _porter.Reset(GetComponent<::Porter>());
    if (::Porter* porter = _porter.Get()) {
        porter->Init(this);
    }
}

void Character::Tick() {
    MoneyRadar();
}

// The office's magnet upgrade widens the player's reach by a fifth of the base
// radius a level (the magnet's add power times the take-money radius): 3.5 m at
// level 0, 6.3 m at level 4, over three times the floor swept. Bots keep the base.
float Character::MoneyRadius() const {
    if (_identefier == Identefier::bot) {
        return kMoneyRadius;
    }
    const int level = std::clamp(SaveManager::Data().UpgradePlayerMagnetLevel, 0, kMaxUpgradeLevel);
    const float growth = GlobalValues::UpgradePlayerMagnetAddPower() * GlobalValues::TakeMoneyRadius();
    return kMoneyRadius * (1.0f + growth * static_cast<float>(level));
}

// Bots only collect once the office has sold them the money-collecting upgrade;
// the player always does. At most three bundles a frame.
void Character::MoneyRadar() {
    if (_identefier == Identefier::bot && !SaveManager::Data().UpgradeWorkersPickUpMoney) {
        return;
    }
    auto& physics = GetWorld().System<ww::PhysicsWorld>();
    const ww::Vec3 position = GetObject().Position();
    const float radius = MoneyRadius();
    if (!physics.CheckSphere(position, radius, Monies::MoneyLayer)) {
        return;
    }
    std::array<ww::Collider*, kMoneyPerFrame> found{};
    const int count =
        physics.OverlapSphere(position, radius, Monies::MoneyLayer, found.data(), kMoneyPerFrame);
    for (int i = 0; i < count; ++i) {
        if (Money* money = found[static_cast<std::size_t>(i)]->GetObject().GetComponentInParent<Money>()) {
            money->Take(GetObject());
        }
    }
}

// ------------------------------------------------------------------ animation

void CharacterAnimator::Init(Character* character, ICharacterController* controller) {
    _character.Reset(character);
    _controller = controller;
    _controllerComponent.Reset(dynamic_cast<ww::Component*>(controller));
    _porter.Reset(character ? character->Porter() : nullptr);
    _animator.Reset(GetComponentInChildren<ww::Animator>(true));
}

void CharacterAnimator::Tick() {
    ww::Animator* animator = _animator.Get();
    if (!animator || !_controllerComponent) {
        return;
    }
    const float speed = _controller->SpeedValue();
    const float target = std::sin(ww::math::Clamp01(speed) * 90.0f * ww::math::kDegToRad);
    _speedValue = ww::math::Lerp(_speedValue, target, ww::math::Clamp01(ww::Time::DeltaTime() * 10.0f));
    animator->SetSpeed(speed > 1.0f ? speed : 1.0f);
    animator->SetFloat("Speed", _speedValue);
    const ::Porter* porter = _porter.Get();
    const bool carrying = porter && porter->Carrying();
    animator->SetLayerWeight(1, carrying ? 1.0f : 0.0f);
    animator->SetBool("Carrying", carrying);
}
