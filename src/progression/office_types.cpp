/*
 * Maps each upgrade or unlock on sale to the reward type its video offer is reported under; a
 * value without a mapping is logged as an error and becomes other.
 */
#include "progression/office_types.h"

#include <string>

#include "platform/core/log.h"

AdRewardType OfferRewardType(UpgradeType type) {
    // Without a default case, compilers that check enum switches can warn when a new upgrade kind
    // is not handled here.
    switch (type) {
        case UpgradeType::playerSpeed:
            return AdRewardType::upgrade_speed;
        case UpgradeType::playerMagnetRadius:
            return AdRewardType::upgrade_moneyRadius;
        case UpgradeType::playerPickUpItems:
            return AdRewardType::upgrade_pickUpItems;
        case UpgradeType::workersSpeed:
            return AdRewardType::upgrade_workersSpeed;
    }
    ww::Log::Error(std::string("Not set action for ") + ww::EnumName(type));
    return AdRewardType::other;
}

AdRewardType OfferRewardType(UnlockType type) {
    if (type == UnlockType::workersPickUpMoney) {
        return AdRewardType::upgrade_workersPickUpMoney;
    }
    ww::Log::Error(std::string("Not set action for ") + ww::EnumName(type));
    return AdRewardType::other;
}
