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
constexpr int kPassiveBox = 11;      // given by a rewarded video

CarBoxing* At(const std::vector<ww::Ref<CarBoxing>>& carBoxings, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= carBoxings.size()) {
        return nullptr;
    }
    return carBoxings[static_cast<std::size_t>(index)].Get();
}

void Open(CarBoxing* carBoxing) {
    if (carBoxing) {
        carBoxing->SetUnlock(true, true);
    }
}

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

void UpgradingBuilding2::RestoreCarBoxings(int firstId, const std::vector<ww::Ref<CarBoxing>>& carBoxings,
                                           const std::vector<int>& leftPrices) const {
    for (std::size_t i = 0; i < carBoxings.size(); ++i) {
        const int leftPrice = i < leftPrices.size() ? leftPrices[i] : 1;
        RestoreCarBoxing(firstId + static_cast<int>(i), carBoxings[i].Get(), leftPrice);
    }
}

void UpgradingBuilding2::RestoreWorkers(WorkersController* workers, const std::vector<bool>& hired) const {
    if (!workers) {
        return;
    }
    for (std::size_t i = 0; i < hired.size(); ++i) {
        workers->SetUnlock(static_cast<int>(i), hired[i]);
    }
}

// ------------------------------------------------------------------ paying

void UpgradingBuilding2::MissMoneyMethod(::UnlockZone& unlockZone, int& count, bool& missMoney, bool& unlock,
                                         std::string& contentId, int& price) {
    SaveData& data = SaveManager::Data();
    const int id = unlockZone.Id();
    if (id >= kFirstCarBoxing1 && id <= kFirstCarBoxing1 + 3) {
        const int index = id - kFirstCarBoxing1;
        int* leftPrice = LeftPriceAt(data.Building2Boxing1LeftPrice, index, "Building2Boxing1LeftPrice");
        if (Pay(unlockZone, leftPrice, count, missMoney, unlock)) {
            Open(At(_carBoxing1, index));
            contentId = "building2_zone1_boxing" + std::to_string(index + 1);
            price = PriceAt(GlobalValues::Building2Boxing1Price(), index);
        }
    } else if (id >= kFirstCarBoxing2 && id <= kFirstCarBoxing2 + 3) {
        const int index = id - kFirstCarBoxing2;
        int* leftPrice = LeftPriceAt(data.Building2Boxing2LeftPrice, index, "Building2Boxing2LeftPrice");
        if (Pay(unlockZone, leftPrice, count, missMoney, unlock)) {
            Open(At(_carBoxing2, index));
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
        int& leftPrice =
            id == kCashier1 ? data.LeftPriceToUnlockBuilding2Cashier1 : data.LeftPriceToUnlockBuilding2Cashier2;
        if (Pay(unlockZone, &leftPrice, count, missMoney, unlock)) {
            contentId = id == kCashier1 ? "building2_cashier1" : "building2_cashier2";
            price = id == kCashier1 ? GlobalValues::Building2Cashier1Price() : GlobalValues::Building2Cashier2Price();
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
    ww::Ref<UpgradingBuilding2> self(this);
    ww::Ref<::UnlockZone> spot(&unlockZone);
    PurchaseReports::ShowRewarded(
        [self, spot] {
            if (self && spot) {
                self->UnlockByAds(spot.Get());
            }
        },
        AdRewardType::passive_box3);
    unlockZone.StopHold();
}

void UpgradingBuilding2::UnlockByAds(::UnlockZone* unlockZone) {
    if (!unlockZone || unlockZone->Id() != kPassiveBox) {
        return;
    }
    SaveManager::Data().PassiveBox3LeftPriceToUnlock = 0;
    UnlockZone(*unlockZone, "passiveBox3", 0);
    if (ww::Object* box = _passiveBox2.Get()) {
        box->SetActive(true);
    }
}

// ------------------------------------------------------------------ workers

void UpgradingBuilding2::ActivateWorkerMethod(int zoneId, int workerId) {
    WorkersController* workers = nullptr;
    if (zoneId == 0) {
        workers = _workersController1.Get();
    } else if (zoneId == 1) {
        workers = _workersController2.Get();
    } else {
        ww::Log::Error("Not set action");
        return;
    }
    if (workers) {
        workers->SetUnlock(workerId, true);
    }
}
