#pragma once
// Our own publishing service, for every build: no network, nothing from outside.
//
// Advertisements are full-screen cards of the HUD toolkit, above everything else:
//   - a rewarded video is a countdown card of kRewardedSeconds; its close button
//     appears only when the countdown has run out, and closing it then is what
//     grants the reward (OnRewardedAdClosed);
//   - an interstitial is a card whose close button appears after
//     kInterstitialCloseAfter seconds (OnInterstitialDisplayed is raised as it
//     comes on screen);
//   - the banner is a slim strip along the bottom edge; the game's HUD is laid
//     out above it (UiSystem::SetReservedBottom), so it never covers the joystick
//     or a HUD button.
// While a card is up the game is paused as a phone's would be: game time stands
// still (TimeState::pauseHolds). Cards count real frame time, which in a headless run
// is the fixed frame length: a run stays the same from one time to the next.
// With closeByItself (headless runs) a card closes itself kSelfCloseDelay after
// its close button appeared, as a player would tap it; a scripted tap on the
// button before that closes it the same way.
//
// Readiness: `ready` has every advertisement ready whenever no card is up;
// `never` has none ever (and no banner); `random` loads each kind in turn with
// load times, failed loads and failed shows drawn from the game's seeded random
// numbers.
//
// Analytics go to the AnalyticsLog, one JSON line each.

#include <filesystem>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/publishing/analytics_log.h"
#include "platform/publishing/publisher.h"

namespace ww {
class Object;
namespace ui {
class Button;
class Label;
class Scrollbar;
}  // namespace ui
}  // namespace ww

namespace ww::publishing {

enum class AdsReadiness { ready, never, random };

struct OfflineSettings {
    AdsReadiness readiness = AdsReadiness::ready;
    bool closeByItself = false;
    std::filesystem::path analyticsFile;  // empty: no file
    int startUpFrames = 0;                // frames before the service is up
};

enum class AdCard { none, interstitial, rewarded };

class OfflinePublisher : public WorldSystem, public Publisher {
public:
    static constexpr float kRewardedSeconds = 5.0f;
    static constexpr float kInterstitialCloseAfter = 2.0f;
    static constexpr float kSelfCloseDelay = 1.0f;
    // The banner's share of the screen's height.
    static constexpr float kBannerShare = 0.0625f;
    static constexpr int kCardSortOrder = 1100;  // above the pause menu
    static constexpr int kBannerSortOrder = 900;

    explicit OfflinePublisher(World& world);
    ~OfflinePublisher() override;

    // Starts the service in the world (once): it is the Publisher instance from
    // then on, or after startUpFrames frames.
    static OfflinePublisher& Install(World& world, const OfflineSettings& settings);
    void Start(const OfflineSettings& settings);
    const OfflineSettings& Settings() const { return _settings; }

    // --- what is on screen (for tests and bots)
    AdCard CardOnScreen() const { return _card; }
    // The card's close button, or null (no card, or not closeable yet).
    ui::Button* CloseButton() const;
    // Real seconds the card has been up.
    float CardSeconds() const { return _cardSeconds; }
    bool BannerShown() const { return _banner.Get() != nullptr; }
    Object* BannerObject() const { return _banner.Get(); }
    Object* CardObject() const { return _cardRoot.Get(); }
    const AnalyticsLog& EventLog() const { return _log; }

    // --- Publisher
    void ShowBanner() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial() override;
    bool IsRewardedReady() const override;
    void ShowRewarded(const NamedValue& placement, const std::string& reward) override;
    bool AdOnScreen() const override { return _card != AdCard::none; }
    void LevelStart(const std::string& levelId, bool measureFps, const std::string& skin,
                    const std::string& gameType) override;
    void LevelFinished(const std::string& levelId, const NamedValue& result, const std::string& reason,
                       const std::string& enemy, const std::string& gameType) override;
    void AdOffer(const NamedValue& placement) override;
    void Unlock(const std::string& contentId, const NamedValue& condition) override;

    // --- WorldSystem
    void FrameTick(float deltaTime) override;

private:
    // One kind of advertisement as the service loads it (random readiness).
    struct Slot {
        bool loaded = false;
        double loadDoneAt = 0.0;  // real seconds; when the load in progress ends
    };

    void BeginLoad(Slot& slot);
    void AdvanceLoad(Slot& slot, const char* format);
    bool SlotReady(const Slot& slot) const;
    bool ShowFails();
    void OpenCard(AdCard card, const std::string& placement, const std::string& reward);
    void BuildCard(AdCard card, const std::string& reward);
    void AdvanceCard(float seconds);
    void CloseCard_BtnClick();
    void CloseCard();
    void RaiseFailure(AdCard card, const std::string& placement);
    void Pause();
    void Resume();
    float CloseAfter() const;
    AdInfo Info(AdCard card, const std::string& placement) const;

    World& _world;
    OfflineSettings _settings;
    bool _started = false;
    int _framesToStartUp = 0;
    AnalyticsLog _log;
    Slot _interstitial;
    Slot _rewarded;
    // A show that failed is reported in the next frame tick.
    AdCard _pendingFailure = AdCard::none;
    std::string _pendingFailurePlacement;

    AdCard _card = AdCard::none;
    std::string _cardPlacement;
    float _cardSeconds = 0.0f;
    Ref<Object> _cardRoot;
    Ref<Object> _closeButton;
    Ref<ui::Label> _countdown;
    Ref<ui::Scrollbar> _progress;
    Ref<Object> _banner;
};

inline constexpr const char* kInterstitialUnitId = "offline-interstitial";
inline constexpr const char* kRewardedUnitId = "offline-rewarded";

}  // namespace ww::publishing

template <>
struct ww::EnumNames<ww::publishing::AdsReadiness> {
    static constexpr std::pair<ww::publishing::AdsReadiness, const char*> entries[] = {
        {ww::publishing::AdsReadiness::ready, "ready"},
        {ww::publishing::AdsReadiness::never, "never"},
        {ww::publishing::AdsReadiness::random, "random"},
    };
};
