#pragma once
// Plugs the progression's purchase reports (progression/purchase_reports.h) into
// the ad scheduler and the analytics: a free purchase's rewarded request goes to
// AdsManager::ShowRewarded, every reported unlock and ad offer to Analytics.
// The placements are the same numbers on both sides.

namespace PurchaseAds {

// Once per launch, with the publishing service's start.
void Connect();
// Undoes Connect (tests).
void Disconnect();

}  // namespace PurchaseAds
