// The office panel of the first garage as the scene has it: pages, rows and their
// buttons, pressed as a tap would press them. Prices and texts are the game's.

#include <gtest/gtest.h>

#include "platform/input/input_system.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "progression/office_panels.h"
#include "progression/secretaring.h"
#include "progression_test_support.h"

namespace progression_test {
namespace {

// Drives the office panel of the loaded first-garage scene and checks what it shows, what it saves
// and what it takes from the wallet. SetUp loads the scene and starts counting video offers. Each
// test then sets the wallet, opens a desk with Secretaring::OpenPanel and acts by Press (the
// button's Click), by Tap (pointer events through the input system) or by calling a handler
// directly. Results are read back from the scene's widgets, SaveManager::Data() and Monies.
// Rewarded videos never play: the base fixture records the request and keeps its callback in
// _grant, which a test calls to give the reward.
class Office : public ProgressionTest {
protected:
    // The offer counter is subscribed after the scene has loaded and run its first frame, so only
    // offers reported from then on are counted.
    void SetUp() override {
        LoadBuilding1();
        _office = Secretaring::Instance();
        ASSERT_NE(_office, nullptr);
        _offers = 0;
        _offerCount = PurchaseReports::OnAdOffer().Subscribe([this](AdRewardType) { ++_offers; });
    }
    // The subscribed lambda captures this, so the subscription is dropped before the fixture's
    // members go away.
    void TearDown() override { _offerCount.Reset(); }

    static constexpr const char* kPanel = "/OfficeHud/Panel";
    // This prefix and kUpgrades end in a slash, so a row's name can be appended directly; kPanel
    // has none.
    static constexpr const char* kWorkers = "/OfficeHud/Panel/Window/WorkersPage/Scroll/Content/";
    static constexpr const char* kUpgrades = "/OfficeHud/Panel/Window/UpgradePage/";

