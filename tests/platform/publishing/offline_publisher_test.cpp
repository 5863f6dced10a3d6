// Our offline publishing service: its advertisement cards answered by taps
// through the input system, the game paused under them, the banner's strip kept
// free of the HUD, self-closing cards, random readiness, and the analytics file.

#include "platform/publishing/offline_publisher.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ads_manager.h"
#include "ads/ads_test_support.h"
#include "platform/app/app_notices.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"

namespace ww::test {
namespace {

using publishing::AdCard;
using publishing::AdsReadiness;
using publishing::OfflineSettings;

class OfflinePublisherTest : public AdsTest {
protected:
    // `ready` as the command line gives it: every advertisement ready, no pacing.
    static OfflineSettings Ready() {
        OfflineSettings settings;
        settings.caps.on = false;
        return settings;
    }
    // The service with the ad scheduler subscribed to it, as in the game.
    void StartGameAds(OfflineSettings settings = Ready()) {
        StartOffline(settings);
        AdsManager::StartUp(_world);
    }
};

TEST_F(OfflinePublisherTest, ARewardedVideoIsClosedOnlyAtItsEndAndThenGrantsTheRewardOnce) {
    StartGameAds();
    int rewards = 0;
    AdsManager::ShowRewarded([&rewards] { ++rewards; }, AdRewardType::multiply);
    ASSERT_EQ(_publisher->CardOnScreen(), AdCard::rewarded);
    // Tapping the close button's place all along: the card goes at the first tap after 5 s.
    const int taps = TapCloseUntilGone();
    EXPECT_EQ(taps, 21);  // 20 frames of 0.25 s, then the tap that closes it
    EXPECT_EQ(_publisher->CardOnScreen(), AdCard::none);
    EXPECT_EQ(rewards, 1);
    RunSeconds(10.0);
    EXPECT_EQ(rewards, 1);

    const auto shows = Events("rewarded_show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["placement"], (nlohmann::json{{"name", "multiply"}, {"value", 1}}));
    const auto closes = Events("rewarded_closed");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_GE(closes[0]["seconds"].get<double>(), 5.0);
}

TEST_F(OfflinePublisherTest, TheGameStandsStillWhileACardIsUp) {
    StartGameAds();
    std::vector<bool> notices;
    const Subscription listening =
        AppNotices::OnPause().Subscribe([&notices](bool paused) { notices.push_back(paused); });
    RunSeconds(3.0);
    _world.GetTime().timeScale = 1.25f;  // a sped-up game
    AdsManager::ShowRewarded([] {}, AdRewardType::skin);
    const double pausedAt = Now();
    RunSeconds(4.0);
    EXPECT_EQ(Now(), pausedAt);
    EXPECT_EQ(TapCloseUntilGone(), 5);
    RunSeconds(1.0);
    EXPECT_EQ(Now(), pausedAt + 1.25);  // sped up again
    // The window's pause notice is not the card's: it would open the pause menu.
    EXPECT_TRUE(notices.empty());
}

TEST_F(OfflinePublisherTest, APauseOverACardKeepsTheGameStillUntilBothAreGone) {
    StartGameAds();
    AdsManager::ShowRewarded([] {}, AdRewardType::skin);
    const double pausedAt = Now();
    // A pause menu opens over the card and sets the time scale to 0 itself.
    _world.GetTime().timeScale = 0.0f;
    // Closing the card must not bring back the scale the game had when the card opened, or the
    // game would run on behind the open menu.
    TapCloseUntilGone();
    RunSeconds(1.0);
    EXPECT_EQ(Now(), pausedAt) << "the menu is still open";
    _world.GetTime().timeScale = 1.0f;  // the menu closes
    RunSeconds(1.0);
    EXPECT_EQ(Now(), pausedAt + 1.0);
}

TEST_F(OfflinePublisherTest, AnInterstitialMayBeClosedAfterTwoSeconds) {
    StartGameAds();
    int displayed = 0;
    AdsManager::ShowInterstitialAd([&displayed] { ++displayed; });
    ASSERT_EQ(_publisher->CardOnScreen(), AdCard::interstitial);
    EXPECT_EQ(displayed, 1);            // on coming on screen
    EXPECT_EQ(TapCloseUntilGone(), 9);  // 8 frames of 0.25 s, then the closing tap
    EXPECT_EQ(Events("interstitial_shown").size(), 1u);
    EXPECT_EQ(Events("interstitial_closed").size(), 1u);
}

TEST_F(OfflinePublisherTest, WhileACardIsUpNoOtherAdvertisementIsReadyAndItsRewardIsKept) {
    StartGameAds();
    int first = 0;
    int second = 0;
    AdsManager::ShowRewarded([&first] { ++first; }, AdRewardType::bonus_goldCars);
    EXPECT_FALSE(AdsManager::RewardedIsLoaded());
    // These three requests come in over an open card and must be dropped, not queued: second stays
    // 0 even after the first card has gone, and a single rewarded_show is on record.
    AdsManager::ShowRewarded([&second] { ++second; }, AdRewardType::bonus_moneyX3);
    AdsManager::ShowInterstitialAd([&second] { ++second; });
    AdsManager::ShowRepeatInterstitialAd();
    TapCloseUntilGone();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Events("rewarded_show").size(), 1u);
    EXPECT_TRUE(AdsManager::RewardedIsLoaded());
}

TEST_F(OfflinePublisherTest, TheCardShieldsTheHudBeneathIt) {
    StartGameAds();
    Object* hud = _world.CreateObject("Hud");
    hud->AddComponent<ui::Canvas>();
    Object* buttonObject = _world.CreateObject("Button", hud);
    auto* widget = buttonObject->AddComponent<ui::Widget>();
    widget->SetAnchors(Vec2(0.0f), Vec2(1.0f));
    widget->SetSize(Vec2(0.0f));
    buttonObject->AddComponent<ui::Panel>();
    int clicks = 0;
    const Subscription counting =
        buttonObject->AddComponent<ui::Button>()->OnClick.Subscribe([&clicks] { ++clicks; });
    Tap(Vec2(100.0f, 600.0f));
    EXPECT_EQ(clicks, 1);
    AdsManager::ShowRewarded([] {}, AdRewardType::other);
    Tap(Vec2(100.0f, 600.0f));
    EXPECT_EQ(clicks, 1);
    TapCloseUntilGone();
    Tap(Vec2(100.0f, 600.0f));
    EXPECT_EQ(clicks, 2);
}

// A card fits inside the screen with a margin to each edge, on a phone upright or
// turned as on a monitor, and its close button still answers a tap there.
TEST_F(OfflinePublisherTest, ACardFitsInsideTheScreenWithMarginsInEitherOrientation) {
    StartGameAds();
    for (const Vec2 screen : {Vec2(1280.0f, 720.0f), Vec2(390.0f, 844.0f), Vec2(844.0f, 390.0f),
                              Vec2(360.0f, 800.0f), Vec2(1024.0f, 1024.0f)}) {
        SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
        _world.System<ui::UiSystem>().SetScreenSize(screen);
        AdsManager::ShowRewarded([] {}, AdRewardType::multiply);
        RunFrames(1, kFrame);
        const ui::ScreenRect card =
            _publisher->CardObject()->Find("Card")->GetComponent<ui::Widget>()->Rect();
        const float margin = std::min(screen.x, screen.y) * 0.02f;
        EXPECT_GE(card.min.x, margin);
        EXPECT_GE(card.min.y, margin);
        EXPECT_LE(card.max.x, screen.x - margin);
        EXPECT_LE(card.max.y, screen.y - margin);
        // Shrunk to fit, no further: it still fills half the screen one way.
        EXPECT_TRUE(card.Size().x > screen.x * 0.5f || card.Size().y > screen.y * 0.5f);
        EXPECT_LE(TapCloseUntilGone(), 30);
        EXPECT_EQ(_publisher->CardOnScreen(), AdCard::none);
    }
}

TEST_F(OfflinePublisherTest, InHeadlessRunsACardClosesItselfASecondAfterItMayBeClosed) {
    OfflineSettings settings = Ready();
    settings.closeByItself = true;
    StartGameAds(settings);
    int rewards = 0;
    AdsManager::ShowRewarded([&rewards] { ++rewards; }, AdRewardType::multiply);
    RunSeconds(5.75);
    EXPECT_EQ(_publisher->CardOnScreen(), AdCard::rewarded);
    ASSERT_NE(_publisher->CloseButton(), nullptr);
    RunSeconds(0.25);
    EXPECT_EQ(_publisher->CardOnScreen(), AdCard::none);
    EXPECT_EQ(rewards, 1);
}

TEST_F(OfflinePublisherTest, NeverHasNoAdvertisementAndNoBanner) {
    OfflineSettings settings;
    settings.readiness = AdsReadiness::never;
    StartGameAds(settings);
    int rewards = 0;
    AdsManager::ShowRewarded([&rewards] { ++rewards; }, AdRewardType::multiply);
    RunSeconds(120.0);
    AdsManager::ShowRepeatInterstitialAd();
    EXPECT_EQ(_publisher->CardOnScreen(), AdCard::none);
    EXPECT_FALSE(_publisher->BannerShown());
    EXPECT_FALSE(AdsManager::RewardedIsLoaded());
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(Events("interstitial_shown").empty());
}

TEST_F(OfflinePublisherTest, TheBannerStripIsKeptFreeOfTheHud) {
    StartGameAds();
    // A HUD like the game's: a full-screen joystick area and a button in the bottom-left corner.
    Object* hud = _world.CreateObject("Hud");
    hud->AddComponent<ui::Canvas>();
    Object* joystick = _world.CreateObject("Joystick", hud);
    auto* area = joystick->AddComponent<ui::Widget>();
    area->SetAnchors(Vec2(0.0f), Vec2(1.0f));
    area->SetSize(Vec2(0.0f));
    joystick->AddComponent<ui::DragArea>();
    Object* corner = _world.CreateObject("Drop", hud);
    auto* button = corner->AddComponent<ui::Widget>();
    button->SetAnchors(Vec2(0.0f), Vec2(0.0f));
    button->SetPivot(Vec2(0.0f));
    button->SetSize(Vec2(200.0f));
    corner->AddComponent<ui::Panel>();
    corner->AddComponent<ui::Button>();
    RunFrames(1, kFrame);
    EXPECT_EQ(area->Rect().min.y, 0.0f);

    _publisher->ShowBanner();
    RunFrames(1, kFrame);
    const ui::ScreenRect strip =
        _publisher->BannerObject()->Find("Strip")->GetComponent<ui::Widget>()->Rect();
    EXPECT_EQ(strip.min.y, 0.0f);
    EXPECT_EQ(strip.max.y, 45.0f);  // 1/16 of 720 px
    EXPECT_EQ(strip.Size().x, 1280.0f);
    EXPECT_GE(area->Rect().min.y, strip.max.y);
    EXPECT_GE(button->Rect().min.y, strip.max.y);
    EXPECT_EQ(area->Rect().max.y, 720.0f);
    // A position under a screen canvas is still its screen pixel.
    EXPECT_FLOAT_EQ(corner->Position().y, button->Rect().min.y);
}

// Runs frames until the game time reaches `at` (a card's pause lets real time pass meanwhile).
void RunUntil(World& world, double at) {
    while (world.GetTime().time < at - 1e-9) {
        world.RunFrame(0.25f);
    }
}

// The player's pacing, as a real service's frequency caps: no interstitial in the
// first ten minutes of play, then at most one in any three; rewarded videos are
// not held back. Every ask of the game reaches the file, with the reason of a no.
TEST_F(OfflinePublisherTest, InterstitialsWaitTenMinutesOfPlayThenComeAtMostOnceInThree) {
    OfflineSettings settings;  // what the player gets
    settings.closeByItself = true;
    StartOffline(settings);
    EXPECT_TRUE(_publisher->IsRewardedReady());
    const struct {
        double at;
        const char* refused;  // null: shown
    } asks[] = {
        {52.0, "first_minutes"}, {599.0, "first_minutes"}, {600.0, nullptr},    {700.0, "too_soon"},
        {779.75, "too_soon"},    {780.0, nullptr},         {900.0, "too_soon"}, {1000.0, nullptr},
    };
    for (const auto& ask : asks) {
        SCOPED_TRACE(ask.at);
        RunUntil(_world, ask.at);
        const bool ready = _publisher->IsInterstitialReady();
        EXPECT_EQ(ready, ask.refused == nullptr);
        if (ready) {
            _publisher->ShowInterstitial();
            EXPECT_EQ(_publisher->CardOnScreen(), AdCard::interstitial);
        }
        const auto requests = Events("ad_request");
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back()["time"].get<double>(), ask.at);
        EXPECT_EQ(requests.back()["ready"].get<bool>(), ask.refused == nullptr);
        EXPECT_EQ(requests.back().value("reason", ""), ask.refused ? ask.refused : "");
    }
    std::vector<double> shown;
    for (const auto& line : Events("interstitial_shown")) {
        shown.push_back(line["time"].get<double>());
    }
    EXPECT_EQ(shown, (std::vector<double>{600.0, 780.0, 1000.0}));
    RunSeconds(5.0);  // the last card closes itself
    EXPECT_TRUE(_publisher->IsRewardedReady());
}

// The play time goes on from what the last launch handed back: the caps count it
// across launches. The record is handed back to keep once a minute of play, after
// each interstitial and on the pause and quit notices.
TEST_F(OfflinePublisherTest, PlayTimeGoesOnAcrossLaunchesAndIsHandedBackToKeep) {
    std::vector<publishing::PlayRecord> kept;
    OfflineSettings settings;
    settings.closeByItself = true;
    settings.played = {590.0, -1.0};
    settings.keepPlayRecord = [&kept](const publishing::PlayRecord& played) { kept.push_back(played); };
    StartOffline(settings);
    RunUntil(_world, 9.75);
    EXPECT_FALSE(_publisher->IsInterstitialReady()) << "9:59.75 played";
    EXPECT_TRUE(kept.empty());
    RunUntil(_world, 10.0);
    ASSERT_EQ(kept.size(), 1u) << "the tenth minute";
    EXPECT_EQ(kept.back(), (publishing::PlayRecord{600.0, -1.0}));
    ASSERT_TRUE(_publisher->IsInterstitialReady());
    _publisher->ShowInterstitial();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.back(), (publishing::PlayRecord{600.0, 600.0}));
    RunUntil(_world, 30.0);
    AppNotices::RaisePause(true);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.back(), (publishing::PlayRecord{620.0, 600.0}));
    AppNotices::RaisePause(false);
    EXPECT_EQ(kept.size(), 3u);
}

