#pragma once
// The money objects that the pools hand out: collectable bundles, cash-desk
// notes and suitcases.

#include <cstdint>

#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"
#include "state/monies.h"

class Cash;

namespace ww {
class Collider;
class Rigidbody;
}  // namespace ww

// A collectable money bundle. It lies on the money layer; a character's magnet
// pulls it in. It is also the decorative bundle thrown into a purchase spot.
class Money : public ww::Component, public IMoneyBundle {
    WW_COMPONENT(Money, ww::Component)
public:
    enum class State { take, miss };

    static void Describe(ww::TypeBuilder<Money>& type);

    // The bundle's value when it reaches a character.
    int AddMoney = 1;

    // Releases the bundle to physics: it drops under gravity with no push, cannot
    // be collected for its first 0.01 s, and is worth 1 until told otherwise.
    void Take() override;
    void SetAddMoney(int value) override { AddMoney = value; }
    // Collected by a character's magnet: flies to the target in 0.3 s, following it,
    // then pays its value (three times while the triple-money bonus runs) and goes
    // back to its pool. A bundle that may not be collected yet, or is already on its
    // way, is left alone.
    void Take(ww::Object& target);
    // Flies straight to target in 0.5 s and goes back to its pool; carries no money.
    void Miss(const ww::Vec3& target) override;

    // Any bundle reaching its collector, just before its money goes into the
    // wallet (the sound of a bundle caught, not of a note).
    static ww::Event<Money&>& OnAnyCollected();

    bool CanBeCollected() const { return _state == State::take && _canTake && !_flying; }
    bool IsFlying() const { return _flying; }
    bool IsStatic() const { return _static; }
    State GetState() const { return _state; }

    void SetUp() override;
    void PhysicsTick() override;
    void OnDisable() override;

private:
    void CountDownFreeze();
    void CheckRest();
    void ReturnIfFallen();
    void LeavePhysics();
    ww::Routine FlyTo(ww::Vec3 target);
    ww::Routine FlyToCollector(ww::Ref<ww::Object> target);

    int _moneyInBundle = 1;
    float _takeFreezeTime = 0.0f;
    bool _canTake = false;
    bool _static = false;
    ww::Ref<ww::Rigidbody> _rb;
    ww::Ref<ww::Collider> _collider;  // the box of the pool template; any collider will do
    ww::Vec3 _startPos{0.0f};
    State _state = State::take;
    bool _flying = false;
};

template <>
struct ww::EnumNames<Money::State> {
    static constexpr std::pair<Money::State, const char*> entries[] = {
        {Money::State::take, "take"},
        {Money::State::miss, "miss"},
    };
};

// A cash-desk note: flies from a paying driver onto the desk's stack, and from
// the stack to the player.
class MoneyCash : public ww::Component, public IMoneyNote {
    WW_COMPONENT(MoneyCash, ww::Component)
public:
    MoneyCash* Note() override { return this; }
    // An arc onto the desk's stack; the desk then puts the note on its slot.
    void MoveToCash(Cash& desk);
    // An arc to the player's chest, followed as the player moves; pays one note's worth.
    void MoveToPlayer();

    // Any note landing on its desk's stack, and any note reaching the player just
    // before its money goes into the wallet.
    static ww::Event<MoneyCash&>& OnAnyLanded();
    static ww::Event<MoneyCash&>& OnAnyCollected();

    bool IsFlying() const { return _flying; }

    void OnDisable() override { _flying = false; }

private:
    ww::Routine FlyToCash(ww::Ref<Cash> desk);
    ww::Routine FlyToPlayer();

    bool _flying = false;
};

// A suitcase of money dropped by a super car. Touching it opens the suitcase panel.
class Suitcase : public ww::Component, public IMoneySuitcase {
    WW_COMPONENT(Suitcase, ww::Component)
public:
    int AddMoney = 1;
    // When it was dropped, counted over the launch: the lowest lies longest.
    std::uint64_t DropOrder = 0;

    int GetAddMoney() const override { return AddMoney; }
    void SetAddMoney(int value) override { AddMoney = value; }
    std::uint64_t GetDropOrder() const override { return DropOrder; }
    void SetDropOrder(std::uint64_t order) override { DropOrder = order; }

    // Thrown out along its own forward direction each time it comes out of its
    // pool, worth 1 until the spawner sets the real value.
    void OnEnable() override;
    // Thrown off the floor's edge (a bay near an open side): back where it came out.
    void PhysicsTick() override;
    // The player touched it: the panel shows its money and the suitcase goes back.
    void Take();

private:
    bool _init = false;
    ww::Ref<ww::Rigidbody> _rb;
    ww::Vec3 _startPos{0.0f};
};
