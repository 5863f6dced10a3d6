/*
 * Sells the second and third building through two spots, and keeps what is still owed for each in
 * the save record. Start restores both spots from those amounts; later payments go through
 * MissMoneyMethod, which picks the matching amount by spot id and leaves the payment itself to
 * Pay.
 */
#include "progression/upgrading_map.h"

#include "platform/core/log.h"
#include "progression/unlock_zone.h"
#include "state/global_values.h"
#include "state/save_manager.h"

WW_REGISTER_COMPONENT(UpgradingMap)

namespace {
constexpr int kBuilding2 = 0;
constexpr int kBuilding3 = 1;
}  // namespace

void UpgradingMap::Describe(ww::TypeBuilder<UpgradingMap>&) {}

void UpgradingMap::Start() {
    const SaveData& data = SaveManager::Data();
    RestoreSpot(kBuilding2, data.Building2LeftPrice);
    RestoreSpot(kBuilding3, data.Building3LeftPrice);
}

void UpgradingMap::MissMoneyMethod(::UnlockZone& unlockZone, int& count, bool& missMoney, bool& unlock,
                                   std::string& contentId, int& price) {
    SaveData& data = SaveManager::Data();
    const int id = unlockZone.Id();
    if (id == kBuilding2) {
        // Pay gets the address of the saved remainder. Only when it returns true are contentId and
        // price filled in, and price is then the building's full price, not the remainder.
        if (Pay(unlockZone, &data.Building2LeftPrice, count, missMoney, unlock)) {
            contentId = "building2";
            price = GlobalValues::Building2Price();
        }
    } else if (id == kBuilding3) {
        if (Pay(unlockZone, &data.Building3LeftPrice, count, missMoney, unlock)) {
            contentId = "building3";
            price = GlobalValues::Building3Price();
        }
    } else {
        ww::Log::Error("Not set zone with id " + std::to_string(id));
    }
}

void UpgradingMap::ActivateWorkerMethod(int, int) {
    ww::Log::Error("Not set action");
}
