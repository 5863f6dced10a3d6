#pragma once
// Where purchases meet the publishing side (progression and the passive boxes
// report here): a bought spot is reported to the analytics with its content id
// and the condition "buy", an office row reports its video offer, and free
// purchases ask the ad manager for a rewarded video.
// The same notices are raised here for the game's own listeners (and tests), and
// a test can stand in for the ad manager.

#include <functional>
#include <string>

#include "ads/ad_values.h"
#include "platform/core/event.h"

namespace PurchaseReports {

// Each of the two purchase notices below ends with a save of the record, so that a
// purchase is kept even if the game is killed right after it.

// A purchase spot was bought (or given by a video) for its price (0 by video).
void Unlock(const std::string& contentId, int price);
ww::Event<const std::string&>& OnUnlock();
// The same purchase with its price, for those who count money.
ww::Event<const std::string&, int>& OnSpotBought();

// Something was bought outside the purchase spots (the office, a passive box's
// upgrade): a name of ours, not an analytics content id, and the price paid (0 by video).
void Bought(const std::string& what, int price);
ww::Event<const std::string&, int>& OnBought();

// A video offer of this placement was just put on screen.
void AdOffer(AdRewardType placement);
ww::Event<AdRewardType>& OnAdOffer();

// Asks for a rewarded video of this placement; granted runs once when the reward is given.
void ShowRewarded(std::function<void()> granted, AdRewardType placement);

// Replaces the ad manager's request (tests); an empty one puts the ad manager back.
using RewardedAds = std::function<void(std::function<void()> granted, AdRewardType placement)>;
void SetRewardedAds(RewardedAds ads);

}  // namespace PurchaseReports
