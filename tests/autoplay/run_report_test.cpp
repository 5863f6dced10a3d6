// The run report lists each pad bought with the price the pad asks in the first
// garage, however the money went in: the mechanic starts paying for the second
// zone, steps off, buys two cheap pads (one of them partly paid in an earlier
// session) and comes back to finish the zone.

#include <gtest/gtest.h>

#include "autoplay/run_report.h"
#include "progression/progression_test_support.h"

namespace {

class RunReportPurchases : public progression_test::ProgressionTest {
protected:
    RunReportPurchases() {
        PastTheLessonsWith(100);                                 // the scene's mechanic throws the bundles
        SaveManager::Data().LeftPriceToUnlockCarBoxing1[0] = 2;  // 3 of its 5 were paid before the last quit
    }

    void Play(double seconds) {
        const double until = ww::Time::TimeSinceStart() + seconds;
        while (ww::Time::TimeSinceStart() < until) {
            _world.RunFrame(1.0f / 60.0f);
        }
    }
    // The mechanic stands on the pad for a while, then steps off.
    void StandOn(const char* path, double seconds) {
        UnlockZone* spot = SpotAt(path);
        ASSERT_NE(spot, nullptr) << path;
        spot->Activate();
        Play(seconds);
        if (!spot->Unlocked()) {
            spot->Deactivate();
        }
    }
};

TEST_F(RunReportPurchases, EachPadIsListedWithThePriceItAsksHoweverTheMoneyWentIn) {
    LoadBuilding1();
    const autoplay::RunReport& report = _world.System<autoplay::RunReport>();

    StandOn("/PurchaseSpots/Spot6", 1.5);  // the second zone: a part of its price
    const int zoneLeft = SaveManager::Data().LeftPriceToUnlockZone2;
    ASSERT_GT(zoneLeft, 400);
    ASSERT_LT(zoneLeft, 500) << "paid in part, then left";
    StandOn("/PurchaseSpots/Spot24", 2.0);  // the wrench box
    StandOn("/PurchaseSpots/Spot0", 2.0);   // the first bay: only its last 2 to pay
    ASSERT_EQ(SaveManager::Data().LeftPriceToUnlockCarBoxing1[0], 0);
    Monies::SetMoney(1000);
    StandOn("/PurchaseSpots/Spot6", 3.0);  // back to finish the zone
    ASSERT_EQ(SaveManager::Data().LeftPriceToUnlockZone2, 0);

    const nlohmann::json purchases = report.ToJson()["purchases"];
    ASSERT_EQ(purchases.size(), 3u) << purchases.dump();
    const std::pair<const char*, int> expected[] = {
        {"toolWrench", 5}, {"carBoxing1_1", 5}, {"building1_zone2", 500}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(purchases[i]["contentId"], expected[i].first) << purchases.dump();
        EXPECT_EQ(purchases[i]["price"], expected[i].second) << purchases[i]["contentId"];
        EXPECT_EQ(purchases[i]["scene"], "Building1");
    }
    EXPECT_LT(purchases[0]["time"].get<double>(), purchases[1]["time"].get<double>());
    EXPECT_LT(purchases[1]["time"].get<double>(), purchases[2]["time"].get<double>());
}

}  // namespace
