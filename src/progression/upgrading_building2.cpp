#include "progression/upgrading_building2.h"

#include "ads/purchase_reports.h"
#include "people/workers_controller.h"
#include "progression/upgrading_table.h"
#include "state/global_values.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(UpgradingBuilding2)

void UpgradingBuilding2::Describe(ww::TypeBuilder<UpgradingBuilding2>& type) {
    type.Field("_carBoxing1", &UpgradingBuilding2::_carBoxing1);
    type.Field("_workersController1", &UpgradingBuilding2::_workersController1);
    type.Field("_zone2", &UpgradingBuilding2::_zone2);
    type.Field("_carBoxing2", &UpgradingBuilding2::_carBoxing2);
    type.Field("_workersController2", &UpgradingBuilding2::_workersController2);
    type.Field("_passiveBox2", &UpgradingBuilding2::_passiveBox2);
    type.Field("_zone3", &UpgradingBuilding2::_zone3);
}

// ------------------------------------------------------------------ the tuning shop's spots

// In the order the scene restores them.
std::span<const SpotRow<UpgradingBuilding2>> UpgradingBuilding2::Spots() {
    using B = UpgradingBuilding2;
    using G = GlobalValues;
    static constexpr auto kPassiveBox = [](const B& b) { return b._passiveBox2.Get(); };
    static constexpr SpotRow<B> kSpots[] = {
        BayRow(0, 4, &SaveData::Building2Boxing1LeftPrice, "Building2Boxing1LeftPrice",
               &G::Building2Boxing1Price, &B::_carBoxing1, "building2_zone1_boxing", 1),
        // zone 2's bays are reported as the eleventh to fourteenth
        BayRow(6, 4, &SaveData::Building2Boxing2LeftPrice, "Building2Boxing2LeftPrice",
               &G::Building2Boxing2Price, &B::_carBoxing2, "building2_zone2_boxing", 11),
        ZoneRow(4, &SaveData::Building2Zone2LeftPrice, &G::Building2Zone2Price, &B::_zone2,
                "building2_zone2"),
        // the two cashiers open through the scene's reactions
        ReactionsRow<B>(5, &SaveData::LeftPriceToUnlockBuilding2Cashier1, &G::Building2Cashier1Price,
                        "building2_cashier1", true),
        ReactionsRow<B>(10, &SaveData::LeftPriceToUnlockBuilding2Cashier2, &G::Building2Cashier2Price,
                        "building2_cashier2", true),
        // the box keeps the save record's third passive box; asked for whatever is left to pay
        VideoRow<B>(11, &SaveData::PassiveBox3LeftPriceToUnlock, AdRewardType::passive_box3, true,
                    kPassiveBox, "passiveBox3"),
    };
    return kSpots;
}

// ------------------------------------------------------------------ restoring at scene start

void UpgradingBuilding2::Start() {
    const SaveData& data = SaveManager::Data();
    RestoreByTable(*this, Spots(), false);
    if (Zone* zone = _zone3.Get()) {
        zone->Lock();  // what is coming: only its grey preview shows
    }
    RestoreWorkers(_workersController1.Get(), data.Building2Zone1UnlockWorkers);
    RestoreWorkers(_workersController2.Get(), data.Building2Zone2UnlockWorkers);
    RestoreByTable(*this, Spots(), true);
}

// Only the workers the record lists are touched.
void UpgradingBuilding2::RestoreWorkers(WorkersController* workers, const std::vector<bool>& hired) const {
    // The record's own length sets the count, so the two halls can differ, and an empty list
    // leaves a hall as the scene set it up.
    for (std::size_t i = 0; i < hired.size(); ++i) {
        RestoreWorker(workers, hired, i);
    }
}

// ------------------------------------------------------------------ paying, a video, workers

SpotPayment UpgradingBuilding2::MissMoneyMethod(::UnlockZone& unlockZone, int count) {
    return PayByTable(*this, Spots(), unlockZone, count);
}

void UpgradingBuilding2::UnlockByAds(::UnlockZone* unlockZone) {
    UnlockByTable(*this, Spots(), unlockZone);
}

void UpgradingBuilding2::ActivateWorkerMethod(int zoneId, int workerId) {
    // zoneId is 0 for zone 1's hall and 1 for zone 2's; HireWorker logs any other value and hires
    // nobody.
    HireWorker(_workersController1.Get(), _workersController2.Get(), zoneId, workerId);
}
