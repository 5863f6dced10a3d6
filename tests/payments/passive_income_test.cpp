// Passive income: a box filling up to its level's capacity in 45 s, spilling what it
// holds once when stepped on, its upgrade panel opened by standing on it; and the
// time-away income of the first garage.

#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "ads/ads_test_support.h"
#include "payments/money.h"
#include "payments/passive_box.h"
#include "payments/passive_boxing.h"
#include "payments/passive_income.h"
#include "platform/content/scene_loader.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "service/hold_activator.h"
#include "state/monies.h"
#include "state/save_manager.h"
#include "state/state_test_support.h"

namespace {

using ww::Vec3;

// A passive box with its money text and ring, and the scene's upgrade panel.
const char* kBoxScene = R"({"objects": [
  {"name": "Box", "components": [{"type": "PassiveBox", "_zoneId": 0, "_moneyText": "Text", "_moneySpawnPoint": [0, 0, -2]}],
   "children": [{"name": "Text", "components": [{"type": "Label"}]},
                {"name": "Ring", "components": [{"type": "HoldActivator", "_fillImage": "Fill"}],
                 "children": [{"name": "Fill", "components": [{"type": "Image"}]}]}]},
  {"name": "Boxing", "components": [{"type": "PassiveBoxing", "_panel": "Panel", "_levelText": "Panel/Level",
                                    "_buyButton": "Panel/Buy", "_priceText": "Panel/Buy/Price", "_adsButton": "Panel/Ads"}],
   "children": [{"name": "Panel", "active": false, "children": [
     {"name": "Level", "components": [{"type": "Label"}]},
     {"name": "Buy", "components": [{"type": "Button"}], "children": [{"name": "Price", "components": [{"type": "Label"}]}]},
     {"name": "Ads", "components": [{"type": "Button"}]}]}]}
]})";

// Common ground for the tests below. The save data is static and shared, so it is set back to
// defaults both before and after a test: a level or price paid in one test must not reach the
// next.
class PassiveIncomeTest : public ww::test::StateTest {
protected:
    PassiveIncomeTest() {
        SaveManager::Data() = SaveData();
        // Money is the first and only pool in the list, which is why Bundles() asks for index 0.
        _pools = MakePoolManager({MakePool("Money", MakeTemplate<Money>("Money"), 10)});
    }
    ~PassiveIncomeTest() override {
        SaveManager::Data() = SaveData();
        // The income's launch state is static too and outlives the world; without this reset, a
        // later test's first entry would not count as the first of a launch.
        PassiveIncome::ResetForLaunch();
    }

    // Patches the zone id into the parsed scene, so one layout serves all the boxes. Set a
    // starting level in the save before calling this, as BoxFilling does. The world owns the
    // returned box.
    PassiveBox* LoadBox(int zoneId) {
        ww::Json scene = ww::Json::parse(kBoxScene);
        scene["objects"][0]["components"][0]["_zoneId"] = zoneId;
        std::vector<std::string> problems;
        EXPECT_TRUE(ww::SceneLoader::LoadSceneJson(_world, scene, "Building1", "test", problems))
            << ::testing::PrintToString(problems);
        return _world.FindFirst<PassiveBox>();
    }
    std::string BoxText() const {
        return _world.FindByPath("/Box/Text")->GetComponent<ww::ui::Label>()->Text();
    }
    // The part may itself be a path: "Buy/Price" reaches the label nested inside the button. The
    // lookup needs LoadBox() to have run.
    std::string Panel(const char* part) const {
        return _world.FindByPath(std::string("/Boxing/Panel/") + part)->GetComponent<ww::ui::Label>()->Text();
    }
    ww::ui::Button* PanelButton(const char* name) const {
        return _world.FindByPath(std::string("/Boxing/Panel/") + name)->GetComponent<ww::ui::Button>();
    }
    bool PanelOpen() const { return _world.FindByPath("/Boxing/Panel")->ActiveSelf(); }
    // Adding 0.5 rounds to the nearest frame count. 0.1f is a little more than 0.1, so 20.0 / 0.1f
    // comes to 199.999997, which a bare cast would cut to 199 frames instead of 200.
    void RunSeconds(double seconds, float frame = 0.02f) {
        RunFrames(static_cast<int>(seconds / frame + 0.5), frame);
    }
    // Gathers the bundles now out of the pool. They stay counted until something returns them, so
    // a second call shows whether more were spilled.
    std::vector<Money*> Bundles() const {
        std::vector<Money*> bundles;
        for (ww::Object* copy : ActiveCopies(*_pools, 0)) {
            bundles.push_back(copy->GetComponent<Money>());
        }
        return bundles;
    }

