#include "progression/upgrading_building1.h"

#include "people/workers_controller.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "progression/purchase_reports.h"
#include "progression/unlock_zone.h"
#include "progression/zone.h"
#include "service/car_boxing.h"
#include "state/global_values.h"
#include "state/save_manager.h"

WW_REGISTER_COMPONENT(UpgradingBuilding1)

namespace {

// The first garage's spot ids.
constexpr int kFirstCarBoxing1 = 0;  // 0-4: zone 1's bays
constexpr int kZone2 = 6;
constexpr int kFirstCarBoxing2 = 8;  // 8-12: zone 2's bays
constexpr int kPassiveBox1 = 19;
constexpr int kPassiveBox2 = 20;  // given by a rewarded video
constexpr int kZone4 = 21;        // the tow yard
constexpr int kCarBoxing4 = 22;
constexpr int kToolWrench = 24;
constexpr int kCashier1 = 25;
constexpr int kCashier2 = 26;

}  // namespace

void UpgradingBuilding1::Describe(ww::TypeBuilder<UpgradingBuilding1>& type) {
    type.Field("_carBoxing1", &UpgradingBuilding1::_carBoxing1);
    type.Field("_carBoxing2", &UpgradingBuilding1::_carBoxing2);
    type.Field("_carBoxing4", &UpgradingBuilding1::_carBoxing4);
    type.Field("_workersController1", &UpgradingBuilding1::_workersController1);
    type.Field("_workersController2", &UpgradingBuilding1::_workersController2);
    type.Field("_zone2", &UpgradingBuilding1::_zone2);
    type.Field("_zone4", &UpgradingBuilding1::_zone4);
    type.Field("_passiveBoxes", &UpgradingBuilding1::_passiveBoxes);
}

ww::Object* UpgradingBuilding1::PassiveBox(std::size_t index) const {
    return index < _passiveBoxes.size() ? _passiveBoxes[index].Get() : nullptr;
}

// ------------------------------------------------------------------ restoring at scene start

void UpgradingBuilding1::Start() {
    SaveData& data = SaveManager::Data();
    RestoreCarBoxings(kFirstCarBoxing1, _carBoxing1, data.LeftPriceToUnlockCarBoxing1);
    RestoreCarBoxings(kFirstCarBoxing2, _carBoxing2, data.LeftPriceToUnlockCarBoxing2);
    RestoreCarBoxings(kCarBoxing4, _carBoxing4, data.LeftPriceToUnlockCarBoxing4);
    RestoreSpot(kToolWrench, data.LeftPriceToUnlockToolWrench);
    RestoreSpot(kCashier1, data.LeftPriceToUnlockCashier1);
    RestoreSpot(kCashier2, data.LeftPriceToUnlockCashier2);
    RestoreZone(kZone2, _zone2.Get(), data.LeftPriceToUnlockZone2);
    RestoreZone(kZone4, _zone4.Get(), data.LeftPriceToUnlockZone4);
    RestoreWorkers();
    RestoreObject(kPassiveBox1, PassiveBox(0), data.PassiveBox1LeftPriceToUnlock);
    RestoreObject(kPassiveBox2, PassiveBox(1), data.PassiveBox2LeftPriceToUnlock);
}

void UpgradingBuilding1::RestoreWorkers() const {
    const SaveData& data = SaveManager::Data();
    const std::size_t count = GlobalValues::Zone2PriceWorkers().size();
    for (std::size_t i = 0; i < count; ++i) {
        RestoreWorker(_workersController1.Get(), data.Zone1UnlockWorkers, i);
        RestoreWorker(_workersController2.Get(), data.Zone2UnlockWorkers, i);
    }
}

// ------------------------------------------------------------------ paying

