// Paying into a purchase spot through the scene's progression controller: the
// standard payment step never takes more than the wallet holds or the spot still
// needs, records every paid unit at once, and reports a purchase exactly once.
// The world map's controller serves as the scene: its spot 0 drains
// SaveData.Building2LeftPrice.

#include <gtest/gtest.h>

#include "ads/ads_test_support.h"
#include "progression/upgrading.h"
#include "progression_test_support.h"

namespace progression_test {
namespace {

class PayingIntoASpot : public ProgressionTest {
protected:
    void SetUp() override {
        LoadScene(Json::array(
            {Json{{"name", "Progression"},
                  {"components", Json::array({Json{{"type", "UpgradingMap"},
                                                   {"_unlockZones", Json::array({"/Spot0", "/Spot1"})}}})}},
             Spot(0), Spot(1)}));
        _spot = SpotAt("/Spot0");
        ASSERT_NE(_spot, nullptr);
    }
    UnlockZone* _spot = nullptr;
};

struct PaymentCase {
    const char* name;
    int wallet;
    int leftPrice;
    int count;
    int walletAfter;
    int leftPriceAfter;
    const char* label;  // what the spot's label shows afterwards
    bool unlocked;
};

class PaymentStep : public PayingIntoASpot, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(PaymentStep, TakesAtMostWhatTheWalletHoldsAndTheSpotNeeds) {
    const PaymentCase& c = GetParam();
    SaveManager::Data().Building2LeftPrice = c.leftPrice;
    _spot->UpdatePrice(c.leftPrice);
    Monies::SetMoney(c.wallet);

    Upgrading::MissMoney(_spot, c.count);

    EXPECT_EQ(Monies::Money(), c.walletAfter);
    EXPECT_EQ(SaveManager::Data().Building2LeftPrice, c.leftPriceAfter);
    EXPECT_EQ(PriceOn(*_spot), c.label);
    EXPECT_EQ(_spot->Unlocked(), c.unlocked);
    EXPECT_EQ(_spot->GetObject().ActiveSelf(), !c.unlocked) << "a paid spot hides itself";
    EXPECT_EQ(_reported, c.unlocked ? std::vector<std::string>{"building2"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentStep,
    ::testing::Values(PaymentCase{"WalletSmallerThanCount", 7, 20, 10, 0, 13, "13", false},
                      PaymentCase{"CountSmallerThanBoth", 100, 20, 10, 90, 10, "10", false},
                      // The label is not redrawn: the spot hides itself.
                      PaymentCase{"PriceSmallerThanCount", 100, 5, 10, 95, 0, "5", true},
                      PaymentCase{"ExactlyThePrice", 100, 10, 10, 90, 0, "10", true},
                      PaymentCase{"AlreadyPaid", 100, 0, 10, 100, 0, "0", false},
                      PaymentCase{"EmptyWallet", 0, 20, 10, 0, 20, "20", false},
                      // A damaged record's negative price takes nothing and gives nothing.
                      PaymentCase{"NegativePrice", 100, -3, 10, 100, -3, "-3", false}),
    [](const ::testing::TestParamInfo<PaymentCase>& info) { return std::string(info.param.name); });

TEST_F(PayingIntoASpot, PaidSpotRaisesThePlayersEventThenTheUnlockOnceAndReportsOnce) {
    ww::test::ScriptedPublisher service;
    SaveManager::Data().Building2LeftPrice = 5;
    Monies::SetMoney(100);
    std::vector<std::string> order;
    const ww::Subscription players = _spot->OnPlayerUnlockZone.Subscribe([&](UnlockZone* spot) {
        EXPECT_EQ(spot, _spot);
        EXPECT_TRUE(spot->Unlocked()) << "already unlocked when the player's event comes";
        order.push_back("player");
    });
    const ww::Subscription unlocks = _spot->OnUnlockZone.Subscribe([&] { order.push_back("unlock"); });

    Upgrading::MissMoney(_spot, 10);
    Upgrading::MissMoney(_spot, 10);  // nothing is left to pay

    EXPECT_EQ(order, (std::vector<std::string>{"player", "unlock"}));
    EXPECT_EQ(_reported, std::vector<std::string>{"building2"});
    EXPECT_EQ(service.reports, std::vector<std::string>{"unlock:building2:buy"})
        << "the publisher hears it once";
    EXPECT_EQ(Monies::Money(), 95);
}

TEST_F(PayingIntoASpot, SpotsAreFoundByIdAndAMissingOneIsNamed) {
    Upgrading* controller = Upgrading::Instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetZoneById(1), SpotAt("/Spot1"));
    EXPECT_EQ(controller->GetZoneById(7), nullptr);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "No zone with id 7"));
}

}  // namespace
}  // namespace progression_test
