// The full-load player of the benchmarks, told to collect: it takes what a player
// takes over a long session (a suitcase lying on the floor, with a tap on its
// panel's button), answers the panels that cover the joystick, and walks the
// tuning shop's round. Each test is the first launch of its process (ctest runs
// one per process), as the game's static state needs.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/full_load.h"
#include "payments/money.h"
#include "payments/passive_boxing.h"
#include "payments/passive_income.h"
#include "payments/suitcase_panel.h"
#include "payments/ui_controller.h"
#include "platform/content/scene_loader.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "roads/car_customizer.h"
#include "state/monies.h"
#include "state/save_manager.h"
#include "state/state_test_support.h"
#include "world/loading_scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FullLoadPlayerTest : public ww::test::StateTest {
protected:
    FullLoadPlayerTest() {
        ww::Random::Seed(7);
        SaveManager::Data() = app::FullLoadRecord();
        PassiveIncome::ResetForLaunch();
        LoadingScene::ResetForLaunch();
        _earnings =
            Monies::OnEarn().Subscribe([this](MoneySource source, int amount) { _earned[source] += amount; });
    }
    ~FullLoadPlayerTest() override {
        _earnings.Reset();
        SaveManager::Data() = SaveData();
        PassiveIncome::ResetForLaunch();
        LoadingScene::ResetForLaunch();
    }

    app::RoundWalker& Load(const std::string& scene) {
        CarCustomizer::LoadOnLaunch(_world);
        std::vector<std::string> problems;
        EXPECT_TRUE(ww::SceneLoader::LoadScene(_world, scene, problems))
            << ::testing::PrintToString(problems);
        auto& walker = _world.System<app::RoundWalker>();
        walker.Walk(app::RoundWalker::RoundOf(scene), 1.5f);
        walker.CollectOnTheWay(true);
        return walker;
    }

    // Plays until the condition holds or the game seconds run out; true if it held.
    template <class Condition>
    bool PlayUntil(double seconds, Condition done) {
        for (long i = 0; i < static_cast<long>(seconds * 60.0); ++i) {
            _world.RunFrame(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    bool PanelShown(const ww::Object* panel) const { return panel && panel->ActiveInHierarchy(); }

    std::map<MoneySource, int> _earned;
    ww::Subscription _earnings;
};

// A suitcase thrown onto the hall's floor is walked to, its panel answered with
// the plain button, and its money is in the wallet; the round goes on after it.
TEST_F(FullLoadPlayerTest, TakesASuitcaseFromTheFloorAndGoesOnWithTheRound) {
    app::RoundWalker& walker = Load("Building1");
    _world.RunFrame(kFrame);
    const ww::Object* player = _world.FindByPath("/Player");
    ASSERT_NE(player, nullptr);
    Monies::SpawnSuitcase(player->Position() + ww::Vec3(4.0f, 0.5f, 2.0f), 250);
    std::vector<Suitcase*> lying = _world.FindAll<Suitcase>();
    ASSERT_EQ(lying.size(), 1u);
    const ww::Ref<ww::Object> suitcase(&lying.front()->GetObject());

    EXPECT_TRUE(PlayUntil(60.0, [&] { return walker.SuitcasesTaken() >= 1; }));
    _world.RunFrame(kFrame);
    EXPECT_FALSE(suitcase->ActiveInHierarchy()) << "the suitcase went back to its pool";
    EXPECT_GE(_earned[MoneySource::suitcase], 250);
    EXPECT_FALSE(PanelShown(&UIController::Instance()->GetSuitcasePanel()->GetObject()));

    EXPECT_TRUE(PlayUntil(180.0, [&] { return _earned[MoneySource::deskNote] > 0; }))
        << "the round goes on to the desks and their notes";
}

// Standing on a passive box opens its upgrade panel, which covers the joystick:
// the player closes it and walks on, round after round, emptying the boxes.
TEST_F(FullLoadPlayerTest, ClosesThePassiveBoxPanelAndWalksOn) {
    app::RoundWalker& walker = Load("Building1");
    bool panelSeen = false;
    EXPECT_TRUE(PlayUntil(240.0, [&] {
        panelSeen = panelSeen || PanelShown(PassiveBoxing::Instance()->Panel());
        return walker.RoundsWalked() >= 3;
    }));
    EXPECT_TRUE(panelSeen);
    EXPECT_FALSE(PanelShown(PassiveBoxing::Instance()->Panel()));
    EXPECT_GT(_earned[MoneySource::bundle], 0) << "the boxes' money was picked up";
}

// The tuning shop's round: the road's desk, the passive box and the east hall's
// desk, walked round the cars on the floor, with the notes of both desks collected.
TEST_F(FullLoadPlayerTest, WalksTheTuningShopsRoundBetweenItsDesks) {
    app::RoundWalker& walker = Load("Building2");
    ASSERT_EQ(app::RoundWalker::RoundOf("Building2").size(), 4u);
    ASSERT_NE(_world.FindByPath("/PassiveBoxes/PassiveBox3"), nullptr);
    ASSERT_NE(_world.FindByPath("/Zone2/CashDesk2/MoneySpot"), nullptr);
    EXPECT_TRUE(PlayUntil(240.0, [&] { return walker.RoundsWalked() >= 2; }));
    EXPECT_GT(_earned[MoneySource::deskNote], 0);
    EXPECT_GT(_earned[MoneySource::bundle], 0);
}

}  // namespace