    PoolManager* _pools = nullptr;
};

struct FillCase {
    const char* name;
    int zoneId;
    int level;
    int capacity;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FillCase; failures then print the case name rather than raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxFilling : public PassiveIncomeTest, public ::testing::WithParamInterface<FillCase> {};

// Capacity depends on both box and level, yet each case must fill in the same 45 s, so a larger
// box gains units faster: 30 units take 1.5 s each, 2000 units about 0.02 s each.
TEST_P(BoxFilling, EmptyBoxIsFullAfterFortyFiveSecondsAndStaysAtItsCapacity) {
    const FillCase& c = GetParam();
    *PassiveBoxing::LevelOf(c.zoneId) = c.level;
    PassiveBox* box = LoadBox(c.zoneId);
    RunSeconds(44.0);
    EXPECT_LT(box->TotalBonusFill(), c.capacity);
    // Integer arithmetic: 30 * 9 / 10 is 27, while about 29 units are in after 44 s. The bound
    // shows steady filling rather than a jump at the end.
    EXPECT_GT(box->TotalBonusFill(), c.capacity * 9 / 10);
    // Brings the total to 45.5 s, half a second past the full mark, so that rounding in the summed
    // frame times cannot decide the result.
    RunSeconds(1.5);
    EXPECT_EQ(box->TotalBonusFill(), c.capacity);
    RunSeconds(30.0);
    EXPECT_EQ(box->TotalBonusFill(), c.capacity) << "never above its capacity";
    EXPECT_EQ(BoxText(), std::to_string(c.capacity) + " / " + std::to_string(c.capacity));
}

// Levels count from 0, and 4 is the highest. The lambda turns each case's name into the test's
// suffix, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxFilling,
    ::testing::Values(FillCase{"box1Level0", 0, 0, 30}, FillCase{"box1Level1", 0, 1, 50},
                      FillCase{"box1Level2", 0, 2, 100}, FillCase{"box1Level3", 0, 3, 250},
                      FillCase{"box1Level4", 0, 4, 400}, FillCase{"box2Level0", 1, 0, 100},
                      FillCase{"box2Level3", 1, 3, 1000}, FillCase{"box2Level4", 1, 4, 1500},
                      FillCase{"box3Level2", 2, 2, 500}, FillCase{"box3Level4", 2, 4, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PassiveIncomeTest, FirstBoxGainsOneUnitEveryOneAndAHalfSeconds) {
    PassiveBox* box = LoadBox(0);
    // 45 s shared by 30 units is 1.5 s a unit. The two checks fall at 1.4 s and 1.6 s, on either
    // side of the first one.
    RunSeconds(1.4);
    EXPECT_EQ(box->TotalBonusFill(), 0);
    RunSeconds(0.2);
    EXPECT_EQ(box->TotalBonusFill(), 1);
    EXPECT_EQ(BoxText(), "1 / 30");
}

TEST_F(PassiveIncomeTest, SteppingOnSpillsWhatTheBoxHoldsOnce) {
    PassiveBox* box = LoadBox(0);
    // 15.1 / 1.5 is just over 10, so ten units are in and the eleventh is far off. The counts
    // below rest on this, hence the ASSERT.
    RunSeconds(15.1);
    ASSERT_EQ(box->TotalBonusFill(), 10);
    // Activate() stands in for the player stepping on, and Deactivate() for stepping off; no
    // player or trigger is needed.
    box->Activate();
    std::vector<Money*> spilled = Bundles();
    ASSERT_EQ(spilled.size(), 10u);
    int total = 0;
    for (const Money* bundle : spilled) {
        total += bundle->AddMoney;
        // The box stands at the origin, so its spawn point offset is also the world position.
        // Bundles land on a circle of radius 0.4 around it.
        EXPECT_NEAR(ww::math::Distance(bundle->GetObject().Position(), Vec3(0, 0, -2)), 0.4f, 1e-4f)
            << "round the box's money point";
    }
    EXPECT_EQ(total, 10);
    EXPECT_EQ(box->TotalBonusFill(), 0);
    box->Deactivate();
    // No frame runs between the spill and this second step, so the box has had no time to gain a
    // unit.
    box->Activate();
    EXPECT_EQ(Bundles().size(), 10u) << "nothing more to spill";
    EXPECT_FALSE(PanelOpen());
}

TEST_F(PassiveIncomeTest, StandingOnTheBoxForTwoSecondsOpensThePanelOnce) {
    PassiveBox* box = LoadBox(0);
    // The argument true lets the search reach inactive objects; the ring is hidden at this point.
    const HoldActivator* ring = _world.FindFirst<HoldActivator>(true);
    EXPECT_FALSE(ring->GetObject().ActiveSelf()) << "the ring shows only while the player stands on the box";
    box->Activate();
    EXPECT_TRUE(Bundles().empty()) << "an empty box spills nothing";
    EXPECT_TRUE(ring->GetObject().ActiveSelf());
    RunSeconds(1.0);
    // One second of the two needed is half the ring. The tolerance of 0.02 equals 0.04 s of
    // holding, or two frames.
    EXPECT_NEAR(_world.FindByPath("/Box/Ring/Fill")->GetComponent<ww::ui::Image>()->FillAmount(), 0.5f,
                0.02f);
    EXPECT_FALSE(PanelOpen());
    RunSeconds(1.1);
    EXPECT_TRUE(PanelOpen());
    EXPECT_FALSE(box->IsActive());
    EXPECT_FALSE(ring->GetObject().ActiveSelf());
    EXPECT_EQ(PassiveBoxing::CurZoneId(), 0);

    // Hides the panel directly while the player is still on the box. The 3 s that follow exceed
    // the hold time, so a hold that restarted by itself would show.
    _world.FindByPath("/Boxing/Panel")->SetActive(false);
    RunSeconds(3.0);
    EXPECT_FALSE(PanelOpen()) << "the player must step off and on again";
    box->Activate();
    // Half the hold, then off. Had the hold kept counting, the next 2 s would have completed it.
    RunSeconds(1.0);
    box->Deactivate();
    RunSeconds(2.0);
    EXPECT_FALSE(PanelOpen()) << "stepped off within two seconds";
}

TEST_F(PassiveIncomeTest, PanelShowsLevelAndPriceAndBuysTheNextLevel) {
    LoadBox(0);
    Monies::SetMoney(600);
    PassiveBoxing::OpenPanel(0);
    // The label shows the stored level plus one: level 0 in the save reads as "Level 1".
    EXPECT_EQ(Panel("Level"), "Level 1");
    EXPECT_EQ(Panel("Buy/Price"), "40");
    EXPECT_TRUE(PanelButton("Buy")->Interactable());
    PanelButton("Buy")->Click();
    EXPECT_EQ(Monies::Money(), 560);
    EXPECT_EQ(SaveManager::Data().PassiveBox1Level, 1);
    EXPECT_EQ(Panel("Level"), "Level 2");
    EXPECT_EQ(Panel("Buy/Price"), "500");
    EXPECT_TRUE(PanelOpen()) << "the panel stays open";

    // Second purchase: 560 - 500 leaves 60, below the next price of 1500, so the redraw after
    // buying disables the button.
    PanelButton("Buy")->Click();
    EXPECT_EQ(Monies::Money(), 60);
    EXPECT_EQ(Panel("Buy/Price"), "1500");
    EXPECT_FALSE(PanelButton("Buy")->Interactable()) << "the wallet is short of the price";
    Monies::SetMoney(5000);
    EXPECT_FALSE(PanelButton("Buy")->Interactable()) << "compared only when the panel is drawn";

    // Writes the top level straight into the save; the panel must be opened again to draw it.
    SaveManager::Data().PassiveBox1Level = 4;
    PassiveBoxing::OpenPanel(0);
    EXPECT_EQ(Panel("Level"), "Max level");
    EXPECT_FALSE(PanelButton("Buy")->GetObject().ActiveSelf());
    EXPECT_FALSE(PanelButton("Ads")->GetObject().ActiveSelf());
}

TEST_F(PassiveIncomeTest, BoxTakesItsNewCapacityInItsNextFrame) {
    PassiveBox* box = LoadBox(0);
    RunSeconds(46.0);
    ASSERT_EQ(box->TotalBonusFill(), 30);
    // Exactly the price of the first upgrade: a wallet equal to the price is enough.
    Monies::SetMoney(40);
    PassiveBoxing::OpenPanel(0);
    PanelButton("Buy")->Click();
    RunSeconds(0.1);
    EXPECT_EQ(box->MaxCapacity(), 50);
    // With 50 units in 45 s, one unit takes 0.9 s, so 3 s is time for about three more.
    RunSeconds(3.0);
    EXPECT_GT(box->TotalBonusFill(), 30) << "a full box fills again";
}

// Zone 5 has no box behind it. Both the box and the panel log an error and carry on, leaving the
// fill and the wallet as they were.
TEST_F(PassiveIncomeTest, UnknownBoxReportsItselfAndChangesNothing) {
    PassiveBox* box = LoadBox(5);
    RunSeconds(1.0);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set passive box for zone 5"));
    EXPECT_EQ(box->TotalBonusFill(), 0);
    Monies::SetMoney(100);
    PassiveBoxing::OpenPanel(5);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set action for zone 5"));
    EXPECT_EQ(Monies::Money(), 100);
}

// Adds the ads manager and a scripted publisher. Members are built before the constructor body and
// destroyed after the destructor body, so _service exists for as long as the manager does.
class PassiveAdsTest : public PassiveIncomeTest {
protected:
    PassiveAdsTest() { AdsManager::StartUp(_world); }
    ~PassiveAdsTest() override { _world.DestroyImmediate(_world.FindByName("Ads Manager")); }
    ww::test::ScriptedPublisher _service;
};

TEST_F(PassiveAdsTest, UpgradeThroughAVideoCostsNothing) {
    LoadBox(1);
    // Far below the price of 500, so only the video can bring the upgrade.
    Monies::SetMoney(10);
    PassiveBoxing::OpenPanel(1);
    EXPECT_EQ(Panel("Buy/Price"), "500");
    PanelButton("Ads")->Click();
    EXPECT_EQ(_service.rewardedShown, std::vector<std::string>{"other"});
    EXPECT_EQ(SaveManager::Data().PassiveBox2Level, 0) << "not before the video is watched";
    // Closing the video grants the reward: the level rises, the panel redraws with the next price,
    // and the wallet keeps its 10.
    _service.CloseRewarded();
    EXPECT_EQ(SaveManager::Data().PassiveBox2Level, 1);
    EXPECT_EQ(Monies::Money(), 10);
    EXPECT_EQ(Panel("Buy/Price"), "1500");
}

// ------------------------------------------------------------------ time away

// A building scene with the time-away panel, as the first garage has it.
const char* kIncomeScene = R"({"objects": [
  {"name": "Income", "components": [{"type": "PassiveIncome", "_panel": "Panel", "_moneyText": "Panel/Money",
                                     "_claimBtn": "Panel/Claim", "_adClaimBtn": "Panel/AdClaim"}],
   "children": [{"name": "Panel", "active": false, "children": [
     {"name": "Money", "components": [{"type": "Label"}]},
     {"name": "Claim", "components": [{"type": "Button"}]},
     {"name": "AdClaim", "components": [{"type": "Button"}]}]}]}
]})";

