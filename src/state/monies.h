#pragma once
// The player's wallet and the factory of the garage's physical money objects.

#include <cstdint>

#include "platform/core/event.h"
#include "platform/core/math.h"

class MoneyCash;

// The money objects the wallet takes from the pools, as the wallet sees them.
// They are made on the payments floor (payments/money.h), which implements these:
// the wallet places them, gives them their value and starts them.

// A collectable bundle ("Money").
class IMoneyBundle {
public:
    virtual ~IMoneyBundle() = default;
    // Released where it was placed, worth 1.
    virtual void Take() = 0;
    virtual void SetAddMoney(int value) = 0;
    // The decorative throw into a purchase spot: flies to target, carries no money.
    virtual void Miss(const ww::Vec3& target) = 0;
};

// A cash-desk note ("MoneyCash"): the desk that asked for it drives it.
class IMoneyNote {
public:
    virtual ~IMoneyNote() = default;
    virtual MoneyCash* Note() = 0;
};

// A suitcase ("Suitcase"), worth what the wallet puts in it.
class IMoneySuitcase {
public:
    virtual ~IMoneySuitcase() = default;
    virtual int GetAddMoney() const = 0;
    virtual void SetAddMoney(int value) = 0;
    // When it was dropped, counted over the launch: the lowest lies longest.
    virtual std::uint64_t GetDropOrder() const = 0;
    virtual void SetDropOrder(std::uint64_t order) = 0;
};

// Where money that reaches the wallet came from (for the run report and balance).
enum class MoneySource { deskNote, bundle, suitcase, timeAway };

class Monies {
public:
    Monies() = delete;

    // Only layer 7: where collectable bundles lie and the money magnet looks.
    static constexpr int MoneyLayer = 1 << 7;

    // Raised after every change of the balance, with the new balance.
    static ww::Event<int>& OnChangeMoney();

    static int Money();
    // Stores the balance, asks the HUD to redraw it and announces it. Neither
    // clamps nor checks: spenders compare the balance with the price first.
    static void SetMoney(int value);
    // Adds money earned from source to the balance (through SetMoney) and announces
    // the earning after the new balance.
    static void Earn(MoneySource source, int amount);
    static ww::Event<MoneySource, int>& OnEarn();
    // Takes a price paid from the balance (through SetMoney) and announces the
    // spending after the new balance. The spender has compared first.
    static void Spend(int amount);
    static ww::Event<int>& OnSpend();

    // Scatters count bundles of value 1 on a ring around position; above 100, 100
    // bundles share count between them.
    static void SpawnMoney(const ww::Vec3& position, int count);
    // The value of bundle i of the hundred that share a count above 100.
    static int SharedBundleValue(int count, int bundle);
    static MoneyCash* SpawnCashMoney(const ww::Vec3& position, const ww::Quat& rotation);
    static void SpawnSuitcase(const ww::Vec3& position, int moneyCount);
    // Sends one decorative bundle from the player to target (a purchase spot being paid).
    static void MissMoney(const ww::Vec3& target);

private:
    // Suitcases dropped in this run, counted for their drop order.
    static inline std::uint64_t _dropsSoFar = 0;
};
