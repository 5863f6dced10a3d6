// Money lying about: released bundles, resting, falling out of the world; the
// suitcase and its panel; the HUD's balance and buttons; the starting money.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "payments/money.h"
#include "payments/start_game_money_pack.h"
#include "payments/suitcase_panel.h"
#include "payments/ui_controller.h"
#include "platform/content/scene_loader.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "state/monies.h"
#include "state/save_manager.h"
#include "state/state_test_support.h"

namespace ww::test {
namespace {

// A world with a floor and the three pools that the money functions draw from. Tests release money
// through Monies, as the game does, and then look up the live copies in the pools.
class MoneyTest : public StateTest {
protected:
    MoneyTest() {
        _world.BeginBuild();
        Object* floor = _world.CreateObject("Floor");
        // The floor is 1 thick and centred at -0.5, so its top is at height 0. It reaches 10 units
        // from the centre along x and z.
        floor->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        floor->AddComponent<BoxCollider>()->SetSize(Vec3(20.0f, 1.0f, 20.0f));
        _world.FinishBuild();
        // The order matters: ActiveCopies picks a pool by its index, 0 for Money and 2 for
        // Suitcase. The last number of a pool is no upper limit, as ten suitcases are out at once
        // in a test below.
        _pools = MakePoolManager(
            {MakePool("Money", MakeTemplate<Rigidbody, BoxCollider, Money>("Money"), 4),
             MakePool("MoneyCash", MakeTemplate<MoneyCash>("MoneyCash"), 2),
             MakePool("Suitcase", MakeTemplate<Rigidbody, BoxCollider, Suitcase>("Suitcase"), 2)});
    }

    // Releases a bundle worth 1 and returns the last live copy, which is the new one while no
    // other bundle is out. The result is null if nothing was released, so callers check it first.
    Money* ReleaseOne(const Vec3& position) {
        Monies::SpawnMoney(position, 1);
        const std::vector<Object*> out = ActiveCopies(*_pools, 0);
        return out.empty() ? nullptr : out.back()->GetComponent<Money>();
    }

