/*
 * Describes the garage's purchase spots as one constant table that the base's loops read to
 * restore, to take payments and to grant the video, so a spot's ids, price, content id and effect
 * are set in one place. Start needs three steps in order: the rows before the workers, the
 * workers, then the passive boxes. Hiring from the office goes past the table, straight to the two
 * halls' worker managers.
 */
#include "progression/upgrading_building1.h"

#include "ads/purchase_reports.h"
#include "people/workers_controller.h"
#include "progression/upgrading_table.h"
#include "state/global_values.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(UpgradingBuilding1)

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
    // A list shorter than the table expects gives null, which the restore, payment and video steps
    // test before they show the box.
    return index < _passiveBoxes.size() ? _passiveBoxes[index].Get() : nullptr;
}

// ------------------------------------------------------------------ the first garage's spots

// In the order the scene restores them. Spot ids 5, 7 and 13-18 and 23 are not the garage's.
std::span<const SpotRow<UpgradingBuilding1>> UpgradingBuilding1::Spots() {
    using B = UpgradingBuilding1;
    using G = GlobalValues;
    // A row's object function takes only the controller, so each box's index is fixed in its own
    // lambda. They capture nothing, which lets them convert to the plain function pointer the row
    // stores.
    static constexpr auto kFirstBox = [](const B& b) { return b.PassiveBox(0); };
    static constexpr auto kSecondBox = [](const B& b) { return b.PassiveBox(1); };
    // Spot 10 falls in the row that starts at 8, at place 2: it drains entry 2 of
    // LeftPriceToUnlockCarBoxing2, opens _carBoxing2[2] and is reported as carBoxing2_3. The
    // lookup takes the first row that names an id, so the id ranges must not overlap.
    static constexpr SpotRow<B> kSpots[] = {
        BayRow(0, 5, &SaveData::LeftPriceToUnlockCarBoxing1, "LeftPriceToUnlockCarBoxing1",
               &G::Building1Boxing1Price, &B::_carBoxing1, "carBoxing1_", 1),
        BayRow(8, 5, &SaveData::LeftPriceToUnlockCarBoxing2, "LeftPriceToUnlockCarBoxing2",
               &G::Building1Boxing2Price, &B::_carBoxing2, "carBoxing2_", 1),
        BayRow(22, 1, &SaveData::LeftPriceToUnlockCarBoxing4, "LeftPriceToUnlockCarBoxing4",
               &G::Building1Boxing4Price, &B::_carBoxing4, "carBoxing4_", 1),
        // the wrench's tool box and the two cashiers open through the scene's reactions
        ReactionsRow<B>(24, &SaveData::LeftPriceToUnlockToolWrench, &G::ToolWrenchPrice, "toolWrench"),
        ReactionsRow<B>(25, &SaveData::LeftPriceToUnlockCashier1, &G::Cashier1Price, "cashier1"),
        ReactionsRow<B>(26, &SaveData::LeftPriceToUnlockCashier2, &G::Cashier2Price, "cashier2"),
        ZoneRow(6, &SaveData::LeftPriceToUnlockZone2, &G::Building1Zone2Price, &B::_zone2, "building1_zone2"),
        // the tow yard is the building's third zone to the players' eyes
        ZoneRow(21, &SaveData::LeftPriceToUnlockZone4, &G::Building1Zone4Price, &B::_zone4,
                "building1_zone3"),
        ObjectRow<B>(19, &SaveData::PassiveBox1LeftPriceToUnlock, &G::PassiveBox1UnlockPrice, kFirstBox,
                     "passiveBox1"),
        // asked for only while something is left to pay
        VideoRow<B>(20, &SaveData::PassiveBox2LeftPriceToUnlock, AdRewardType::passive_box2, false,
                    kSecondBox, "passiveBox2"),
    };
    // The table is static, so the span stays valid in the video's callback, which runs after the
    // payment has returned.
    return kSpots;
}

// ------------------------------------------------------------------ restoring at scene start

void UpgradingBuilding1::Start() {
    // Restores spots 0-4, 8-12, 22, 24, 25, 26, 6 and 21; the last pass restores 19 and 20.
    RestoreByTable(*this, Spots(), false);
    RestoreWorkers();
    RestoreByTable(*this, Spots(), true);
}

void UpgradingBuilding1::RestoreWorkers() const {
    const SaveData& data = SaveManager::Data();
    // The price table sets the count for both halls, not the record's lists. With 4 prices and 2
    // hired flags, workers 2 and 3 are set as not hired.
    const std::size_t count = GlobalValues::Zone2PriceWorkers().size();
    for (std::size_t i = 0; i < count; ++i) {
        RestoreWorker(_workersController1.Get(), data.Zone1UnlockWorkers, i);
        RestoreWorker(_workersController2.Get(), data.Zone2UnlockWorkers, i);
    }
}

// ------------------------------------------------------------------ paying, a video, workers

SpotPayment UpgradingBuilding1::MissMoneyMethod(::UnlockZone& unlockZone, int count) {
    return PayByTable(*this, Spots(), unlockZone, count);
}

void UpgradingBuilding1::UnlockByAds(::UnlockZone* unlockZone) {
    // Spot 20 has the table's one video row, so other spots are ignored here.
    UnlockByTable(*this, Spots(), unlockZone);
}

void UpgradingBuilding1::ActivateWorkerMethod(int zoneId, int workerId) {
    // Zone ids count from 0 here: 0 is _workersController1 and 1 is _workersController2.
    HireWorker(_workersController1.Get(), _workersController2.Get(), zoneId, workerId);
}
