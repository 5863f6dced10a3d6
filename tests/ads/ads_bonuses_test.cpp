// The HUD's timed bonuses: the first offers a minute apart after the tutorial, a
// tap asking for the video, the bonus running for a minute while its ring drains,
// the button hiding and coming back a minute later, the gold cars replacing the
// zones' waiting cars, and a bonus that ends when its scene is left.

#include <gtest/gtest.h>

#include "ads/ads_bonuses.h"
#include "ads/ads_manager.h"
#include "ads/ads_test_support.h"
#include "platform/content/scene_loader.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "roads/roads_test_support.h"
#include "state/global_values.h"
#include "state/save_manager.h"
#include "tutorials/tutorial_building1.h"

namespace {

// The HUD's bonus buttons, hidden until offered, each with its ring as first child.
const char* kHud = R"({"objects": [
  {"name": "Bonuses", "components": [{"type": "AdsBonuses", "_buttons": ["Speed", "Money", "Gold"]}],
   "children": [
     {"name": "Speed", "active": false,
      "components": [{"type": "Image", "_sprite": "speed"}, {"type": "Button"}, {"type": "AdsBonusButton", "_bonusType": "moveSpeedUp"}],
      "children": [{"name": "Ring", "components": [{"type": "Image", "_sprite": "adRing"}]}]},
     {"name": "Money", "active": false,
      "components": [{"type": "Image", "_sprite": "money"}, {"type": "Button"}, {"type": "AdsBonusButton", "_bonusType": "moneyUp"}],
      "children": [{"name": "Ring", "components": [{"type": "Image", "_sprite": "adRing"}]}]},
     {"name": "Gold", "active": false,
      "components": [{"type": "Image", "_sprite": "gold"}, {"type": "Button"}, {"type": "AdsBonusButton", "_bonusType": "goldCars"}],
      "children": [{"name": "Ring", "components": [{"type": "Image", "_sprite": "adRing"}]}]}]}
]})";

// Starts each test with a fresh save whose tutorial is done, a scripted service with a video ready
// by default, and the ads manager already up. Buttons are reached by their path under /Bonuses,
// and times are counted from _start, the moment the HUD was loaded. The service raises its events
// only when a test tells it to, so a bonus begins exactly at CloseRewarded().
class AdsBonusesTest : public ww::test::AdsTest {
protected:
    AdsBonusesTest() {
        SaveManager::Data() = SaveData();
        SaveManager::Data().CompleteTutorial = true;
        // _service is a member, so it is already constructed and registered when this body starts
        // the manager.
        AdsManager::StartUp(_world);
    }
    ~AdsBonusesTest() override {
        // The manager is kept across scenes, so it is removed by hand, and here in the body, while
        // _service still exists. The bonus flags and the save are static and would otherwise carry
        // over into the next test.
        _world.DestroyImmediate(_world.FindByName("Ads Manager"));
        GlobalValues::SetMoveSpeedBonus(false);
        GlobalValues::SetTripleMoneyBonus(false);
        GlobalValues::SetGoldCarsBonus(false);
        SaveManager::Data() = SaveData();
    }

    void LoadHud() {
        std::vector<std::string> problems;
        ASSERT_TRUE(
            ww::SceneLoader::LoadSceneJson(_world, ww::Json::parse(kHud), "Building1", "test", problems))
            << ::testing::PrintToString(problems);
        // Taken after loading, so the offer delays are measured from the HUD's start. A failed
        // ASSERT above leaves only this helper, not the calling test.
        _start = Now();
    }
    AdsBonusButton* Button(const char* name) const {
        return _world.FindByPath(std::string("/Bonuses/") + name)->GetComponent<AdsBonusButton>();
    }
    bool Shown(const char* name) const {
        return _world.FindByPath(std::string("/Bonuses/") + name)->ActiveSelf();
    }
    float Ring(const char* name) const { return Button(name)->FillImage()->FillAmount(); }
    // Clicks the component directly, with no pointer event and no frame run. This name hides
    // AdsTest::Tap(Vec2), which must therefore be called by its full name.
    void Tap(const char* name) {
        _world.FindByPath(std::string("/Bonuses/") + name)->GetComponent<ww::ui::Button>()->Click();
    }
    // Runs until `seconds` after the HUD started.
    void RunUntil(double seconds) { RunSeconds(seconds - (Now() - _start)); }
    // Counts exact report entries, so a second offer of the same placement gives 2.
    int Offers(const std::string& placement) const {
        return static_cast<int>(
            std::count(_service.reports.begin(), _service.reports.end(), "ad_offer:" + placement));
    }

