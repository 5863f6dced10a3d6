/*
 * Passes each purchase report on in a fixed order: analytics where there is a call for it, then
 * the listeners, then the save. Events and the test replacement live in function-local statics,
 * built on first use, so even code running during static initialisation can subscribe. Rewarded
 * requests go to the replacement if one is set, otherwise to the ad manager.
 */
#include "ads/purchase_reports.h"

#include <utility>

#include "ads/ads_manager.h"
#include "ads/analytics.h"
#include "state/save_manager.h"

namespace PurchaseReports {
namespace {
RewardedAds& StandIn() {
    static RewardedAds ads;
    return ads;
}
}  // namespace

ww::Event<const std::string&>& OnUnlock() {
    static ww::Event<const std::string&> event;
    return event;
}

ww::Event<const std::string&, int>& OnSpotBought() {
    static ww::Event<const std::string&, int> event;
    return event;
}

void Unlock(const std::string& contentId, int price) {
    Analytics::Unlock(contentId, ChangeCondition::buy);
    OnUnlock().Raise(contentId);
    OnSpotBought().Raise(contentId, price);
    SaveManager::SaveAfterPurchase();
}

ww::Event<const std::string&, int>& OnBought() {
    static ww::Event<const std::string&, int> event;
    return event;
}

void Bought(const std::string& what, int price) {
    OnBought().Raise(what, price);
    SaveManager::SaveAfterPurchase();
}

ww::Event<AdRewardType>& OnAdOffer() {
    static ww::Event<AdRewardType> event;
    return event;
}

void AdOffer(AdRewardType placement) {
    Analytics::AdOffer(placement);
    OnAdOffer().Raise(placement);
}

void ShowRewarded(std::function<void()> granted, AdRewardType placement) {
    // An empty std::function tests false; the return keeps one request from reaching both.
    if (StandIn()) {
        StandIn()(std::move(granted), placement);
        return;
    }
    AdsManager::ShowRewarded(std::move(granted), placement);
}

void SetRewardedAds(RewardedAds ads) {
    StandIn() = std::move(ads);
}

}  // namespace PurchaseReports
