#pragma once
// Shared by the advertisement and analytics tests: a world with a store (a card
// on screen pauses the game, which saves it), our offline publishing service or
// a scripted stand-in for it, taps through the real input path, and the lines
// of the analytics file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/publishing/offline_publisher.h"
#include "platform/publishing/publisher.h"
#include "state/state_test_support.h"

namespace ww::test {

// A publishing service whose readiness and events the test drives by hand.
class ScriptedPublisher : public publishing::Publisher {
public:
    ScriptedPublisher() { SetInstance(this); }
    ~ScriptedPublisher() override { ClearInstance(this); }

    bool interstitialReady = true;
    bool rewardedReady = true;
    int bannersShown = 0;
    int interstitialsShown = 0;
    std::vector<std::string> rewardedShown;  // placements, by name
    std::vector<std::string> rewardTexts;    // what the player was told each gives
    std::vector<std::string> reports;        // analytics calls, as "event:value"

    // The service's events, as it would raise them.
    void DisplayInterstitial() {
        OnInterstitialDisplayed.Raise("test-interstitial", {"interstitial", "", 0.0});
    }
    void CloseRewarded() { OnRewardedAdClosed.Raise("test-rewarded", {"rewarded", "", 5.0}); }
    void FailRewarded() { OnRewardedFailed.Raise("test-rewarded", {"rewarded", "", 0.0}); }

    void ShowBanner() override { ++bannersShown; }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial() override { ++interstitialsShown; }
    bool IsRewardedReady() const override { return rewardedReady; }
    void ShowRewarded(const publishing::NamedValue& placement, const std::string& reward) override {
        rewardedShown.push_back(placement.name);
        rewardTexts.push_back(reward);
    }
    bool AdOnScreen() const override { return false; }
    void LevelStart(const std::string& levelId, bool, const std::string&, const std::string&) override {
        reports.push_back("level_start:" + levelId);
    }
    void LevelFinished(const std::string& levelId, const publishing::NamedValue& result, const std::string&,
                       const std::string&, const std::string&) override {
        reports.push_back("level_finished:" + levelId + ":" + result.name);
    }
    void AdOffer(const publishing::NamedValue& placement) override {
        reports.push_back("ad_offer:" + placement.name);
    }
    void Unlock(const std::string& contentId, const publishing::NamedValue& condition) override {
        reports.push_back("unlock:" + contentId + ":" + condition.name);
    }
};

class AdsTest : public StateTest {
protected:
    // Frames of a quarter second: game times add up exactly.
    static constexpr float kFrame = 0.25f;

    AdsTest();
    ~AdsTest() override;

    // Our offline service, writing analytics.jsonl in the test's folder.
    publishing::OfflinePublisher& StartOffline(publishing::OfflineSettings settings = {});
    std::filesystem::path AnalyticsFile() const { return _folder / "analytics.jsonl"; }
    // Every line of the analytics file, parsed (a line that is no JSON object fails the test).
    std::vector<nlohmann::json> AnalyticsLines() const;
    // The events of the file with this name, in order.
    std::vector<nlohmann::json> Events(const std::string& name) const;

    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }
    double Now() const { return _world.GetTime().time; }

    // A press and release at a screen point, through the input system, and one frame.
    void Tap(Vec2 position);
    // Where the card's close button is (or will be once it shows).
    Vec2 CloseButtonPoint() const;
    // Taps the close button's place every frame until the card is gone; the taps it took.
    int TapCloseUntilGone(int maxTaps = 100);

    publishing::OfflinePublisher* _publisher = nullptr;
};

}  // namespace ww::test
