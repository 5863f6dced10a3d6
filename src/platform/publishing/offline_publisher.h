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
// Frequency caps, as a real advertising service keeps them: with caps on (the
// game's default; `ready` given on the command line turns them off) no
// interstitial is ready in the player's first InterstitialCaps::quietSeconds of
// play time, nor within gapSeconds of the last one shown. Play time is game time
// (it stands still in the pause menu and under a card), counted across launches:
// the service starts from the PlayRecord it is given and hands it back to
// keepPlayRecord once a minute of play, after each interstitial and when the
// window is left. Rewarded videos have no caps: the player asks for them.
// The game asks whether an interstitial is ready only when it means to show
// one; each ask is written to the analytics as "ad_request", with the reason when
// none was ready, so that the game's schedule shows beside the service's answers.
//
// Analytics go to the AnalyticsLog, one JSON line each.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/event.h"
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

// Seconds of play time.
struct InterstitialCaps {
    bool on = true;
    double quietSeconds = 600.0;  // none before this much play time
    double gapSeconds = 180.0;    // none within this long after the last one
};

// What the caps count, kept by the game between launches.
struct PlayRecord {
    double playSeconds = 0.0;
    double lastInterstitialAt = -1.0;  // play seconds when the last interstitial came; negative: none
    bool operator==(const PlayRecord&) const = default;
};

struct OfflineSettings {
    AdsReadiness readiness = AdsReadiness::ready;
    InterstitialCaps caps;
    PlayRecord played;  // before this launch
    std::function<void(const PlayRecord&)> keepPlayRecord;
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
    // The play record as it stands now.
    PlayRecord Played() const;
    // Hands the play record to the game to keep (it does at quit).
    void KeepPlayRecord();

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

    // Why no interstitial could be shown now, or null when one can.
    const char* InterstitialRefusal() const;
    double PlaySeconds() const;
    void KeepEachMinute();
    void BeginLoad(Slot& slot);
    void AdvanceLoad(Slot& slot, const char* format);
    bool SlotReady(const Slot& slot) const;
    bool ShowFails();
    void OpenCard(AdCard card, const std::string& placement, const std::string& reward);
    void BuildCard(AdCard card, const std::string& reward);
    // The card shrinks to keep its margins on a small or upright screen (each frame: the screen may turn).
    void FitCard();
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
    // Written to from the readiness query too: the game's asks are events.
    mutable AnalyticsLog _log;
    PlayRecord _played;         // playSeconds: as it was at the start
    double _timeAtStart = 0.0;  // the game time then
    long long _keptMinutes = 0;
    PlayRecord _kept;  // as last handed back
    Slot _interstitial;
    Slot _rewarded;
    // A show that failed is reported in the next frame tick.
    AdCard _pendingFailure = AdCard::none;
    std::string _pendingFailurePlacement;

    AdCard _card = AdCard::none;
    std::string _cardPlacement;
    float _cardSeconds = 0.0f;
    Ref<Object> _cardRoot;
    Ref<Object> _cardBody;
    Ref<Object> _closeButton;
    Ref<ui::Label> _countdown;
    Ref<ui::Scrollbar> _progress;
    Ref<Object> _banner;
    Subscription _onPause;
    Subscription _onQuit;
    Subscription _closeClick;  // the card's close button, while it is up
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