    ww::test::ScriptedPublisher _service;
    // World time at which the HUD was loaded. RunUntil subtracts it, so its target must not
    // already be past.
    double _start = 0.0;
};

TEST_F(AdsBonusesTest, AfterTheTutorialTheButtonsAreOfferedAMinuteApart) {
    LoadHud();
    // With quarter-second frames, 59.75 and 60.25 are one frame before and one after the minute,
    // so the test does not depend on what the frame at 60 itself does.
    RunUntil(59.75);
    EXPECT_FALSE(Shown("Speed"));
    RunUntil(60.25);
    EXPECT_TRUE(Shown("Speed"));
    EXPECT_TRUE(Button("Speed")->CanClick());
    EXPECT_EQ(Ring("Speed"), 1.0f);
    EXPECT_EQ(Offers("bonus_speedUp"), 1);
    EXPECT_FALSE(Shown("Money"));
    RunUntil(120.25);
    EXPECT_TRUE(Shown("Money"));
    EXPECT_FALSE(Shown("Gold"));
    RunUntil(180.25);
    EXPECT_TRUE(Shown("Gold"));
    EXPECT_EQ(Offers("bonus_moneyX3"), 1);
    EXPECT_EQ(Offers("bonus_goldCars"), 1);
    RunUntil(400.0);
    EXPECT_TRUE(Shown("Speed") && Shown("Money") && Shown("Gold")) << "untapped buttons stay on offer";
}

TEST_F(AdsBonusesTest, DuringTheTutorialNothingIsOfferedUntilItEnds) {
    // Set before the HUD loads, so that it starts with the tutorial unfinished; the fixture has
    // marked it complete.
    SaveManager::Data().CompleteTutorial = false;
    LoadHud();
    RunUntil(300.0);
    EXPECT_FALSE(Shown("Speed"));
    // The five minutes already spent do not count. The delay starts here, so Speed is still hidden
    // after 59.5 s and shown at 59.5 + 0.75 = 60.25 s.
    TutorialBuilding1::OnTutorialEnd().Raise();
    const double ended = Now();
    RunSeconds(59.5);
    EXPECT_FALSE(Shown("Speed"));
    RunSeconds(0.75);
    EXPECT_TRUE(Shown("Speed"));
    EXPECT_LT(Now() - ended, 61.0);
}

TEST_F(AdsBonusesTest, TapWithNoVideoReadyLeavesTheButtonOnOffer) {
    LoadHud();
    // Money is the second offer, due at 120 s, so by now it is up and can be tapped.
    RunUntil(121.0);
    _service.rewardedReady = false;
    Tap("Money");
    EXPECT_TRUE(_service.rewardedShown.empty());
    EXPECT_TRUE(Button("Money")->CanClick());
    EXPECT_FALSE(GlobalValues::TripleMoneyBonus());
}