    PoolManager* _pools = nullptr;
};

TEST_F(MoneyTest, ReleasedBundleIsFrozenForItsFirstMoment) {
    Money* bundle = ReleaseOne(Vec3(0.0f, 1.0f, 0.0f));
    ASSERT_NE(bundle, nullptr);
    auto* collider = bundle->GetComponent<BoxCollider>();
    EXPECT_FALSE(bundle->CanBeCollected());
    EXPECT_FALSE(collider->Enabled()) << "out of the magnets' reach";
    EXPECT_FALSE(bundle->GetComponent<Rigidbody>()->IsKinematic()) << "it drops";
    // The step looks at the time passed before it moves on, so the first step still finds the
    // bundle frozen and the second one frees it.
    RunPhysicsSteps(1);
    EXPECT_FALSE(bundle->CanBeCollected()) << "0.01 s have not passed before this step";
    RunPhysicsSteps(1);
    EXPECT_TRUE(bundle->CanBeCollected());
    // The collider comes back together with the permission to collect; one without the other would
    // leave a bundle that can be reached but not taken, or the reverse.
    EXPECT_TRUE(collider->Enabled());
    EXPECT_EQ(bundle->AddMoney, 1);
}

TEST_F(MoneyTest, BundleThatStopsIsFrozenInPlace) {
    Money* bundle = ReleaseOne(Vec3(2.0f, 0.6f, -1.0f));
    ASSERT_NE(bundle, nullptr);
    // Stops at the first step that finds the bundle at rest; the limit of 250 steps keeps a bundle
    // that never settles from hanging the test.
    for (int step = 0; step < 250 && !bundle->IsStatic(); ++step) {
        RunPhysicsSteps(1);
    }
    ASSERT_TRUE(bundle->IsStatic());
    EXPECT_TRUE(bundle->GetComponent<Rigidbody>()->IsKinematic());
    // The centre of a unit box is 0.5 above the floor when it lies flat and about 0.71 when it
    // balances on an edge, so 0.75 allows both.
    EXPECT_LT(bundle->GetObject().Position().y, 0.75f) << "on the floor (a unit box, maybe on its edge)";
    EXPECT_TRUE(bundle->CanBeCollected()) << "a resting bundle can still be collected";
}

TEST_F(MoneyTest, BundleThatFallsOutOfTheWorldComesBackWhereItWasReleased) {
    Money* bundle = ReleaseOne(Vec3(50.0f, 2.0f, 50.0f));  // beyond the floor's edge
    ASSERT_NE(bundle, nullptr);
    const Vec3 released = bundle->GetObject().Position();
    float lowest = released.y;
    float before = released.y;
    bool cameBack = false;
    for (int step = 0; step < 150; ++step) {
        RunPhysicsSteps(1);
        const Vec3 at = bundle->GetObject().Position();
        // Here before is the height after the previous step, so the condition asks for a jump from
        // below -9 to the release point within one step. The 0.01 leaves room for the fall of that
        // one step.
        lowest = std::min(lowest, at.y);
        // Put back before a step, then that step's fall from rest.
        cameBack = cameBack || (before < -9.0f && math::Distance(at, released) < 0.01f);
        before = at.y;
    }
    EXPECT_TRUE(cameBack);
    EXPECT_GT(lowest, -10.5f) << "never far below the world";
}

TEST_F(MoneyTest, DecorativeBundleIsNeverCollectable) {
    Money* bundle = ReleaseOne(Vec3(0.0f, 0.5f, 0.0f));
    // Two steps take the bundle past its frozen moment, so that the refusal checked below is due
    // to Miss and not to a fresh release.
    RunPhysicsSteps(2);
    ASSERT_TRUE(bundle->CanBeCollected());
    bundle->Miss(Vec3(3.0f, 0.5f, 0.0f));
    EXPECT_EQ(bundle->GetState(), Money::State::miss);
    EXPECT_FALSE(bundle->CanBeCollected());
    EXPECT_FALSE(bundle->GetComponent<BoxCollider>()->Enabled());
    EXPECT_TRUE(bundle->GetComponent<Rigidbody>()->IsKinematic());
    RunPhysicsSteps(26);
    // The bundle removes itself after its flight, and the balance stays as it was.
    EXPECT_FALSE(bundle->GetObject().ActiveInHierarchy());
    EXPECT_EQ(Monies::Money(), 0);
}

// ------------------------------------------------------------------ suitcases and the panel

// A HUD with a suitcase panel; its buttons are only clicked through their events.
class HudTest : public MoneyTest {
protected:
    // Runs after the MoneyTest constructor, so the floor and pools already exist, and the HUD is
    // built in a second build of its own.
    HudTest() {
        _world.BeginBuild();
        Object* canvas = _world.CreateObject("HUD");
        canvas->AddComponent<ui::Canvas>();
        _hud = canvas->AddComponent<UIController>();
        Object* money = _world.CreateObject("Money", canvas);
        _moneyText = money->AddComponent<ui::Label>();
        Object* fade = _world.CreateObject("Fade", canvas);
        _fade = fade->AddComponent<ui::Image>();
        // The fade image starts switched off; the HUD has to switch it on itself, which the fade
        // test relies on.
        fade->SetActive(false);
        _dropButton = _world.CreateObject("DropItems", canvas);
        _dropButton->AddComponent<ui::Button>();
        Object* panelObject = _world.CreateObject("SuitcasePanel", canvas);
        _panel = panelObject->AddComponent<SuitcasePanel>();
        // The labels and buttons are children of the panel, so they appear and disappear with it.
        _plainText = _world.CreateObject("Plain", panelObject)->AddComponent<ui::Label>();
        _tenfoldText = _world.CreateObject("Tenfold", panelObject)->AddComponent<ui::Label>();
        _adsButton = _world.CreateObject("Ads", panelObject)->AddComponent<ui::Button>();
        _cancelButton = _world.CreateObject("Cancel", panelObject)->AddComponent<ui::Button>();
        // The panel stays hidden until a suitcase is taken.
        panelObject->SetActive(false);
        _hud->SetElements(nullptr, _moneyText, _fade, _dropButton, _panel);
        _panel->SetElements(_plainText, _tenfoldText, _adsButton, _cancelButton);
        _world.FinishBuild();
    }