void UpgradingBuilding1::MissMoneyMethod(::UnlockZone& unlockZone, int& count, bool& missMoney, bool& unlock,
                                         std::string& contentId, int& price) {
    SaveData& data = SaveManager::Data();
    const int id = unlockZone.Id();
    if (id >= kFirstCarBoxing1 && id <= kFirstCarBoxing1 + 4) {
        const int index = id - kFirstCarBoxing1;
        if (PayCarBoxing(unlockZone, data.LeftPriceToUnlockCarBoxing1, index, "LeftPriceToUnlockCarBoxing1",
                         _carBoxing1, count, missMoney, unlock)) {
            contentId = "carBoxing1_" + std::to_string(index + 1);
            price = PriceAt(GlobalValues::Building1Boxing1Price(), index);
        }
    } else if (id >= kFirstCarBoxing2 && id <= kFirstCarBoxing2 + 4) {
        const int index = id - kFirstCarBoxing2;
        if (PayCarBoxing(unlockZone, data.LeftPriceToUnlockCarBoxing2, index, "LeftPriceToUnlockCarBoxing2",
                         _carBoxing2, count, missMoney, unlock)) {
            contentId = "carBoxing2_" + std::to_string(index + 1);
            price = PriceAt(GlobalValues::Building1Boxing2Price(), index);
        }
    } else if (id == kCarBoxing4) {
        if (PayCarBoxing(unlockZone, data.LeftPriceToUnlockCarBoxing4, 0, "LeftPriceToUnlockCarBoxing4",
                         _carBoxing4, count, missMoney, unlock)) {
            contentId = "carBoxing4_1";
            price = PriceAt(GlobalValues::Building1Boxing4Price(), 0);
        }
    } else if (id == kZone2 || id == kZone4) {
        int& leftPrice = id == kZone2 ? data.LeftPriceToUnlockZone2 : data.LeftPriceToUnlockZone4;
        if (Pay(unlockZone, &leftPrice, count, missMoney, unlock)) {
            if (Zone* zone = (id == kZone2 ? _zone2 : _zone4).Get()) {
                zone->Unlock(true);
            }
            // The tow yard is the building's third zone to the players' eyes.
            contentId = id == kZone2 ? "building1_zone2" : "building1_zone3";
            price = id == kZone2 ? GlobalValues::Building1Zone2Price() : GlobalValues::Building1Zone4Price();
        }
    } else if (id == kPassiveBox1) {
        if (Pay(unlockZone, &data.PassiveBox1LeftPriceToUnlock, count, missMoney, unlock)) {
            if (ww::Object* box = PassiveBox(0)) {
                box->SetActive(true);
            }
            contentId = "passiveBox1";
            price = PriceAt(GlobalValues::PassiveBox1UnlockPrice(), 0);
        }
    } else if (id == kPassiveBox2) {
        AskPassiveBox2Video(unlockZone);
    } else if (id == kToolWrench) {
        if (Pay(unlockZone, &data.LeftPriceToUnlockToolWrench, count, missMoney, unlock)) {
            contentId = "toolWrench";  // the wrench's box opens through the scene's reactions
            price = GlobalValues::ToolWrenchPrice();
        }
    } else if (id == kCashier1 || id == kCashier2) {
        int& leftPrice = id == kCashier1 ? data.LeftPriceToUnlockCashier1 : data.LeftPriceToUnlockCashier2;
        if (Pay(unlockZone, &leftPrice, count, missMoney, unlock)) {
            contentId = id == kCashier1 ? "cashier1" : "cashier2";
            price = id == kCashier1 ? GlobalValues::Cashier1Price() : GlobalValues::Cashier2Price();
        }
    } else {
        ww::Log::Error("Not set zone with id " + std::to_string(id));
    }
}

// ------------------------------------------------------------------ the second passive box

// Standing on the spot with money in the wallet asks for the video once; the spot
// waits until the player steps off and on again.
void UpgradingBuilding1::AskPassiveBox2Video(::UnlockZone& unlockZone) {
    if (SaveManager::Data().PassiveBox2LeftPriceToUnlock < 1) {
        return;
    }
    AskRewardedVideo(unlockZone, AdRewardType::passive_box2,
                     [this](::UnlockZone& spot) { UnlockByAds(&spot); });
}

void UpgradingBuilding1::UnlockByAds(::UnlockZone* unlockZone) {
    if (!unlockZone || unlockZone->Id() != kPassiveBox2) {
        return;
    }
    UnlockByVideo(*unlockZone, SaveManager::Data().PassiveBox2LeftPriceToUnlock, "passiveBox2",
                  PassiveBox(1));
}

// ------------------------------------------------------------------ workers

void UpgradingBuilding1::ActivateWorkerMethod(int zoneId, int workerId) {
    HireWorker(_workersController1.Get(), _workersController2.Get(), zoneId, workerId);
}