    ww::Object* Row(const std::string& path) const { return Find(path); }
    // A path that finds no object also reads as not shown, so a false result does not prove that
    // the object exists.
    bool Shows(const std::string& path) const {
        const ww::Object* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    // The path must lead to an object with a Label: unlike Shows, nothing here checks for null.
    // ButtonAt and Tap expect their component in the same way.
    std::string TextOf(const std::string& path) const {
        return Find(path)->GetComponent<ww::ui::Label>()->Text();
    }
    ww::ui::Button* ButtonAt(const std::string& path) const {
        return Find(path)->GetComponent<ww::ui::Button>();
    }
    // Calls the button directly, with no pointer position and no frame run, so it works without
    // the panel having been laid out.
    void Press(const std::string& path) const { ButtonAt(path)->Click(); }
    // A finger on the widget's centre, as the player taps it.
    void Tap(const std::string& path) {
        // The rectangle comes from layout, so a frame must have run since the widget appeared;
        // OpenAt runs one for this reason.
        const ww::Vec2 at = Find(path)->GetComponent<ww::ui::Widget>()->Rect().Center();
        auto& input = _world.System<ww::input::InputSystem>();
        input.Inject(ww::input::PointerDown{0, at, 0});
        // Press and release get a frame each, so the input system sees them as two separate steps
        // at the same point.
        _world.RunFrame(1.0f / 60.0f);
        input.Inject(ww::input::PointerUp{0, at, 0});
        _world.RunFrame(1.0f / 60.0f);
    }

    Secretaring* _office = nullptr;
    int _offers = 0;
    // Holds the subscription that feeds _offers, not a number.
    ww::Subscription _offerCount;
};

TEST_F(Office, ANewGameOffersTheFirstWorkerAt50AndHiresTheNextOnesInOrder) {
    Monies::SetMoney(100);
    EXPECT_FALSE(Shows(kPanel));
    // The arguments are the building and the zone, both counted from zero: (0, 0) is the first
    // garage's zone 1 desk.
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
    // 100 less the price of 50. The 50 left is what greys the next worker's 550 button below.
    EXPECT_EQ(Monies::Money(), 50);
    EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(Shows(std::string(kWorkers) + "Worker0/Hired"));
    EXPECT_TRUE(Shows(std::string(kWorkers) + "Worker1/Offer"));
    EXPECT_EQ(TextOf(std::string(kWorkers) + "Worker1/Offer/Buy/Price"), "550");
    EXPECT_FALSE(ButtonAt(std::string(kWorkers) + "Worker1/Offer/Buy")->Interactable())
        << "50 does not pay 550";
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
    // Zone 1's flags are checked too, so a hire written to the wrong zone's list would fail here.
    EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Monies::Money(), 4000);
}

// A row on offer while the panel is up, the wallet a coin short of its price or holding it.
struct WalletCase {
    const char* name;
    // 0 is the workers page, which is open when the panel opens; 1 is the upgrades page, which
    // OpenAt reaches by tapping its tab.
    int page;
    // Full path of the row's Buy button; the tests append "/Price" to it to read the label.
    const char* buy;
    int price;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of its raw bytes.
void PrintTo(const WalletCase& row, std::ostream* out) {
    *out << row.name;
}

class OfficeFollowsTheWallet : public Office, public ::testing::WithParamInterface<WalletCase> {
protected:
    void OpenAt(int money) {
        // The wallet is set before the panel opens, so the row's first state already reflects this
        // amount; later changes then test the update of an open panel.
        Monies::SetMoney(money);
        Secretaring::OpenPanel(0, 0);
        _world.RunFrame(1.0f / 60.0f);  // laid out
        if (GetParam().page == 1) {
            Tap("/OfficeHud/Panel/Window/UpgradesTab");
        }
    }
    std::string Buy() const { return GetParam().buy; }
    // Nothing was bought: the wallet and the offer are as they were.
    void ExpectNothingBought(int money) const {
        EXPECT_EQ(Monies::Money(), money);
        EXPECT_TRUE(Shows(Buy())) << "still on offer";
        // The saved values of all three rows are checked whichever row is under test, so a tap
        // that bought one of the others would be caught as well.
        EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers, (std::vector<bool>{false, false, false}));
        EXPECT_EQ(SaveManager::Data().UpgradePlayerSpeedLevel, 0);
        EXPECT_EQ(SaveManager::Data().UpgradePlayerPickUpItemsLevel, 0);
    }
};

TEST_P(OfficeFollowsTheWallet, MoneyCollectedWhileOpenMakesTheRowLiveAndATapBuysIt) {
    const int price = GetParam().price;
    // One coin short: for the first worker 49 is in the wallet, the coin earned below makes it 50,
    // and the purchase leaves 0.
    OpenAt(price - 1);
    ASSERT_TRUE(Shows(Buy()));
    EXPECT_EQ(TextOf(Buy() + "/Price"), std::to_string(price));
    EXPECT_FALSE(ButtonAt(Buy())->Interactable());
    // Goes through the input system on purpose: the greyed button has to ignore a real pointer,
    // not just report itself as not interactable.
    Tap(Buy());
    ExpectNothingBought(price - 1);

    Monies::Earn(MoneySource::bundle, 1);
    _world.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(ButtonAt(Buy())->Interactable()) << "the wallet now pays " << price;
    Tap(Buy());
    EXPECT_EQ(Monies::Money(), 0) << "bought at " << price;
}

TEST_P(OfficeFollowsTheWallet, MoneySpentElsewhereWhileOpenGreysTheRowAndATapBuysNothing) {
    const int price = GetParam().price;
    OpenAt(price);
    ASSERT_TRUE(Shows(Buy()));
    EXPECT_TRUE(ButtonAt(Buy())->Interactable());

    Monies::SetMoney(Monies::Money() - 1);  // a pad beside the desk takes a coin
    _world.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(ButtonAt(Buy())->Interactable()) << "the wallet no longer pays " << price;
    Tap(Buy());
    ExpectNothingBought(price - 1);
}

// Each row runs both tests above, giving six. The row names become part of the test names, so they
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, OfficeFollowsTheWallet,
    ::testing::Values(WalletCase{"FirstWorker", 0,
                                 "/OfficeHud/Panel/Window/WorkersPage/Scroll/Content/Worker0/Offer/Buy", 50},
                      WalletCase{"PlayerSpeed", 1,
                                 "/OfficeHud/Panel/Window/UpgradePage/PlayerSpeed/Offer/Buy", 500},
                      WalletCase{"CarryingCapacity", 1,
                                 "/OfficeHud/Panel/Window/UpgradePage/PlayerPickUpItems/Offer/Buy", 200}),
    [](const ::testing::TestParamInfo<WalletCase>& info) { return std::string(info.param.name); });

TEST_F(Office, AWalletChangeMovesOnlyTheButtonsAndTheHandlersLookAgain) {
    Monies::SetMoney(600);
    Secretaring::OpenPanel(0, 0);
    const std::string worker = std::string(kWorkers) + "Worker0/Offer/Buy";
    EXPECT_TRUE(ButtonAt(worker)->Interactable());
    // Taken after the panel has opened, because opening it reports offers itself; only reports
    // caused by the wallet changes below would move the count.
    const int offers = _offers;
    Monies::SetMoney(10);
    // No frame runs between the wallet change and this check, so the button must follow the
    // wallet's change within the SetMoney call itself.
    EXPECT_FALSE(ButtonAt(worker)->Interactable());
    Monies::SetMoney(50);
    EXPECT_TRUE(ButtonAt(worker)->Interactable()) << "exactly the price pays";
    EXPECT_EQ(_offers, offers) << "a wallet change does not report the offers again";

    // A handler reached without the row's button (a lesson's copy) still checks the wallet.
    Monies::SetMoney(40);
    // 40 is below the worker's 50 and the speed upgrade's 500, so the handlers must refuse by
    // themselves.
    Secretaring::OnBuyWorker_BtnClick(0);
    Secretaring::OnBuyUnlock_BtnClick(UnlockType::workersPickUpMoney);
    Secretaring::OnBuyUpgrade_BtnClick(UpgradeType::playerSpeed);
    EXPECT_EQ(Monies::Money(), 40);
    EXPECT_FALSE(SaveManager::Data().UpgradeWorkersPickUpMoney);
    EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers[0], false);
    EXPECT_EQ(SaveManager::Data().UpgradePlayerSpeedLevel, 0);
}

