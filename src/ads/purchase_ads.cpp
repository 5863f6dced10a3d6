/*
 * Hooks PurchaseReports up to AdsManager and Analytics through one handler and two event
 * subscriptions, all keeping no state of their own.
 */
#include "ads/purchase_ads.h"

#include <utility>

#include "ads/ads_manager.h"
#include "ads/analytics.h"
#include "progression/purchase_reports.h"

namespace PurchaseAds {
namespace {

AdRewardType ToAdRewardType(RewardPlacement placement) {
    // The number passes through unchecked, so renumbering one enum without the other still
    // compiles but yields the wrong type.
    return static_cast<AdRewardType>(static_cast<int>(placement));
}

// The reports are static events: subscribed once, under this owner.
const int kOwner = 0;

}  // namespace

void Connect() {
    PurchaseReports::SetRewardedAds([](std::function<void()> granted, RewardPlacement placement) {
        AdsManager::ShowRewarded(std::move(granted), ToAdRewardType(placement));
    });
    // Clearing this owner's subscriptions first keeps a repeated Connect from reporting an unlock
    // twice. The key is kOwner's address; its value plays no part.
    PurchaseReports::OnUnlock().UnsubscribeAll(&kOwner);
    PurchaseReports::OnUnlock().Subscribe(&kOwner, [](const std::string& contentId) {
        Analytics::Unlock(contentId, ChangeCondition::buy);
    });
    PurchaseReports::OnAdOffer().UnsubscribeAll(&kOwner);
    PurchaseReports::OnAdOffer().Subscribe(&kOwner, [](RewardPlacement placement) {
        Analytics::AdOffer(ToAdRewardType(placement));
    });
}

void Disconnect() {
    PurchaseReports::SetRewardedAds(nullptr);
    PurchaseReports::OnUnlock().UnsubscribeAll(&kOwner);
    PurchaseReports::OnAdOffer().UnsubscribeAll(&kOwner);
}

}  // namespace PurchaseAds
