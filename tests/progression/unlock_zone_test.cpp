// Standing on a purchase spot: a 1 s hold, then a drain at a rate fixed when it
// starts (the wallet of that moment in 2 s, at least 10 a second and at least one
// unit a frame), stopped at once by stepping off. The world map's spot 0 (the
// second building, SaveData.Building2LeftPrice) is the spot under test.

#include <gtest/gtest.h>

#include "progression/upgrading.h"
#include "progression_test_support.h"

namespace progression_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class StandingOnASpot : public ProgressionTest {
protected:
    void SetUp() override {
        LoadScene(Json::array(
            {Json{{"name", "Progression"},
                  {"components",
                   Json::array({Json{{"type", "UpgradingMap"}, {"_unlockZones", Json::array({"/Spot0"})}}})}},
             Spot(0)}));
        _spot = SpotAt("/Spot0");
        ASSERT_NE(_spot, nullptr);
    }

    void SetPrice(int price) {
        SaveManager::Data().Building2LeftPrice = price;
        _spot->UpdatePrice(price);
    }
    void Play(float seconds) { RunFrames(static_cast<int>(seconds * 60.0f + 0.5f), kFrame); }
    // Frames until the wallet first changes (the hold), at most limit.
    int FramesUntilTheWalletMoves(int limit = 200) {
        const int start = Monies::Money();
        for (int frame = 1; frame <= limit; ++frame) {
            _world.RunFrame(kFrame);
            if (Monies::Money() != start) {
                return frame;
            }
        }
        return -1;
    }

    UnlockZone* _spot = nullptr;
};

TEST_F(StandingOnASpot, LeavingWithinTheHoldTakesNothing) {
    SetPrice(5000);
    Monies::SetMoney(100);
    _spot->Activate();
    Play(0.9f);
    _spot->Deactivate();
    Play(3.0f);
    EXPECT_EQ(Monies::Money(), 100);
    EXPECT_EQ(SaveManager::Data().Building2LeftPrice, 5000);

    // Stepping on again restarts the whole hold.
    _spot->Activate();
    const int frames = FramesUntilTheWalletMoves();
    EXPECT_GE(frames, 60) << "a fresh 1 s hold";
    EXPECT_LE(frames, 63);
}

TEST_F(StandingOnASpot, DrainsTheWalletOfTheMomentInTwoSecondsAtAFixedRate) {
    SetPrice(5000);
    Monies::SetMoney(1000);
    _spot->Activate();
    ASSERT_GT(FramesUntilTheWalletMoves(), 0);
    EXPECT_FLOAT_EQ(_spot->MissMoneyPerSecond(), 500.0f);
    Play(1.0f);
    EXPECT_NEAR(Monies::Money(), 500, 20) << "about 500 a second";
    Play(1.2f);
    EXPECT_EQ(Monies::Money(), 0);
    EXPECT_EQ(SaveManager::Data().Building2LeftPrice, 4000);
    EXPECT_EQ(PriceOn(*_spot), "4000");

    // Money that comes in while the player stays goes at the same rate.
    Play(0.5f);
    Monies::SetMoney(250);
    Play(0.25f);
    EXPECT_NEAR(Monies::Money(), 125, 10);
    EXPECT_FLOAT_EQ(_spot->MissMoneyPerSecond(), 500.0f);
    Play(0.5f);
    EXPECT_EQ(Monies::Money(), 0);
    EXPECT_EQ(SaveManager::Data().Building2LeftPrice, 3750);
    EXPECT_GE(Monies::Money(), 0);
}

TEST_F(StandingOnASpot, ASmallWalletGoesAtLeastOneUnitAFrame) {
    SetPrice(5000);
    Monies::SetMoney(15);
    _spot->Activate();
    ASSERT_GT(FramesUntilTheWalletMoves(), 0);
    EXPECT_FLOAT_EQ(_spot->MissMoneyPerSecond(), 10.0f);
    EXPECT_EQ(Monies::Money(), 14);
    int frames = 1;
    while (Monies::Money() > 0 && frames < 100) {
        _world.RunFrame(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 15) << "15 at 60 frames a second is a quarter second";
    EXPECT_EQ(SaveManager::Data().Building2LeftPrice, 4985);
}

// Found by the careless player's watchman: paused (or a card up) while standing on
// a spot, the game stood still but the spot took a coin every frame, and a
// thousand decorative bundles waited in the air for the game to go on.
TEST_F(StandingOnASpot, NothingIsPaidWhileTheGameStandsStill) {
    SetPrice(5000);
    Monies::SetMoney(300);
    _spot->Activate();
    ASSERT_GT(FramesUntilTheWalletMoves(), 0);
    const int before = Monies::Money();
    ++_world.GetTime().pauseHolds;
    Play(3.0f);
    EXPECT_EQ(Monies::Money(), before) << "paused for three seconds";
    EXPECT_EQ(SaveManager::Data().Building2LeftPrice, 5000 - (300 - before));
    --_world.GetTime().pauseHolds;
    Play(0.5f);
    EXPECT_LT(Monies::Money(), before) << "and pays on when the game goes on";
}

TEST_F(StandingOnASpot, ARemainingPriceBelowTheFramesCountUnlocksInThatFrame) {
    SetPrice(5);
    Monies::SetMoney(1000);
    _spot->Activate();
    ASSERT_GT(FramesUntilTheWalletMoves(), 0);
    EXPECT_EQ(Monies::Money(), 995);
    EXPECT_TRUE(_spot->Unlocked());
    EXPECT_FALSE(_spot->GetObject().ActiveSelf());
    EXPECT_EQ(_reported, std::vector<std::string>{"building2"});
    Play(1.0f);
    EXPECT_EQ(Monies::Money(), 995);
}

TEST_F(StandingOnASpot, AnEmptyWalletKeepsTheSpotWaitingForMoney) {
    SetPrice(100);
    Monies::SetMoney(0);
    _spot->Activate();
    Play(2.0f);
    EXPECT_TRUE(_spot->Holding()) << "the spot drains as soon as money arrives";
    EXPECT_FLOAT_EQ(_spot->MissMoneyPerSecond(), 10.0f);
    Monies::SetMoney(30);
    Play(0.5f);
    EXPECT_EQ(Monies::Money(), 0);
    EXPECT_EQ(SaveManager::Data().Building2LeftPrice, 70);
}

}  // namespace
}  // namespace progression_test
