#pragma once
// The publishing service: the publisher's advertising and analytics facade. The
// game asks it for a banner, interstitials and rewarded videos (with readiness
// queries and display events), and reports its level cycle, ad offers and
// unlocks to it. Whatever serves behind it delivers its events on the game's
// main loop, inside a frame.
//
// Our own offline service (offline_publisher.h) stands behind it on every build:
// its advertisements are cards of the HUD and its analytics a file.

#include <string>

#include "platform/core/event.h"

namespace ww::publishing {

// A value of one of the game's value sets as it reaches the publisher: its name
// and its fixed number.
struct NamedValue {
    std::string name;
    int value = 0;
};

// What the publisher tells about an advertisement along with its events.
struct AdInfo {
    std::string format;     // "banner", "interstitial", "rewarded"
    std::string placement;  // the rewarded placement's name, else ""
    double watchedSeconds = 0.0;
};

class Publisher {
public:
    Publisher() = default;
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;
    virtual ~Publisher() = default;

    // The service of the launch, or null: it is there once its own start-up has
    // run, which may be some frames after the game starts.
    static Publisher* Instance();
    static void SetInstance(Publisher* publisher);
    // Clears the instance only if it is still this one.
    static void ClearInstance(const Publisher* publisher);

    // --- advertising. The events carry the ad unit's id and the advertisement's information.
    // Raised once each time an interstitial has come on screen.
    Event<const std::string&, const AdInfo&> OnInterstitialDisplayed;
    // Raised once each time the player closes a rewarded video (watched to its end).
    Event<const std::string&, const AdInfo&> OnRewardedAdClosed;
    // An advertisement that was asked for could not be shown: neither event above follows.
    Event<const std::string&, const AdInfo&> OnInterstitialFailed;
    Event<const std::string&, const AdInfo&> OnRewardedFailed;

    virtual void ShowBanner() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedReady() const = 0;
    // The placement goes to the publisher's own reporting; the reward is what the
    // player gets, in the player's words ("Triple money for 60 s"), for the card.
    virtual void ShowRewarded(const NamedValue& placement, const std::string& reward) = 0;
    // An advertisement card is on screen (the game is paused meanwhile).
    virtual bool AdOnScreen() const = 0;

    // --- analytics
    virtual void LevelStart(const std::string& levelId, bool measureFps, const std::string& skin,
                            const std::string& gameType) = 0;
    virtual void LevelFinished(const std::string& levelId, const NamedValue& result,
                               const std::string& reason, const std::string& enemy,
                               const std::string& gameType) = 0;
    virtual void AdOffer(const NamedValue& placement) = 0;
    virtual void Unlock(const std::string& contentId, const NamedValue& condition) = 0;
};

}  // namespace ww::publishing
