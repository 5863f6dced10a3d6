// The office panel of the first garage as the scene has it: pages, rows and their
// buttons, pressed as a tap would press them. Prices and texts are the game's.

#include <gtest/gtest.h>

#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "progression/office_panels.h"
#include "progression/secretaring.h"
#include "progression_test_support.h"

namespace progression_test {
namespace {

class Office : public ProgressionTest {
protected:
    void SetUp() override {
        LoadBuilding1();
        _office = Secretaring::Instance();
        ASSERT_NE(_office, nullptr);
        _offers = 0;
        PurchaseReports::OnAdOffer().Subscribe(this, [this](AdRewardType) { ++_offers; });
    }
    void TearDown() override { PurchaseReports::OnAdOffer().UnsubscribeAll(this); }

    static constexpr const char* kPanel = "/OfficeHud/Panel";
    static constexpr const char* kWorkers = "/OfficeHud/Panel/Window/WorkersPage/Scroll/Content/";
    static constexpr const char* kUpgrades = "/OfficeHud/Panel/Window/UpgradePage/";

    ww::Object* Row(const std::string& path) const { return Find(path); }
    bool Shows(const std::string& path) const {
        const ww::Object* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& path) const { return Find(path)->GetComponent<ww::ui::Label>()->Text(); }
    ww::ui::Button* ButtonAt(const std::string& path) const { return Find(path)->GetComponent<ww::ui::Button>(); }
    void Press(const std::string& path) const { ButtonAt(path)->Click(); }

    Secretaring* _office = nullptr;
    int _offers = 0;
};

TEST_F(Office, ANewGameOffersTheFirstWorkerAt50AndHiresTheNextOnesInOrder) {
    Monies::SetMoney(100);
    EXPECT_FALSE(Shows(kPanel));
    Secretaring::OpenPanel(0, 0);
    ASSERT_TRUE(Shows(kPanel));
    EXPECT_TRUE(Shows(std::string(kWorkers) + "Worker0"));
    EXPECT_EQ(TextOf(std::string(kWorkers) + "Worker0/Name"), "Worker 1");
    EXPECT_TRUE(Shows(std::string(kWorkers) + "Worker0/Offer"));
    EXPECT_EQ(TextOf(std::string(kWorkers) + "Worker0/Offer/Buy/Price"), "50");
    EXPECT_TRUE(ButtonAt(std::string(kWorkers) + "Worker0/Offer/Buy")->Interactable());
    for (const char* locked : {"Worker1", "Worker2"}) {
        EXPECT_TRUE(Shows(std::string(kWorkers) + locked + "/Locked")) << locked;
        EXPECT_FALSE(Shows(std::string(kWorkers) + locked + "/Offer")) << locked;
    }
    EXPECT_FALSE(ButtonAt("/OfficeHud/Panel/Window/WorkersTab")->Interactable()) << "the open page's tab";
    EXPECT_TRUE(ButtonAt("/OfficeHud/Panel/Window/UpgradesTab")->Interactable());

    Press(std::string(kWorkers) + "Worker0/Offer/Buy");
    EXPECT_EQ(Monies::Money(), 50);
    EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(Shows(std::string(kWorkers) + "Worker0/Hired"));
    EXPECT_TRUE(Shows(std::string(kWorkers) + "Worker1/Offer"));
    EXPECT_EQ(TextOf(std::string(kWorkers) + "Worker1/Offer/Buy/Price"), "550");
    EXPECT_FALSE(ButtonAt(std::string(kWorkers) + "Worker1/Offer/Buy")->Interactable()) << "50 does not pay 550";
    EXPECT_TRUE(Shows(std::string(kWorkers) + "Worker2/Locked"));

    // The close button's own action hides the panel.
    Press("/OfficeHud/Panel/Window/Close");
    EXPECT_FALSE(Shows(kPanel));
}

TEST_F(Office, TheSecondDeskSellsZoneTwosWorkers) {
    Monies::SetMoney(5000);
    Secretaring::OpenPanel(0, 1);
    EXPECT_EQ(TextOf(std::string(kWorkers) + "Worker0/Offer/Buy/Price"), "1000");
    Press(std::string(kWorkers) + "Worker0/Offer/Buy");
    EXPECT_EQ(SaveManager::Data().Zone2UnlockWorkers, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Monies::Money(), 4000);
}

TEST_F(Office, RefusesWhatTheWalletCannotPayAndMoneyComingInChangesNothingUntilARefresh) {
    Monies::SetMoney(499);
    Secretaring::OpenPanel(0, 0);
    _office->OpenPage(1);
    const std::string buy = std::string(kUpgrades) + "PlayerSpeed/Offer/Buy";
    EXPECT_TRUE(Shows(buy));
    EXPECT_EQ(TextOf(buy + "/Price"), "500");
    EXPECT_FALSE(ButtonAt(buy)->Interactable());
    Monies::SetMoney(600);
    EXPECT_FALSE(ButtonAt(buy)->Interactable()) << "rows change only when a page opens or something is bought";
    _office->OpenPage(1);
    EXPECT_TRUE(ButtonAt(buy)->Interactable());

    // The wallet went down again with the button still on offer: the handler looks again.
    Monies::SetMoney(499);
    Press(buy);
    EXPECT_EQ(SaveManager::Data().UpgradePlayerSpeedLevel, 0);
    EXPECT_EQ(Monies::Money(), 499);
    Monies::SetMoney(40);
    Secretaring::OnBuyWorker_BtnClick(0);
    Secretaring::OnBuyUnlock_BtnClick(UnlockType::workersPickUpMoney);
    EXPECT_EQ(Monies::Money(), 40);
    EXPECT_FALSE(SaveManager::Data().UpgradeWorkersPickUpMoney);
    EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers[0], false);
}

TEST_F(Office, CarryingCapacityClimbsFromThreeToEighteenItems) {
    Monies::SetMoney(100000);
    Secretaring::OpenPanel(0, 0);
    _office->OpenPage(1);
    const std::string row = std::string(kUpgrades) + "PlayerPickUpItems";
    EXPECT_EQ(TextOf(row + "/Header"), "Max pick up items - 3");
    EXPECT_FLOAT_EQ(Find(row + "/Bar/Fill")->GetComponent<ww::ui::Image>()->FillAmount(), 0.2f);
    EXPECT_EQ(TextOf(row + "/Offer/Buy/Price"), "200");
    for (int i = 0; i < 4; ++i) {
        Press(row + "/Offer/Buy");
    }
    EXPECT_EQ(TextOf(row + "/Header"), "Max pick up items - 18");
    EXPECT_FLOAT_EQ(Find(row + "/Bar/Fill")->GetComponent<ww::ui::Image>()->FillAmount(), 1.0f);
    EXPECT_TRUE(Shows(row + "/Max"));
    EXPECT_FALSE(Shows(row + "/Offer"));
    EXPECT_EQ(SaveManager::Data().UpgradePlayerPickUpItemsLevel, 4);
    EXPECT_EQ(Monies::Money(), 100000 - 200 - 1500 - 3000 - 5000);
    Secretaring::OnBuyUpgrade_BtnClick(UpgradeType::playerPickUpItems);
    EXPECT_EQ(SaveManager::Data().UpgradePlayerPickUpItemsLevel, 4) << "the highest level is not sold again";
    EXPECT_EQ(Monies::Money(), 100000 - 200 - 1500 - 3000 - 5000);
}

TEST_F(Office, AVideoHiresTheWorkerForNothingOnce) {
    Monies::SetMoney(10);
    int announced = 0;
    Monies::OnChangeMoney().Subscribe(this, [&](int) { ++announced; });
    Secretaring::OpenPanel(0, 0);
    EXPECT_GT(_offers, 0) << "the worker's video offer is reported";
    Press(std::string(kWorkers) + "Worker0/Offer/Video");
    EXPECT_EQ(_rewardRequests, std::vector<AdRewardType>{AdRewardType::skin});
    EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers[0], false) << "nothing before the reward";
    ASSERT_TRUE(_grant);
    _grant();
    _grant();
    Monies::OnChangeMoney().UnsubscribeAll(this);
    EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Monies::Money(), 10);
    EXPECT_EQ(announced, 1) << "the free hire is announced like any wallet change, once";
    EXPECT_TRUE(Shows(std::string(kWorkers) + "Worker0/Hired"));
    EXPECT_TRUE(Shows(std::string(kWorkers) + "Worker1/Offer"));
}