    UIController* _hud = nullptr;
    ui::Label* _moneyText = nullptr;
    ui::Image* _fade = nullptr;
    Object* _dropButton = nullptr;
    SuitcasePanel* _panel = nullptr;
    ui::Label* _plainText = nullptr;
    ui::Label* _tenfoldText = nullptr;
    ui::Button* _adsButton = nullptr;
    ui::Button* _cancelButton = nullptr;
};

TEST_F(HudTest, SuitcaseIsThrownOutAndStartsAtOne) {
    // Fixes the sequence of the shared random generator, so the test sees the same draws on every
    // run.
    Random::Seed(3);
    const Vec3 at(0.0f, 0.5f, 0.0f);
    Monies::SpawnSuitcase(at, 75);
    const std::vector<Object*> out = ActiveCopies(*_pools, 2);
    ASSERT_EQ(out.size(), 1u);
    Object& suitcase = *out[0];
    RunPhysicsSteps(3);
    const Vec3 moved = suitcase.Position() - at;
    // Height is left out because gravity also acts during these steps and would tilt the direction
    // away from the throw.
    const Vec3 flat(moved.x, 0.0f, moved.z);
    EXPECT_GT(math::Magnitude(flat), 0.05f) << "thrown";
    // The angle only means something once the suitcase has moved, which the check before it makes
    // sure of.
    EXPECT_LT(math::Angle(flat, suitcase.Forward()), 10.0f) << "along its own forward direction";
    EXPECT_EQ(suitcase.GetComponent<Suitcase>()->AddMoney, 75);
}

TEST_F(HudTest, SuitcasePaysPlainOrTenfoldAndOnlyTheLastOneShown) {
    const struct {
        const char* name;
        bool rewarded;
        int paid;
    } cases[] = {{"cancel", false, 75}, {"rewarded", true, 750}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in the same fixture, so the balance of the first must be cleared before
        // the second.
        Monies::SetMoney(0);
        Monies::SpawnSuitcase(Vec3(0.0f), 30);
        Monies::SpawnSuitcase(Vec3(1.0f), 75);
        for (Object* suitcase : ActiveCopies(*_pools, 2)) {
            // Taking pays nothing yet; it only hands the amount to the panel. The panel holds one
            // amount, so the 30 is dropped and the 75 is shown, or 750 at tenfold.
            suitcase->GetComponent<Suitcase>()->Take();  // the second replaces the first
        }
        EXPECT_TRUE(ActiveCopies(*_pools, 2).empty()) << "taken suitcases go back to their pool";
        RunFrames(1);
        ASSERT_TRUE(_panel->GetObject().ActiveSelf());
        EXPECT_EQ(_plainText->Text(), "75");
        EXPECT_EQ(_tenfoldText->Text(), "750");
        EXPECT_EQ(Monies::Money(), 0);
        if (c.rewarded) {
            // The reward is called directly, so no advertisement has to be shown; cancelling goes
            // through the button's own event.
            _panel->AddRewardMoney();
        } else {
            _cancelButton->OnClick.Raise();
        }
        EXPECT_FALSE(_panel->GetObject().ActiveSelf());
        EXPECT_EQ(Monies::Money(), c.paid);
    }
}

// Suitcases nobody takes (a car can shove one out of reach) do not pile up for
// ever: at ten lying about, the oldest goes back and its money comes with the next.
TEST_F(HudTest, AtTenSuitcasesLyingAboutTheOldestGoesAndItsMoneyComesWithTheNext) {
    for (int i = 1; i <= 10; ++i) {
        // Each suitcase carries its own number as money, so the amounts tell later which ones are
        // still lying there.
        Monies::SpawnSuitcase(Vec3(static_cast<float>(i), 0.0f, 0.0f), i);
    }
    const auto moneyLying = [&] {
        std::vector<int> money;
        for (Object* suitcase : ActiveCopies(*_pools, 2)) {
            money.push_back(suitcase->GetComponent<Suitcase>()->AddMoney);
        }
        // Sorted because the order of the live copies in the pool says nothing about their age.
        std::sort(money.begin(), money.end());
        return money;
    };
    EXPECT_EQ(moneyLying(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    Monies::SpawnSuitcase(Vec3(11.0f, 0.0f, 0.0f), 30);
    // The oldest, worth 1, went back and its money was added to the new 30, which makes 31. The
    // next one takes over the 2 in the same way: 75 + 2 = 77.
    EXPECT_EQ(moneyLying(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 31}));
    Monies::SpawnSuitcase(Vec3(12.0f, 0.0f, 0.0f), 75);
    EXPECT_EQ(moneyLying(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 31, 77}));
    // One taken makes room again.
    ActiveCopies(*_pools, 2).front()->GetComponent<Suitcase>()->Take();
    Monies::SpawnSuitcase(Vec3(13.0f, 0.0f, 0.0f), 150);
    // Taking one left nine, so the new suitcase is the tenth and pushes none out. Its 150
    // therefore stays without an addition, and after sorting it is the last whichever suitcase was
    // taken.
    EXPECT_EQ(ActiveCopies(*_pools, 2).size(), 10u);
    EXPECT_EQ(moneyLying().back(), 150);
    EXPECT_EQ(Monies::Money(), 0) << "nothing is paid without a touch";
}

TEST_F(HudTest, BalanceIsPlainDigitsAndSwellsWhenMoneyComesIn) {
    RunFrames(1);
    Monies::SetMoney(1234567);
    // No frame has run since SetMoney, so the text changes with the balance itself; only the swell
    // needs frames.
    EXPECT_EQ(_moneyText->Text(), "1234567");
    // Six frames are 0.12 s, in the middle of the swell. The 20 frames after it add 0.4 s, by
    // which time the scale must be back at exactly 1.
    RunFrames(6, 0.02f);
    EXPECT_GT(_moneyText->GetObject().LocalScale().x, 1.1f) << "a visible swell";
    RunFrames(20, 0.02f);
    EXPECT_FLOAT_EQ(_moneyText->GetObject().LocalScale().x, 1.0f);
    Monies::SetMoney(1000);
    // The same 0.12 s at which a gain was seen swollen, so a swell on spending would show here.
    RunFrames(6, 0.02f);
    EXPECT_EQ(_moneyText->Text(), "1000");
    EXPECT_FLOAT_EQ(_moneyText->GetObject().LocalScale().x, 1.0f) << "spending does not swell";
}

TEST_F(HudTest, SceneFadesInOverASecond) {
    _fade->SetAlpha(1.0f);
    // The first frame starts the fade and switches the image on.
    RunFrames(1, 0.02f);
    EXPECT_TRUE(_fade->GetObject().ActiveSelf());
    // These 25 frames are half a second, so the alpha should be near 0.5. The next 30 bring the
    // total above one second, and the alpha must then be exactly 0.
    RunFrames(25, 0.02f);
    EXPECT_GT(_fade->GetColor().w, 0.3f);
    EXPECT_LT(_fade->GetColor().w, 0.7f);
    RunFrames(30, 0.02f);
    EXPECT_FLOAT_EQ(_fade->GetColor().w, 0.0f);
}

TEST_F(HudTest, DropItemsButtonFollowsTheHandsFromTheSecondTutorialStage) {
    RunFrames(1);
    // Starts switched off, so that a request ignored at stage 1 can be told from one that was
    // carried out.
    _dropButton->SetActive(false);
    SaveManager::Data().TutorialStage = 1;
    _hud->DropItemsButtonSetActive(true);
    EXPECT_FALSE(_dropButton->ActiveSelf()) << "left as the scene has it";
    SaveManager::Data().TutorialStage = 2;
    _hud->DropItemsButtonSetActive(true);
    EXPECT_TRUE(_dropButton->ActiveSelf());
    _hud->DropItemsButtonSetActive(false);
    EXPECT_FALSE(_dropButton->ActiveSelf());
    _hud->DropItemsButtonSetActive(true);
    // A click hides the button at once, without waiting for another call about the hands.
    _hud->OnDropItems_BtnClick();
    EXPECT_FALSE(_dropButton->ActiveSelf());
}

// ------------------------------------------------------------------ the starting money

using StartMoneyTest = StateTest;

TEST_F(StartMoneyTest, BundlesExistOnlyInABrandNewGame) {
    // Describes one bundle as a scene file would, at the given x, with 3 in its _moneyInBundle
    // field.
    const auto bundle = [](float x) {
        return Json{{"name", "Bundle"},
                    {"position", {x, 0.0, 0.0}},
                    {"layer", 7},
                    {"components",
                     {{{"type", "Rigidbody"}},
                      {{"type", "BoxCollider"}},
                      {{"type", "Money"}, {"_moneyInBundle", 3}}}}};
    };
    // The bundles are children of the object with StartGameMoneyPack, which decides whether they
    // stay.
    const Json scene = {{"objects",
                         {{{"name", "StartMoney"},
                           {"components", {{{"type", "StartGameMoneyPack"}}}},
                           {"children", {bundle(0.0f), bundle(1.0f)}}}}}};
    // Only stage 0 counts as a brand new game; 1 is the nearest stage that does not, and the large
    // value shows that the rule has no upper end.
    for (const int stage : {0, 1, 1000000}) {
        SCOPED_TRACE(stage);
        // Set before the scene is loaded, so that the pack finds the right stage whenever it first
        // looks.
        SaveManager::Data().TutorialStage = stage;
        std::vector<std::string> problems;
        ASSERT_TRUE(SceneLoader::LoadSceneJson(_world, scene, "Start", "start.json", problems))
            << (problems.empty() ? "" : problems[0]);
        RunPhysicsSteps(1);
        const std::vector<Money*> bundles = _world.FindAll<Money>();
        if (stage == 0) {
            ASSERT_EQ(bundles.size(), 2u);
            EXPECT_EQ(bundles[0]->AddMoney, 3);
            // Bundles placed by the scene skip the frozen moment: one step is enough, while a
            // released bundle needs two.
            EXPECT_TRUE(bundles[0]->CanBeCollected()) << "from the first physics step";
        } else {
            EXPECT_TRUE(bundles.empty());
        }
        RunFrames(1);
        // Checked again after a frame, so that neither a late removal at stage 0 nor a late
        // appearance at the other stages goes unnoticed.
        EXPECT_EQ(_world.FindAll<Money>().size(), stage == 0 ? 2u : 0u);
    }
}

}  // namespace
}  // namespace ww::test