TEST_F(OfflinePublisherTest, TheGapCountsFromTheLastInterstitialOfAnEarlierLaunch) {
    OfflineSettings settings;
    settings.played = {700.0, 650.0};
    settings.caps.gapSeconds = 100.0;  // a setting of the player's
    StartOffline(settings);
    RunUntil(_world, 49.75);
    EXPECT_FALSE(_publisher->IsInterstitialReady());
    RunUntil(_world, 50.0);
    EXPECT_TRUE(_publisher->IsInterstitialReady());
}

TEST_F(OfflinePublisherTest, RandomReadinessRepeatsWithTheSeed) {
    std::vector<std::vector<bool>> runs;
    for (int run = 0; run < 2; ++run) {
        Random::Seed(7);
        World world;
        world.System<ui::UiSystem>();
        OfflineSettings settings;
        settings.readiness = AdsReadiness::random;
        settings.closeByItself = true;
        auto& publisher = publishing::OfflinePublisher::Install(world, settings);
        std::vector<bool> ready;
        for (int frame = 0; frame < 600; ++frame) {
            world.RunFrame(kFrame);
            ready.push_back(publisher.IsRewardedReady());
            if (publisher.IsRewardedReady() && frame % 40 == 0) {
                publisher.ShowRewarded({"multiply", 1}, "\u00d710 money");
            }
        }
        runs.push_back(ready);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(std::count(runs[0].begin(), runs[0].end(), true), 0);
    EXPECT_NE(std::count(runs[0].begin(), runs[0].end(), false), 0);
}

}  // namespace
}  // namespace ww::test