TEST_F(Office, CarryingCapacityClimbsFromThreeToEighteenItems) {
    Monies::SetMoney(100000);
    Secretaring::OpenPanel(0, 0);
    _office->OpenPage(1);
    const std::string row = std::string(kUpgrades) + "PlayerPickUpItems";
    EXPECT_EQ(TextOf(row + "/Header"), "Max pick up items - 3");
    // The bar is not empty at level 0: it starts at one fifth and is full at level 4, the fifth
    // step.
    EXPECT_FLOAT_EQ(Find(row + "/Bar/Fill")->GetComponent<ww::ui::Image>()->FillAmount(), 0.2f);
    EXPECT_EQ(TextOf(row + "/Offer/Buy/Price"), "200");
    // The same button sells each level in turn, at 200, 1500, 3000 and 5000: 9700 in all, leaving
    // 90300.
    for (int i = 0; i < 4; ++i) {
        Press(row + "/Offer/Buy");
    }
    EXPECT_EQ(TextOf(row + "/Header"), "Max pick up items - 18");
    EXPECT_FLOAT_EQ(Find(row + "/Bar/Fill")->GetComponent<ww::ui::Image>()->FillAmount(), 1.0f);
    EXPECT_TRUE(Shows(row + "/Max"));
    EXPECT_FALSE(Shows(row + "/Offer"));
    EXPECT_EQ(SaveManager::Data().UpgradePlayerPickUpItemsLevel, 4);
    EXPECT_EQ(Monies::Money(), 100000 - 200 - 1500 - 3000 - 5000);
    // The Offer part is hidden by now, so the handler is called directly to show that it stops at
    // the top level itself.
    Secretaring::OnBuyUpgrade_BtnClick(UpgradeType::playerPickUpItems);
    EXPECT_EQ(SaveManager::Data().UpgradePlayerPickUpItemsLevel, 4) << "the highest level is not sold again";
    EXPECT_EQ(Monies::Money(), 100000 - 200 - 1500 - 3000 - 5000);
}

