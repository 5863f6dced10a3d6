/*
 * Passes purchase news and rewarded-video requests between the game and whoever listens. Unlocks
 * and offers go out as events, while showing a video goes to the one handler set through
 * SetRewardedAds.
 */
#include "progression/purchase_reports.h"

#include <utility>

#include "platform/core/log.h"

const char* RewardPlacementName(RewardPlacement placement) {
    switch (placement) {
        case RewardPlacement::skin:
            return "skin";
        case RewardPlacement::upgrade_speed:
            return "upgrade_speed";
        case RewardPlacement::upgrade_moneyRadius:
            return "upgrade_moneyRadius";
        case RewardPlacement::upgrade_pickUpItems:
            return "upgrade_pickUpItems";
        case RewardPlacement::upgrade_workersPickUpMoney:
            return "upgrade_workersPickUpMoney";
        case RewardPlacement::upgrade_workersSpeed:
            return "upgrade_workersSpeed";
        case RewardPlacement::passive_box2:
            return "passive_box2";
        case RewardPlacement::passive_box3:
            return "passive_box3";
        case RewardPlacement::other:
            return "other";
    }
    return "other";
}

namespace PurchaseReports {
namespace {
// Built on first use, so it can be called during static initialisation, and empty until
// SetRewardedAds fills it.
RewardedAds& Ads() {
    static RewardedAds ads;
    return ads;
}
}  // namespace

ww::Event<const std::string&>& OnUnlock() {
    static ww::Event<const std::string&> event;
    return event;
}

// Logs before raising, so the unlock's line comes ahead of anything the listeners log.
void Unlock(const std::string& contentId) {
    ww::Log::Info("Unlock " + contentId + " (buy)");
    OnUnlock().Raise(contentId);
}

ww::Event<RewardPlacement>& OnAdOffer() {
    static ww::Event<RewardPlacement> event;
    return event;
}

void AdOffer(RewardPlacement placement) {
    OnAdOffer().Raise(placement);
}

void ShowRewarded(std::function<void()> granted, RewardPlacement placement) {
    // Without a handler the request ends here and granted is never called, so the player gets no
    // reward.
    if (!Ads()) {
        ww::Log::Info(std::string("No rewarded video to show for ") + RewardPlacementName(placement));
        return;
    }
    Ads()(std::move(granted), placement);
}

// Replaces the previous handler; an empty one turns videos off again.
void SetRewardedAds(RewardedAds ads) {
    Ads() = std::move(ads);
}

}  // namespace PurchaseReports
