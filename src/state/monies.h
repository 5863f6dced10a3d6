#pragma once
// The player's wallet and the factory of the garage's physical money objects.

#include "platform/core/event.h"
#include "platform/core/math.h"

class MoneyCash;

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
};