TEST_F(Office, VideoUpgradesGoUpOneLevelEachForTheirOwnPlacement) {
    Secretaring::OpenPanel(0, 0);
    _office->OpenPage(1);
    Press(std::string(kUpgrades) + "PlayerMagnet/Offer/Video");
    Press("/OfficeHud/Panel/Window/WorkersTab");
    Press(std::string(kWorkers) + "WorkersPickUpMoney/Offer/Video");
    EXPECT_EQ(_rewardRequests, (std::vector<AdRewardType>{AdRewardType::upgrade_moneyRadius,
                                                             AdRewardType::upgrade_workersPickUpMoney}));
    _grant();
    EXPECT_TRUE(SaveManager::Data().UpgradeWorkersPickUpMoney);
    EXPECT_TRUE(Shows(std::string(kWorkers) + "WorkersPickUpMoney/Bought"));
    EXPECT_EQ(Secretaring::AnalyticsRewardType(UpgradeType::workersSpeed), AdRewardType::upgrade_workersSpeed);
    EXPECT_EQ(Secretaring::AnalyticsRewardType(UpgradeType::playerSpeed), AdRewardType::upgrade_speed);
    EXPECT_EQ(Secretaring::AnalyticsRewardType(UpgradeType::playerPickUpItems), AdRewardType::upgrade_pickUpItems);
    EXPECT_EQ(Secretaring::AnalyticsRewardType(static_cast<UpgradeType>(9)), AdRewardType::other);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set action for "));
}

TEST_F(Office, HiringInAZoneWithoutAManagerKeepsTheFlagAndUnknownDesksSellNothing) {
    Monies::SetMoney(2000);
    Secretaring::OpenPanel(0, 2);
    Secretaring::OnBuyWorker_BtnClick(0);
    EXPECT_EQ(SaveManager::Data().Zone3UnlockWorkers[0], true);
    EXPECT_EQ(Monies::Money(), 500);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set action"));

    _log.Clear();
    Secretaring::OpenPanel(3, 0);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set action for building 3"));
    Secretaring::OpenPanel(1, 5);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set action for zone 5 building 1"));
    Secretaring::OnBuyWorker_BtnClick(0);
    EXPECT_EQ(Monies::Money(), 500);
}

}  // namespace
}  // namespace progression_test