class TimeAway : public PassiveAdsTest {
protected:
    // Goes to a scene and runs one 0.1 s frame in it, which counts towards the time spent there.
    // Any name but "Building1" loads an empty scene. It returns void because ASSERT macros leave
    // by a bare return.
    void Enter(const std::string& scene) {
        ww::Json json =
            scene == "Building1" ? ww::Json::parse(kIncomeScene) : ww::Json::parse(R"({"objects": []})");
        std::vector<std::string> problems;
        ASSERT_TRUE(ww::SceneLoader::LoadSceneJson(_world, json, scene, "test", problems));
        RunFrames(1, 0.1f);
    }
    // Outside the garage there is no panel to find, which counts as not shown.
    bool PanelShown() const {
        const ww::Object* panel = _world.FindByPath("/Income/Panel");
        return panel && panel->ActiveSelf();
    }
    ww::ui::Button* Button(const char* name) const {
        return _world.FindByPath(std::string("/Income/Panel/") + name)->GetComponent<ww::ui::Button>();
    }
};

TEST_F(TimeAway, FirstVisitPaysNothingAndEachWholeSecondAwayPaysFive) {
    Enter("Building1");
    EXPECT_FALSE(PanelShown()) << "the first entry of a launch";
    // Time spent inside the garage earns nothing: the later income of 50 covers only the 10 whole
    // seconds on the map, at 5 each.
    RunSeconds(30.0, 0.1f);
    Enter("Map");
    RunSeconds(10.8, 0.1f);  // 10.9 s after leaving, with the frame that entered
    Enter("Building1");
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PassiveIncome::AddMoney(), 50);
    EXPECT_EQ(_world.FindByPath("/Income/Panel/Money")->GetComponent<ww::ui::Label>()->Text(), "50");
    Monies::SetMoney(7);
    Button("Claim")->Click();
    EXPECT_EQ(Monies::Money(), 57);
    EXPECT_FALSE(PanelShown());
    // Click() still reaches the button on the hidden panel, so this checks that the income itself
    // is spent: 7 + 50 stays 57.
    Button("Claim")->Click();
    EXPECT_EQ(Monies::Money(), 57) << "paid once";

    Enter("Map");
    // With the entering frame this makes 0.9 s away, which holds no whole second.
    RunSeconds(0.8, 0.1f);
    Enter("Building1");
    EXPECT_FALSE(PanelShown()) << "less than a whole second away";
}

TEST_F(TimeAway, VideoDoublesTheIncome) {
    Enter("Building1");
    Enter("Map");
    // 20.1 s away with the entering frame, so 20 whole seconds at 5 each give 100.
    RunSeconds(20.0, 0.1f);
    Enter("Building1");
    ASSERT_TRUE(PanelShown());
    const int income = PassiveIncome::AddMoney();
    EXPECT_EQ(income, 100);
    Monies::SetMoney(0);
    Button("AdClaim")->Click();
    EXPECT_EQ(_service.rewardedShown, std::vector<std::string>{"passive_income"});
    // Starting the video neither pays nor closes the panel; both happen when the video closes, and
    // the wallet, emptied above, then holds 2 * 100.
    EXPECT_TRUE(PanelShown());
    _service.CloseRewarded();
    EXPECT_EQ(Monies::Money(), 200);
    EXPECT_FALSE(PanelShown());
}

}  // namespace