TEST_F(AdsBonusesTest, BonusRunsAMinuteThenHidesAndIsOfferedAgainAMinuteLater) {
    LoadHud();
    RunUntil(121.0);
    Tap("Money");
    ASSERT_EQ(_service.rewardedShown, std::vector<std::string>{"bonus_moneyX3"});
    EXPECT_FALSE(GlobalValues::TripleMoneyBonus()) << "not before the video is watched";
    // The reward runs inside this call, so the flag can be checked with no frame in between.
    _service.CloseRewarded();
    const double started = Now();
    EXPECT_TRUE(GlobalValues::TripleMoneyBonus());
    EXPECT_FALSE(Button("Money")->CanClick());
    EXPECT_EQ(Button("Money")->FillImage()->Sprite(), "money") << "the running look";
    RunSeconds(30.0);
    // 30 of the 60 seconds have gone, so half the ring is left.
    EXPECT_NEAR(Ring("Money"), 0.5f, 0.01f);
    Tap("Money");
    EXPECT_EQ(_service.rewardedShown.size(), 1u) << "a running bonus is not asked for again";
    // This reaches 30 + 29.75 = 59.75 s, still inside the bonus. The next half second passes its
    // end at 60.25 s, and another, at 60.75 s, leaves time for the button to hide.
    RunSeconds(29.75);
    EXPECT_TRUE(GlobalValues::TripleMoneyBonus());
    RunSeconds(0.5);
    EXPECT_FALSE(GlobalValues::TripleMoneyBonus()) << "ended after its minute";
    EXPECT_TRUE(Shown("Money")) << "hiding";
    RunSeconds(0.5);
    EXPECT_FALSE(Shown("Money"));
    // The next offer is timed from the bonus's end. Started at 121 s, it ends at 181 s; this runs
    // to 121 + 60 + 59.5 = 240.5 s on the HUD's clock, and 0.75 s more crosses 241 s. Subtracting
    // _start turns world time into RunUntil's time.
    RunUntil(started + 60.0 + 59.5 - _start);
    EXPECT_FALSE(Shown("Money"));
    RunSeconds(0.75);
    EXPECT_TRUE(Shown("Money"));
    EXPECT_TRUE(Button("Money")->CanClick());
    EXPECT_EQ(Ring("Money"), 1.0f);
    EXPECT_EQ(Button("Money")->FillImage()->Sprite(), "adRing");
    EXPECT_EQ(Offers("bonus_moneyX3"), 2);
}

TEST_F(AdsBonusesTest, GoldBonusReplacesTheWaitingCarsWhenItStartsAndWhenItEnds) {
    SaveManager::Data().TutorialStage = 1000000;
    LoadHud();
    // Built after LoadHud, because loading a scene leaves the one before it and the zone has to
    // stand in the HUD's scene.
    _world.BeginBuild();
    ww::Object* zoneObject = _world.CreateObject("Zone");
    auto* zone = zoneObject->AddComponent<ZonePath4>();
    Waypath* main = roads_test::MakePath(_world, "Main", zoneObject, {{0, 0, -40}, {0, 0, 0}});
    zone->SetRoads(main, main, {}, {});
    zone->SetSpawnType(SpawnType::afterFix);
    zone->SetCars({roads_test::MakeCarTemplate(_world, "Plain")});
    zone->SetDiagnoses({PortableType::oil});
    _world.FinishBuild();
    RunUntil(181.0);
    ASSERT_TRUE(zone->SpawnCar());
    ASSERT_TRUE(zone->SpawnCar());
    // Refs rather than raw pointers: a Ref turns false once its car is destroyed, which the checks
    // below rely on.
    std::vector<ww::Ref<Car>> before;
    for (Car* car : zone->WaitingCars()) {
        before.emplace_back(car);
    }
    ASSERT_EQ(before.size(), 2u);
    // Read after both spawns, so the rise of 2 checked below comes from the cars sent away.
    const int owed = zone->NeedSpawnCars();

    Tap("Gold");
    _service.CloseRewarded();
    EXPECT_TRUE(GlobalValues::GoldCarsBonus());
    EXPECT_TRUE(zone->WaitingCars().empty());
    EXPECT_EQ(zone->NeedSpawnCars(), owed + 2) << "as many cars are owed as were waiting";
    // The waiting list is empty at once, but the car objects are checked a frame later.
    RunSeconds(0.25);
    for (const ww::Ref<Car>& car : before) {
        EXPECT_FALSE(car);
    }
    // 0.25 + 58 = 58.25 s into the bonus, so the next car still arrives while it runs; 3 s more,
    // at 61.25 s, it is over.
    RunSeconds(58.0);
    ASSERT_TRUE(zone->SpawnCar());
    ww::Ref<Car> gold(zone->WaitingCars().front());
    RunSeconds(3.0);
    EXPECT_FALSE(GlobalValues::GoldCarsBonus());
    EXPECT_TRUE(zone->WaitingCars().empty());
    EXPECT_FALSE(gold) << "the gold car waiting gave way too";
    // The same total as before: the spawn took one car off what was owed, and sending it away put
    // one back.
    EXPECT_EQ(zone->NeedSpawnCars(), owed + 2);
}

