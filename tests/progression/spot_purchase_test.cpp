// Every kind of purchase spot of the first garage and the tuning shop, bought the
// way a player buys it: the scenes as they ship, the mechanic standing on the
// spot with exactly its price in the wallet. What the scene shows afterwards is
// judged, whether the spot's table opens it (a bay, a zone, a passive box) or the
// scene's reactions do (the wrench box, a cashier); the prices and content ids
// are the level's.

#include <gtest/gtest.h>

#include <functional>

#include "progression_test_support.h"

namespace progression_test {
namespace {

struct Purchase {
    const char* name;
    const char* scene;
    int spotId;
    std::function<void(SaveData&)> boughtBefore;  // what must be bought for the spot to be offered
    int price;
    const char* contentId;
    const char* shows;  // the object that shows once it is bought
};

class SpotPurchase : public ProgressionTest, public ::testing::WithParamInterface<Purchase> {
protected:
    bool Shown(const std::string& path) const {
        const ww::Object* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    // The price on the pad as the template draws it.
    std::string PriceOnThePad(const std::string& spotPath) const {
        const ww::Object* amount = Find(spotPath + "/Price/Amount");
        const ww::ui::Label* label = amount ? amount->GetComponent<ww::ui::Label>() : nullptr;
        return label ? label->Text() : "(no label)";
    }
};

TEST_P(SpotPurchase, TheMechanicStandingOnTheSpotBuysWhatItSells) {
    const Purchase& row = GetParam();
    PastTheLessonsWith(row.price);
    if (std::string(row.scene) == "Building2") {
        SaveManager::Data().CurrentBuildingId = 1;
        SaveManager::Data().Building2LeftPrice = 0;
    }
    if (row.boughtBefore) {
        row.boughtBefore(SaveManager::Data());
    }
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, row.scene, problems))
        << ::testing::PrintToString(problems);
    _world.RunFrame(1.0f / 30.0f);
    const std::string spotPath = "/PurchaseSpots/Spot" + std::to_string(row.spotId);
    UnlockZone* spot = SpotAt(spotPath);
    ASSERT_NE(spot, nullptr) << spotPath;
    ASSERT_TRUE(Shown(spotPath)) << "offered";
    EXPECT_EQ(PriceOnThePad(spotPath), std::to_string(row.price));
    EXPECT_FALSE(Shown(row.shows)) << row.shows << " waits for the purchase";

    Find("/Player")->SetPosition(spot->GetObject().Position());
    // The hold, then the wallet drains into the spot in two seconds.
    const double end = ww::Time::TimeSinceStart() + 5.0;
    while (ww::Time::TimeSinceStart() < end && Shown(spotPath)) {
        _world.RunFrame(1.0f / 30.0f);
    }

    EXPECT_FALSE(Shown(spotPath)) << "the paid spot hides itself";
    EXPECT_TRUE(Shown(row.shows)) << row.shows;
    EXPECT_EQ(_reported, std::vector<std::string>{row.contentId});
    EXPECT_EQ(Monies::Money(), 0) << "exactly the price was taken";
}

void Zone2(SaveData& d) {
    d.LeftPriceToUnlockZone2 = 0;
}
const char* const B1 = "Building1";
const char* const B2 = "Building2";

INSTANTIATE_TEST_SUITE_P(
    Spots, SpotPurchase,
    ::testing::Values(Purchase{"B1Bay0", B1, 0, nullptr, 5, "carBoxing1_1", "/Zone1/Bays/Bay0"},
                      Purchase{"B1Bay2", B1, 2, nullptr, 40, "carBoxing1_3", "/Zone1/Bays/Bay2"},
                      Purchase{"B1Zone2", B1, 6, nullptr, 500, "building1_zone2", "/Zone2"},
                      Purchase{"B1Zone2Bay0", B1, 8, Zone2, 100, "carBoxing2_1", "/Zone2/Bays/Bay0"},
                      Purchase{"B1PassiveBox1", B1, 19, nullptr, 40, "passiveBox1",
                               "/PassiveBoxes/PassiveBox1"},
                      Purchase{"B1TowYard", B1, 21, Zone2, 2000, "building1_zone3", "/TowZone"},
                      Purchase{"B1TowBay", B1, 22,
                               [](SaveData& d) {
                                   Zone2(d);
                                   d.LeftPriceToUnlockZone4 = 0;
                               },
                               2000, "carBoxing4_1", "/TowZone/Bays/Bay0"},
                      Purchase{"B1WrenchBox", B1, 24, nullptr, 5, "toolWrench", "/ToolBoxes/WrenchBox"},
                      Purchase{"B1Cashier1", B1, 25, nullptr, 100, "cashier1", "/CashDesk1/Cashier"},
                      Purchase{"B1Cashier2", B1, 26, Zone2, 300, "cashier2", "/Zone2/CashDesk2/Cashier"},
                      Purchase{"B2Bay0", B2, 0, nullptr, 2000, "building2_zone1_boxing1", "/Zone1/Bays/Bay0"},
                      Purchase{"B2Zone2", B2, 4, nullptr, 20000, "building2_zone2", "/Zone2"},
                      Purchase{"B2Cashier1", B2, 5, nullptr, 100, "building2_cashier1", "/CashDesk1/Cashier"},
                      Purchase{"B2Zone2Bay0", B2, 6, [](SaveData& d) { d.Building2Zone2LeftPrice = 0; }, 2000,
                               "building2_zone2_boxing11", "/Zone2/Bays/Bay0"},
                      Purchase{"B2Cashier2", B2, 10, [](SaveData& d) { d.Building2Zone2LeftPrice = 0; }, 300,
                               "building2_cashier2", "/Zone2/CashDesk2/Cashier"}),
    [](const ::testing::TestParamInfo<Purchase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace progression_test
