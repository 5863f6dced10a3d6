// The first-garage tutorial played from a new game in the orders new players
// take: the bay first or the box first, oil taken before there is a bay, waiting
// in the bay for the car, standing where the desk will be, walking off a pad
// half-way, closing the game after every purchase of the tutorial (its first ten minutes).
// Each order must reach the tutorial's end within a bounded game time, and when
// the garage has settled every car that was repaired was paid for and has left.

#include <cstdio>
#include <string>
#include <tuple>

#include "new_player.h"
#include "tutorials_test_support.h"

namespace tutorials_test {
namespace {

// A sanitizer build plays the first lessons only (the orders differ there).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLastStage = 3;
constexpr double kGameMinutes = 5.0;
constexpr int kLeastRelaunches = 2;  // the box, the first bay (and the second bay)
#else
constexpr int kLastStage = 1000000;
constexpr double kGameMinutes = 30.0;
constexpr int kLeastRelaunches = 5;
#endif

// Each order at 30 frames a second, and at 3 as on a slow phone.
class TutorialOrders : public TutorialTest, public ::testing::WithParamInterface<std::tuple<Order, float>> {
protected:
    const Order& TheOrder() const { return std::get<0>(GetParam()); }
    const float kFrame = std::get<1>(GetParam());

    void Relaunch() {
        _player.Lift();
        _world.RunFrame(kFrame);
        SaveManager::SaveGame();
        SaveManager::Data() = SaveData();
        SaveManager::LoadGame();
        ASSERT_NO_FATAL_FAILURE(LoadBuilding1());
        _ledger.Watch(_world);
    }

    NewPlayer _player{_world};
    CarLedger _ledger;
};

TEST_P(TutorialOrders, ReachTheEndOfTheFirstGarageTutorial) {
    const Order& order = TheOrder();
    ASSERT_NO_FATAL_FAILURE(LoadBuilding1());
    _ledger.Watch(_world);
    _player.Do(order.steps(_player));
    int bought = _player.SpotsBought();
    int relaunches = 0;
    int lastStage = 0;
    const double limit = kGameMinutes * 60.0;
    while (SaveManager::Data().TutorialStage < kLastStage && ww::Time::TimeSinceStart() < limit) {
        _player.Act();
        _world.RunFrame(kFrame);
        const int stage = SaveManager::Data().TutorialStage;
        if (stage != lastStage) {
            std::printf("[ %s ] stage %d at %.1f game-seconds (%s)\n", order.name, stage,
                        ww::Time::TimeSinceStart(), _player.Doing());
            lastStage = stage;
        }
        if (relaunches < order.relaunches && !SaveManager::Data().CompleteTutorial &&
            _player.SpotsBought() > bought) {
            ASSERT_NO_FATAL_FAILURE(Relaunch());
            bought = _player.SpotsBought();
            ++relaunches;
        }
    }
    std::printf("[ %s ] at %.0f frames a second: reached stage %d in %.2f game-minutes, %d relaunches\n",
                order.name, 1.0 / kFrame, SaveManager::Data().TutorialStage,
                ww::Time::TimeSinceStart() / 60.0, relaunches);
    ASSERT_GE(SaveManager::Data().TutorialStage, kLastStage) << "within " << kGameMinutes << " game-minutes";
    if (order.relaunches > 1) {
        EXPECT_GE(relaunches, kLeastRelaunches) << "closed and started again after each early purchase";
    }

    // Hands off: the cashier serves the drivers still on their way (the worker
    // goes on repairing meanwhile; those later cars are not looked at).
    _player.Lift();
    const std::vector<ww::Ref<Car>> repaired = _ledger.RepairedSoFar();
    const int withDriver = _ledger.RepairedWithDriver();
    PlayFor(90.0, kFrame);
    const int staying = CarLedger::StillInABay(repaired);
    std::printf(
        "[ %s ] %zu cars repaired (%d with a driver), %d drivers paid, %d still in a bay 90 s later\n",
        order.name, repaired.size(), withDriver, _ledger.Paid(), staying);
    EXPECT_TRUE(kLastStage < 1000000 || !repaired.empty());
    EXPECT_EQ(staying, 0) << "every repaired car was paid for and left";
    EXPECT_GE(_ledger.Paid(), withDriver) << "every driver of a repaired car paid";
}

INSTANTIATE_TEST_SUITE_P(NewPlayers, TutorialOrders,
                         ::testing::Combine(::testing::ValuesIn(NewPlayerOrders()),
                                            ::testing::Values(1.0f / 30.0f, 1.0f / 3.0f)),
                         [](const auto& info) {
                             const float frame = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) +
                                    (frame > 0.1f ? "At3Fps" : "At30Fps");
                         });

}  // namespace
}  // namespace tutorials_test