TEST_F(AdsBonusesTest, BonusRunningWhenTheSceneIsLeftEndsThere) {
    LoadHud();
    RunUntil(61.0);
    Tap("Speed");
    _service.CloseRewarded();
    ASSERT_TRUE(GlobalValues::MoveSpeedBonus());
    std::vector<std::string> problems;
    // An empty scene replaces the HUD, so its buttons go while the bonus is still running.
    ASSERT_TRUE(ww::SceneLoader::LoadSceneJson(_world, ww::Json::parse(R"({"objects": []})"), "Map", "test",
                                               problems));
    EXPECT_FALSE(GlobalValues::MoveSpeedBonus()) << "it does not run on unseen, nor come back doubled";
    // Restarts the HUD's clock: 30 s is too soon for an offer, 30 + 31 = 61 s is enough.
    LoadHud();
    RunSeconds(30.0);
    EXPECT_FALSE(GlobalValues::MoveSpeedBonus());
    EXPECT_FALSE(Shown("Speed")) << "offered again after the usual delay";
    RunSeconds(31.0);
    EXPECT_TRUE(Shown("Speed"));
}

// The first garage's HUD, played through the input path: the first button comes a
// minute in, a finger on it asks for the video, and the bonus runs once it is watched.
TEST_F(AdsBonusesTest, FirstGaragesSpeedButtonIsTappedThroughTheInputPath) {
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems))
        << ::testing::PrintToString(problems);
    // LoadHud is not used here, so the clock that RunUntil needs is set by hand.
    _start = Now();
    ww::Object* speed = _world.FindByPath("/Bonus Buttons/Speed");
    ASSERT_NE(speed, nullptr);
    RunUntil(59.5);
    EXPECT_FALSE(speed->ActiveSelf());
    RunUntil(60.5);
    ASSERT_TRUE(speed->ActiveSelf());
    // Aims at the middle of the button's rectangle on screen; the full name picks the pointer tap
    // over the fixture's own Tap.
    ww::test::AdsTest::Tap(speed->GetComponent<ww::ui::Widget>()->Rect().Center());
    ASSERT_EQ(_service.rewardedShown, std::vector<std::string>{"bonus_speedUp"});
    _service.CloseRewarded();
    EXPECT_TRUE(GlobalValues::MoveSpeedBonus());
    EXPECT_FALSE(_world.FindByPath("/Bonus Buttons/Triple Money")->ActiveSelf())
        << "its turn comes at two minutes";
}

// Needs no fixture or world, since the descriptions come from a static function.
TEST(AdsBonusTexts, PanelDescriptionsAndPlacements) {
    EXPECT_EQ(AdsBonuses::GetPanelDescription(BonusType::moveSpeedUp), "Time acceleration by 30 seconds");
    EXPECT_EQ(AdsBonuses::GetPanelDescription(BonusType::moneyUp), "All income brings X3 money");
    EXPECT_EQ(AdsBonuses::GetPanelDescription(BonusType::goldCars), "VIP cars enter the box");
}

}  // namespace
