#pragma once
// The game's one gate to advertisements. It shows the banner once the publishing
// service is up, runs the interstitials on two timers (the first one a while after
// start-up; then one after a player's repair or after an idle period, never closer
// together than a minimum gap), and runs every rewarded video: a caller hands over
// the reward and the placement, and the reward runs once the video has been
// watched and closed.
//
// Created by code once per launch (the launch hook), on the object "Ads Manager",
// which lives across scene loads. Its state is static; the instance runs the timers.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ads/ad_values.h"
#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"

namespace ww {
class World;
}

// The kinds of interstitial the service's typed show call takes; the game always
// uses the untyped call.
enum class InterstitialTypes { game = 0, menu = 1 };

class AdsManager : public ww::Component {
    WW_COMPONENT(AdsManager, ww::Component)
public:
    // Asks the world to run the start-up once, with the first scene's launch hooks.
    static void StartUpOnLaunch(ww::World& world);
    // The start-up itself: makes "Ads Manager" and starts its set-up routine.
    static void StartUp(ww::World& world);

    // A rewarded video for the placement; the reward runs when it has been watched
    // and closed, and never when no video could be shown.
    static void ShowRewarded(std::function<void()> action, AdRewardType rewardType);
    // An interstitial now, if one is ready; the action runs once it is on screen.
    static void ShowInterstitialAd(std::function<void()> action);
    // The repeat interstitial: after a player's repair, and from the idle timer.
    static void ShowRepeatInterstitialAd();

    // A rewarded video could be shown now (ad buttons may show themselves unavailable otherwise).
    static bool RewardedIsLoaded();

    static AdsManager* Instance() { return _instance; }
    // When the interstitial timers were last restarted (game seconds); the largest
    // float until the first restart.
    static float CarFixInterstitialTime() { return _carFixInterstitialTime; }
    // A reward (or an interstitial's action) waits for its advertisement.
    static bool HasActionAfterAd() { return static_cast<bool>(_actionAfterAd); }
    // The idle timer runs.
    static bool IdleTimerRunning();

    void SetUp() override;
    void OnDestroy() override;

private:
    ww::Routine Init();
    void StartTimerFirstInterstitial();
    ww::Routine FirstInterstitial();
    static void StartTimerAfkInterstitial();
    ww::Routine AfkInterstitial();
    static void OnInterstitialDisplayed(const std::string& adUnitId, const ww::publishing::AdInfo& adInfo);
    static void OnRewardedClosed(const std::string& adUnitId, const ww::publishing::AdInfo& adInfo);
    static void OnAdFailed(const std::string& adUnitId, const ww::publishing::AdInfo& adInfo);
    enum class AdKind { interstitial, rewarded };
    // Runs the action waiting for an advertisement of this kind: a reward never
    // runs on another advertisement's event.
    static void RunActionAfterAd(AdKind kind);
    static bool InterstitialIsLoaded();
    void ListenToTheService();

    static inline AdsManager* _instance = nullptr;
    static inline std::function<void()> _actionAfterAd;
    static inline AdKind _actionAfterAdKind = AdKind::interstitial;
    static inline ww::RoutineHandle _afkRoutine;
    static inline float _carFixInterstitialTime = std::numeric_limits<float>::max();

    ww::Subscription _onSceneChanged;
    std::vector<ww::Subscription> _serviceListening;  // ends by itself if the service goes first
};

template <>
struct ww::EnumNames<InterstitialTypes> {
    static constexpr std::pair<InterstitialTypes, const char*> entries[] = {
        {InterstitialTypes::game, "game"},
        {InterstitialTypes::menu, "menu"},
    };
};
