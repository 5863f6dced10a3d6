/*
 * Keeps one waiting action in static state and runs it when the publishing service reports the
 * matching advertisement event. StartUp creates the object and starts Init, which waits for the
 * service, subscribes to its events and then, after a pause, starts the first interstitial's timer
 * and shows the banner. Showing an interstitial or a rewarded video restarts the idle timer and
 * notes the time, and repeat interstitials are measured against that time. The slot holds a single
 * action, so a new request replaces the one before it.
 */
#include "ads/ads_manager.h"

#include "ads/reward_texts.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/publishing/publisher.h"
#include "state/global_values.h"

WW_DEFINE_COMPONENT(AdsManager)

namespace {

using ww::publishing::Publisher;

// Seconds between subscribing to the service and starting the first timer and the banner.
constexpr float kSetUpWait = 2.0f;

// Null until the service is up, so callers test it or check first that an advertisement is loaded.
Publisher* Service() {
    return Publisher::Instance();
}

}  // namespace

// ------------------------------------------------------------------ start-up

void AdsManager::StartUpOnLaunch(ww::World& world) {
    // The world is captured by reference and must still exist when the hook runs.
    world.AddLaunchHook([&world] { StartUp(world); });
}

void AdsManager::StartUp(ww::World& world) {
    ww::Object* object = world.CreateObject("Ads Manager");
    AdsManager* manager = object->AddComponent<AdsManager>();
    world.KeepAcrossScenes(object);
    manager->StartRoutine(manager->Init());
}

void AdsManager::SetUp() {
    // The static state outlives an instance, so each new one starts by resetting it.
    _instance = this;
    _actionAfterAd = nullptr;
    _afkRoutine = ww::RoutineHandle();
    _carFixInterstitialTime = std::numeric_limits<float>::max();
    // A reward handed over by the scene that is gone must not run into the next one.
    _onSceneChanged =
        GetWorld().OnActiveSceneChanged.Subscribe([](const std::string&) { _actionAfterAd = nullptr; });
}

void AdsManager::OnDestroy() {
    // Only the current instance clears the shared state; one that has been replaced leaves its
    // successor's alone.
    if (_instance == this) {
        _instance = nullptr;
        _actionAfterAd = nullptr;
    }
}

ww::Routine AdsManager::Init() {
    co_await ww::WaitUntil([] { return Service() != nullptr; });
    // Uses the service without a null test, so it must follow the wait above directly.
    ListenToTheService();
    co_await ww::WaitSeconds(kSetUpWait);
    StartTimerFirstInterstitial();
    // Looked up again, because the service may have gone during the pause.
    if (Publisher* service = Service()) {
        service->ShowBanner();
    }
}

void AdsManager::ListenToTheService() {
    Publisher* service = Service();
    _serviceListening.clear();
    _serviceListening.push_back(
        service->OnInterstitialDisplayed.Subscribe(&AdsManager::OnInterstitialDisplayed));
    _serviceListening.push_back(service->OnRewardedAdClosed.Subscribe(&AdsManager::OnRewardedClosed));
    // A video that could not be shown takes its reward with it.
    _serviceListening.push_back(service->OnInterstitialFailed.Subscribe(&AdsManager::OnAdFailed));
    _serviceListening.push_back(service->OnRewardedFailed.Subscribe(&AdsManager::OnAdFailed));
}

// ------------------------------------------------------------------ interstitial timers

void AdsManager::StartTimerFirstInterstitial() {
    // Until the first restart of the timers every repeat interstitial is refused.
    _carFixInterstitialTime = std::numeric_limits<float>::max();
    StartRoutine(FirstInterstitial());
}

ww::Routine AdsManager::FirstInterstitial() {
    co_await ww::WaitSeconds(static_cast<float>(GlobalValues::AdsStartInterstitialDelay()));
    ShowInterstitialAd([] { StartTimerAfkInterstitial(); });
}

void AdsManager::ShowInterstitialAd(std::function<void()> action) {
    // Refused before anything is stored, so an action already waiting stays in place and the
    // timers are untouched.
    if (!InterstitialIsLoaded()) {
        return;
    }
    // Stored before the show call, so the action is in place even if the event arrives during that
    // call.
    _actionAfterAd = std::move(action);
    _actionAfterAdKind = AdKind::interstitial;
    Service()->ShowInterstitial();
    StartTimerAfkInterstitial();
}

void AdsManager::StartTimerAfkInterstitial() {
    AdsManager* manager = _instance;
    // The previous idle routine is stopped first, so that two of them never count side by side.
    if (manager && _afkRoutine) {
        manager->StopRoutine(_afkRoutine);
    }
    _carFixInterstitialTime = static_cast<float>(ww::Time::TimeSinceStart());
    if (manager) {
        _afkRoutine = manager->StartRoutine(manager->AfkInterstitial());
    }
}

ww::Routine AdsManager::AfkInterstitial() {
    co_await ww::WaitSeconds(static_cast<float>(GlobalValues::AdsAfkIntersitialTime()));
    ShowRepeatInterstitialAd();
}

bool AdsManager::IdleTimerRunning() {
    return _afkRoutine.Running();
}

void AdsManager::ShowRepeatInterstitialAd() {
    // With a restart at 100 seconds and a gap of 40, a call at 130 gives 30 and is refused, while
    // one at 145 goes on. Before the first restart the stored time is the largest float, so the
    // difference is hugely negative and the call is refused.
    const double sinceRestart = ww::Time::TimeSinceStart() - static_cast<double>(_carFixInterstitialTime);
    if (sinceRestart < GlobalValues::AdsCarFixInterstitialTime()) {
        return;  // too soon
    }
    // Restarted whether or not an advertisement follows.
    StartTimerAfkInterstitial();
    if (InterstitialIsLoaded()) {
        Service()->ShowInterstitial();
    }
}

// ------------------------------------------------------------------ rewarded videos

void AdsManager::ShowRewarded(std::function<void()> action, AdRewardType rewardType) {
    if (!RewardedIsLoaded()) {
        return;
    }
    _actionAfterAd = std::move(action);
    _actionAfterAdKind = AdKind::rewarded;
    Service()->ShowRewarded(ToPublisher(rewardType), RewardText(rewardType));
    // No repeat interstitial right after a video the player chose to watch.
    StartTimerAfkInterstitial();
}

// ------------------------------------------------------------------ the service's events

void AdsManager::OnInterstitialDisplayed(const std::string&, const ww::publishing::AdInfo&) {
    RunActionAfterAd(AdKind::interstitial);
}

void AdsManager::OnRewardedClosed(const std::string&, const ww::publishing::AdInfo&) {
    RunActionAfterAd(AdKind::rewarded);
}

void AdsManager::OnAdFailed(const std::string&, const ww::publishing::AdInfo&) {
    _actionAfterAd = nullptr;
}

void AdsManager::RunActionAfterAd(AdKind kind) {
    // An event of the other kind leaves the action in its slot, where it goes on waiting for its
    // own.
    if (_actionAfterAdKind != kind) {
        return;
    }
    // Taken out first: the action may ask for the next advertisement.
    std::function<void()> action = std::move(_actionAfterAd);
    // A moved-from std::function has no defined content, so the slot is emptied explicitly;
    // HasActionAfterAd reads it.
    _actionAfterAd = nullptr;
    if (action) {
        action();
    }
}

bool AdsManager::InterstitialIsLoaded() {
    const Publisher* service = Service();
    return service && service->IsInterstitialReady();
}

bool AdsManager::RewardedIsLoaded() {
    const Publisher* service = Service();
    return service && service->IsRewardedReady();
}
