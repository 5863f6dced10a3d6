// The ad scheduler: its start-up, the first interstitial, the repeat interstitial
// with its minimum gap and idle timer, and rewarded videos with their rewards.
// The publishing service is a scripted stand-in here, so each of its answers and
// events comes exactly when the test says.

#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "ads/ads_test_support.h"
#include "platform/core/object.h"

namespace ww::test {
namespace {

class AdsManagerTest : public AdsTest {
protected:
    AdsManagerTest() { _service = std::make_unique<ScriptedPublisher>(); }
    ~AdsManagerTest() override {
        _world.DestroyImmediate(_world.FindByName("Ads Manager"));
        _service.reset();
    }

    // The start-up as the platform runs it, and the run up to the first interstitial.
    void StartUpAndRunToFirstInterstitial() {
        AdsManager::StartUp(_world);
        RunSeconds(52.0);
        ASSERT_EQ(_service->interstitialsShown, 1);
        _service->DisplayInterstitial();
    }

    std::unique_ptr<ScriptedPublisher> _service;
};

// ------------------------------------------------------------------ start-up and the first interstitial

TEST_F(AdsManagerTest, StartUpWaitsForTheServiceThenShowsTheBannerTwoSecondsLater) {
    _service.reset();
    AdsManager::StartUp(_world);
    Object* manager = _world.FindByName("Ads Manager");
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(_world.IsKeptAcrossScenes(manager));
    EXPECT_EQ(AdsManager::Instance(), manager->GetComponent<AdsManager>());

    RunSeconds(10.0);  // no service yet: nothing happens
    _service = std::make_unique<ScriptedPublisher>();
    RunSeconds(0.25);  // the next frame's look finds it
    const double foundAt = Now();
    RunSeconds(1.75);
    EXPECT_EQ(_service->bannersShown, 0);
    RunSeconds(0.25);
    EXPECT_EQ(_service->bannersShown, 1);

    // The first interstitial comes 50 s after the banner, not before.
    RunSeconds(49.75);
    EXPECT_EQ(_service->interstitialsShown, 0);
    RunSeconds(0.25);
    EXPECT_EQ(_service->interstitialsShown, 1);
    EXPECT_DOUBLE_EQ(Now() - foundAt, 52.0);
    EXPECT_EQ(_service->bannersShown, 1);
}

TEST_F(AdsManagerTest, BeforeTheFirstInterstitialEveryRepeatIsRefused) {
    AdsManager::StartUp(_world);
    RunSeconds(2.0);
    EXPECT_EQ(AdsManager::CarFixInterstitialTime(), 3.4028235e38f);
    RunSeconds(45.0);
    AdsManager::ShowRepeatInterstitialAd();  // a player's repair
    EXPECT_EQ(_service->interstitialsShown, 0);
    EXPECT_EQ(AdsManager::CarFixInterstitialTime(), 3.4028235e38f);
    EXPECT_FALSE(AdsManager::IdleTimerRunning());
}

TEST_F(AdsManagerTest, WithNoInterstitialEverReadyNoneIsShownAndNoIdleTimerRuns) {
    _service->interstitialReady = false;
    AdsManager::StartUp(_world);
    for (int minute = 0; minute < 4; ++minute) {
        RunSeconds(60.0);
        AdsManager::ShowRepeatInterstitialAd();
    }
    EXPECT_EQ(_service->interstitialsShown, 0);
    EXPECT_FALSE(AdsManager::IdleTimerRunning());
    EXPECT_EQ(AdsManager::CarFixInterstitialTime(), 3.4028235e38f);
    EXPECT_EQ(_service->bannersShown, 1);
}

// ------------------------------------------------------------------ the repeat interstitial

// A player's repair some seconds after the first interstitial's restart (at 52 s).
struct RepairGapCase {
    const char* name;
    double after;
    int shown;          // interstitials in all
    float restartedAt;  // the timers' last restart
};

class RepairGapTest : public AdsManagerTest, public ::testing::WithParamInterface<RepairGapCase> {};

TEST_P(RepairGapTest, ShowsAnInterstitialOnlyFortySecondsAfterTheLastRestart) {
    const RepairGapCase& c = GetParam();
    StartUpAndRunToFirstInterstitial();
    EXPECT_EQ(AdsManager::CarFixInterstitialTime(), 52.0f);
    RunSeconds(c.after);
    AdsManager::ShowRepeatInterstitialAd();
    EXPECT_EQ(_service->interstitialsShown, c.shown);
    EXPECT_EQ(AdsManager::CarFixInterstitialTime(), c.restartedAt);
}

INSTANTIATE_TEST_SUITE_P(Ads, RepairGapTest,
                         ::testing::Values(RepairGapCase{"at39s", 39.0, 1, 52.0f},
                                           RepairGapCase{"at40s", 40.0, 2, 92.0f},
                                           RepairGapCase{"at44s", 44.0, 2, 96.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, WithoutRepairsTheIdleTimerShowsOneEveryFortyFiveSeconds) {
    StartUpAndRunToFirstInterstitial();
    RunSeconds(44.75);
    EXPECT_EQ(_service->interstitialsShown, 1);
    RunSeconds(0.25);  // 97 s
    EXPECT_EQ(_service->interstitialsShown, 2);
    RunSeconds(45.0);  // 142 s
    EXPECT_EQ(_service->interstitialsShown, 3);
    EXPECT_EQ(AdsManager::CarFixInterstitialTime(), 142.0f);
}

TEST_F(AdsManagerTest, AnAttemptPastTheGapRestartsTheTimersEvenWithNoInterstitialReady) {
    StartUpAndRunToFirstInterstitial();
    _service->interstitialReady = false;
    RunSeconds(40.0);  // 92 s
    AdsManager::ShowRepeatInterstitialAd();
    EXPECT_EQ(AdsManager::CarFixInterstitialTime(), 92.0f);
    _service->interstitialReady = true;
    RunSeconds(5.0);  // 97 s: the old idle timer was stopped
    EXPECT_EQ(_service->interstitialsShown, 1);
    RunSeconds(40.0);  // 137 s: the new one
    EXPECT_EQ(_service->interstitialsShown, 2);
}

// ------------------------------------------------------------------ rewarded videos

TEST_F(AdsManagerTest, TheRewardRunsOnceWhenTheVideoIsClosedAndPostponesTheRepeatInterstitial) {
    StartUpAndRunToFirstInterstitial();
    RunSeconds(28.0);  // 80 s
    int rewards = 0;
    AdsManager::ShowRewarded([&rewards] { ++rewards; }, AdRewardType::multiply);
    EXPECT_EQ(_service->rewardedShown, std::vector<std::string>{"multiply"});
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(AdsManager::CarFixInterstitialTime(), 80.0f);

    _service->DisplayInterstitial();  // some other advertisement's event is no close
    _service->CloseRewarded();
    EXPECT_EQ(rewards, 1);
    _service->CloseRewarded();
    EXPECT_EQ(rewards, 1);

    RunSeconds(12.0);  // 92 s: 40 s after the first restart, but only 12 after the video
    AdsManager::ShowRepeatInterstitialAd();
    EXPECT_EQ(_service->interstitialsShown, 1);
    RunSeconds(33.0);  // 125 s: the idle timer, 45 s after the video
    EXPECT_EQ(_service->interstitialsShown, 2);
}

TEST_F(AdsManagerTest, ARequestWithNoVideoReadyRunsNothingAndLeavesThePendingRewardAlone) {
    StartUpAndRunToFirstInterstitial();
    RunSeconds(10.0);  // 62 s
    int first = 0;
    int second = 0;
    AdsManager::ShowRewarded([&first] { ++first; }, AdRewardType::bonus_speedUp);
    RunSeconds(5.0);  // 67 s
    _service->rewardedReady = false;
    AdsManager::ShowRewarded([&second] { ++second; }, AdRewardType::skin);
    EXPECT_EQ(_service->rewardedShown, std::vector<std::string>{"bonus_speedUp"});
    EXPECT_EQ(AdsManager::CarFixInterstitialTime(), 62.0f);  // not restarted by the refused one
    _service->CloseRewarded();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(AdsManagerTest, AVideoThatFailsTakesItsRewardWithIt) {
    StartUpAndRunToFirstInterstitial();
    int rewards = 0;
    AdsManager::ShowRewarded([&rewards] { ++rewards; }, AdRewardType::passive_income);
    _service->FailRewarded();
    EXPECT_FALSE(AdsManager::HasActionAfterAd());
    RunSeconds(45.0);  // the next interstitial comes and is displayed
    ASSERT_EQ(_service->interstitialsShown, 2);
    _service->DisplayInterstitial();
    _service->CloseRewarded();  // a stray close
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsManagerTest, ARewardHandedOverByAGoneSceneDoesNotRunInTheNextOne) {
    StartUpAndRunToFirstInterstitial();
    int rewards = 0;
    AdsManager::ShowRewarded([&rewards] { ++rewards; }, AdRewardType::multiply);
    _world.BeginScene("Map");
    ASSERT_NE(_world.FindByName("Ads Manager"), nullptr);  // it lives across scenes
    _service->CloseRewarded();
    EXPECT_EQ(rewards, 0);
    // and goes on working there
    AdsManager::ShowRewarded([&rewards] { ++rewards; }, AdRewardType::multiply);
    _service->CloseRewarded();
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsManagerTest, WithNoServiceAtAllARequestDoesNothing) {
    _service.reset();
    int rewards = 0;
    AdsManager::ShowRewarded([&rewards] { ++rewards; }, AdRewardType::multiply);
    AdsManager::ShowInterstitialAd([&rewards] { ++rewards; });
    AdsManager::ShowRepeatInterstitialAd();
    EXPECT_FALSE(AdsManager::RewardedIsLoaded());
    EXPECT_EQ(rewards, 0);
}

}  // namespace
}  // namespace ww::test
