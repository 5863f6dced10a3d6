#pragma once
// What the office sells: one-time unlocks and levelled upgrades.

#include <utility>

#include "ads/ad_values.h"
#include "platform/core/fields.h"

enum class UnlockType { workersPickUpMoney = 0 };
// A new value also needs its case in Secretaring's switches, LevelOf, PricesOf and
// AnalyticsRewardType.
enum class UpgradeType { playerSpeed = 0, playerMagnetRadius = 1, playerPickUpItems = 2, workersSpeed = 3 };

template <>
struct ww::EnumNames<UnlockType> {
    static constexpr std::pair<UnlockType, const char*> entries[] = {
        {UnlockType::workersPickUpMoney, "workersPickUpMoney"},
    };
};

template <>
struct ww::EnumNames<UpgradeType> {
    static constexpr std::pair<UpgradeType, const char*> entries[] = {
        {UpgradeType::playerSpeed, "playerSpeed"},
        {UpgradeType::playerMagnetRadius, "playerMagnetRadius"},
        {UpgradeType::playerPickUpItems, "playerPickUpItems"},
        {UpgradeType::workersSpeed, "workersSpeed"},
    };
};

// The highest level of a levelled upgrade (levels 0 to 4).
constexpr int kMaxUpgradeLevel = 4;

// The rewarded-video placement of each offer (AdRewardType::other, with an error
// in the log, for a kind without one).
AdRewardType OfferRewardType(UpgradeType type);
AdRewardType OfferRewardType(UnlockType type);