TEST_F(Office, AVideoHiresTheWorkerForNothingOnce) {
    // Less than the worker's price of 50, so the hire can only come from the video.
    Monies::SetMoney(10);
    int announced = 0;
    ww::Subscription announcing = Monies::OnChangeMoney().Subscribe([&](int) { ++announced; });
    Secretaring::OpenPanel(0, 0);
    EXPECT_GT(_offers, 0) << "the worker's video offer is reported";
    Press(std::string(kWorkers) + "Worker0/Offer/Video");
    EXPECT_EQ(_rewardRequests, std::vector<AdRewardType>{AdRewardType::skin});
    EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers[0], false) << "nothing before the reward";
    // Calling an empty std::function throws, so the test stops here if no callback was stored.
    ASSERT_TRUE(_grant);
    _grant();
    // A repeated reward callback must change nothing: the second worker stays unhired and the
    // wallet is announced only once.
    _grant();
    announcing.Reset();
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
    // The fixture keeps only the latest callback, so this grants WorkersPickUpMoney; the magnet's
    // video was requested but is never rewarded.
    _grant();
    EXPECT_TRUE(SaveManager::Data().UpgradeWorkersPickUpMoney);
    EXPECT_TRUE(Shows(std::string(kWorkers) + "WorkersPickUpMoney/Bought"));
    EXPECT_EQ(Secretaring::AnalyticsRewardType(UpgradeType::workersSpeed),
              AdRewardType::upgrade_workersSpeed);
    EXPECT_EQ(Secretaring::AnalyticsRewardType(UpgradeType::playerSpeed), AdRewardType::upgrade_speed);
    EXPECT_EQ(Secretaring::AnalyticsRewardType(UpgradeType::playerPickUpItems),
              AdRewardType::upgrade_pickUpItems);
    // A value the mapping has no case for falls back to other and logs an error.
    EXPECT_EQ(Secretaring::AnalyticsRewardType(static_cast<UpgradeType>(9)), AdRewardType::other);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set action for "));
}

TEST_F(Office, HiringInAZoneWithoutAManagerKeepsTheFlagAndUnknownDesksSellNothing) {
    Monies::SetMoney(2000);
    Secretaring::OpenPanel(0, 2);
    Secretaring::OnBuyWorker_BtnClick(0);
    // The hire goes through although an error is logged: the flag is saved and 1500 of the 2000 is
    // taken.
    EXPECT_EQ(SaveManager::Data().Zone3UnlockWorkers[0], true);
    EXPECT_EQ(Monies::Money(), 500);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set action"));

    // Cleared so that the messages checked below must come from the calls that follow, not from
    // the hire above.
    _log.Clear();
    Secretaring::OpenPanel(3, 0);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set action for building 3"));
    Secretaring::OpenPanel(1, 5);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set action for zone 5 building 1"));
    // The remaining 500 would pay for zone 1's first worker at 50, so an unchanged wallet shows
    // that an unknown desk does not fall back to that one.
    Secretaring::OnBuyWorker_BtnClick(0);
    EXPECT_EQ(Monies::Money(), 500);
}

}  // namespace
}  // namespace progression_test
