// The progression's purchase reports reach the publisher: each unlock and ad
// offer as one analytics line, a free purchase's video as a rewarded card whose
// reward is given once it has been watched and closed.

#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "ads/ads_test_support.h"
#include "ads/purchase_reports.h"

namespace ww::test {
namespace {

class PurchaseAdsTest : public AdsTest {
protected:
    PurchaseAdsTest() {
        StartOffline();
        AdsManager::StartUp(_world);
    }
};

TEST_F(PurchaseAdsTest, UnlocksAndOffersBecomeAnalyticsLines) {
    PurchaseReports::Unlock("passiveBox2", 0);
    PurchaseReports::AdOffer(AdRewardType::upgrade_workersSpeed);
    const auto unlocks = Events("unlock");
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(unlocks[0]["contentId"], "passiveBox2");
    EXPECT_EQ(unlocks[0]["condition"], (nlohmann::json{{"name", "buy"}, {"value", 1}}));
    const auto offers = Events("ad_offer");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]["placement"], (nlohmann::json{{"name", "upgrade_workersSpeed"}, {"value", 21}}));
}

TEST_F(PurchaseAdsTest, AFreePurchaseIsGivenOnceItsVideoIsWatched) {
    int given = 0;
    PurchaseReports::ShowRewarded([&given] { ++given; }, AdRewardType::passive_box3);
    ASSERT_EQ(_publisher->CardOnScreen(), publishing::AdCard::rewarded);
    RunSeconds(4.0);
    EXPECT_EQ(given, 0);
    TapCloseUntilGone();
    EXPECT_EQ(given, 1);
    const auto shows = Events("rewarded_show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["placement"], (nlohmann::json{{"name", "passive_box3"}, {"value", 24}}));
}

}  // namespace
}  // namespace ww::test
