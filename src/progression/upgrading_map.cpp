/*
 * Sells the map's two buildings through the base's table loops; a payment lowers the record and
 * marks the spot bought, and no row opens anything in code.
 */
#include "progression/upgrading_map.h"

#include "platform/core/log.h"
#include "progression/upgrading_table.h"
#include "state/global_values.h"

WW_DEFINE_COMPONENT(UpgradingMap)

void UpgradingMap::Describe(ww::TypeBuilder<UpgradingMap>&) {}

// The buildings' entrances open through the map's scene reactions.
std::span<const SpotRow<UpgradingMap>> UpgradingMap::Spots() {
    using G = GlobalValues;
    static constexpr SpotRow<UpgradingMap> kSpots[] = {
        ReactionsRow<UpgradingMap>(0, &SaveData::Building2LeftPrice, &G::Building2Price, "building2"),
        ReactionsRow<UpgradingMap>(1, &SaveData::Building3LeftPrice, &G::Building3Price, "building3"),
    };
    return kSpots;
}

void UpgradingMap::Start() {
    // One pass is enough because both rows keep the default order; a row marked for after the
    // workers would be skipped here.
    RestoreByTable(*this, Spots(), false);
}

SpotPayment UpgradingMap::MissMoneyMethod(::UnlockZone& unlockZone, int count) {
    return PayByTable(*this, Spots(), unlockZone, count);
}

void UpgradingMap::ActivateWorkerMethod(int, int) {
    ww::Log::Error("Not set action");
}
