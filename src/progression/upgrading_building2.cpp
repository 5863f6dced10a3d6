#include "progression/upgrading_building2.h"

#include "people/workers_controller.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "progression/purchase_reports.h"
#include "progression/unlock_zone.h"
#include "progression/zone.h"
#include "service/car_boxing.h"
#include "state/global_values.h"
#include "state/save_manager.h"

WW_REGISTER_COMPONENT(UpgradingBuilding2)

namespace {

// The tuning shop's spot ids.
constexpr int kFirstCarBoxing1 = 0;  // 0-3: zone 1's bays
constexpr int kZone2 = 4;
constexpr int kCashier1 = 5;
constexpr int kFirstCarBoxing2 = 6;  // 6-9: zone 2's bays
constexpr int kCashier2 = 10;
constexpr int kPassiveBox = 11;  // given by a rewarded video

}  // namespace

void UpgradingBuilding2::Describe(ww::TypeBuilder<UpgradingBuilding2>& type) {
    type.Field("_carBoxing1", &UpgradingBuilding2::_carBoxing1);
    type.Field("_workersController1", &UpgradingBuilding2::_workersController1);
    type.Field("_zone2", &UpgradingBuilding2::_zone2);
    type.Field("_carBoxing2", &UpgradingBuilding2::_carBoxing2);
    type.Field("_workersController2", &UpgradingBuilding2::_workersController2);
    type.Field("_passiveBox2", &UpgradingBuilding2::_passiveBox2);
    type.Field("_zone3", &UpgradingBuilding2::_zone3);
}

// ------------------------------------------------------------------ restoring at scene start

void UpgradingBuilding2::Start() {
    SaveData& data = SaveManager::Data();
    RestoreCarBoxings(kFirstCarBoxing1, _carBoxing1, data.Building2Boxing1LeftPrice);
    RestoreCarBoxings(kFirstCarBoxing2, _carBoxing2, data.Building2Boxing2LeftPrice);
    RestoreZone(kZone2, _zone2.Get(), data.Building2Zone2LeftPrice);
    if (Zone* zone = _zone3.Get()) {
        zone->Lock();  // what is coming: only its grey preview shows
    }
    RestoreWorkers(_workersController1.Get(), data.Building2Zone1UnlockWorkers);
    RestoreWorkers(_workersController2.Get(), data.Building2Zone2UnlockWorkers);
    RestoreSpot(kCashier1, data.LeftPriceToUnlockBuilding2Cashier1);
    RestoreSpot(kCashier2, data.LeftPriceToUnlockBuilding2Cashier2);
    RestoreObject(kPassiveBox, _passiveBox2.Get(), data.PassiveBox3LeftPriceToUnlock);
}

// Only the workers the record lists are touched.
void UpgradingBuilding2::RestoreWorkers(WorkersController* workers, const std::vector<bool>& hired) const {
    for (std::size_t i = 0; i < hired.size(); ++i) {
        RestoreWorker(workers, hired, i);
    }
}

// ------------------------------------------------------------------ paying

void UpgradingBuilding2::MissMoneyMethod(::UnlockZone& unlockZone, int& count, bool& missMoney, bool& unlock,
                                         std::string& contentId, int& price) {
    SaveData& data = SaveManager::Data();
    const int id = unlockZone.Id();
    if (id >= kFirstCarBoxing1 && id <= kFirstCarBoxing1 + 3) {
        const int index = id - kFirstCarBoxing1;
        if (PayCarBoxing(unlockZone, data.Building2Boxing1LeftPrice, index, "Building2Boxing1LeftPrice",
                         _carBoxing1, count, missMoney, unlock)) {
            contentId = "building2_zone1_boxing" + std::to_string(index + 1);
            price = PriceAt(GlobalValues::Building2Boxing1Price(), index);
        }
    } else if (id >= kFirstCarBoxing2 && id <= kFirstCarBoxing2 + 3) {
        const int index = id - kFirstCarBoxing2;
        if (PayCarBoxing(unlockZone, data.Building2Boxing2LeftPrice, index, "Building2Boxing2LeftPrice",
                         _carBoxing2, count, missMoney, unlock)) {
            // Zone 2's bays are reported as the eleventh to fourteenth.
            contentId = "building2_zone2_boxing" + std::to_string(id + 5);
            price = PriceAt(GlobalValues::Building2Boxing2Price(), index);
        }
    } else if (id == kZone2) {
        if (Pay(unlockZone, &data.Building2Zone2LeftPrice, count, missMoney, unlock)) {
            if (Zone* zone = _zone2.Get()) {
                zone->Unlock(true);
            }
            contentId = "building2_zone2";
            price = GlobalValues::Building2Zone2Price();
        }
    } else if (id == kCashier1 || id == kCashier2) {
        int& leftPrice = id == kCashier1 ? data.LeftPriceToUnlockBuilding2Cashier1
                                         : data.LeftPriceToUnlockBuilding2Cashier2;
        if (Pay(unlockZone, &leftPrice, count, missMoney, unlock)) {
            contentId = id == kCashier1 ? "building2_cashier1" : "building2_cashier2";
            price = id == kCashier1 ? GlobalValues::Building2Cashier1Price()
                                    : GlobalValues::Building2Cashier2Price();
        }
    } else if (id == kPassiveBox) {
        AskPassiveBoxVideo(unlockZone);
    } else {
        ww::Log::Error("Not set zone with id " + std::to_string(id));
    }
}

// ------------------------------------------------------------------ the passive box

// This building asks for the video without looking at the remaining price.
void UpgradingBuilding2::AskPassiveBoxVideo(::UnlockZone& unlockZone) {
    AskRewardedVideo(unlockZone, AdRewardType::passive_box3,
                     [this](::UnlockZone& spot) { UnlockByAds(&spot); });
}

void UpgradingBuilding2::UnlockByAds(::UnlockZone* unlockZone) {
    if (!unlockZone || unlockZone->Id() != kPassiveBox) {
        return;
    }
    UnlockByVideo(*unlockZone, SaveManager::Data().PassiveBox3LeftPriceToUnlock, "passiveBox3",
                  _passiveBox2.Get());
}

// ------------------------------------------------------------------ workers

void UpgradingBuilding2::ActivateWorkerMethod(int zoneId, int workerId) {
    HireWorker(_workersController1.Get(), _workersController2.Get(), zoneId, workerId);
}
