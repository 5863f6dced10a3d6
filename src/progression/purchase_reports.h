#pragma once
// Where progression meets the publishing side: a bought spot is reported with its
// content id, and free purchases ask for a rewarded video. The analytics object
// and the ad manager plug in here (SetRewardedAds); until one is plugged in, a
// rewarded request is logged and not granted, so nothing is given away for free.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/event.h"

// The rewarded placements progression asks for, by the numbers the publishing
// service knows them under.
enum class RewardPlacement {
    skin = 2,
    upgrade_speed = 15,
    upgrade_moneyRadius = 16,
    upgrade_pickUpItems = 19,
    upgrade_workersPickUpMoney = 20,
    upgrade_workersSpeed = 21,
    passive_box2 = 23,
    passive_box3 = 24,
    other = 25,
};

const char* RewardPlacementName(RewardPlacement placement);

namespace PurchaseReports {

// A purchase spot was bought (or given by a video): content id, condition "buy".
void Unlock(const std::string& contentId);
// Raised with the content id of every reported unlock.
ww::Event<const std::string&>& OnUnlock();

// An ad offer of this placement was just put on screen.
void AdOffer(RewardPlacement placement);
ww::Event<RewardPlacement>& OnAdOffer();

// Asks for a rewarded video of this placement; granted runs once when the reward is given.
void ShowRewarded(std::function<void()> granted, RewardPlacement placement);

// The ad manager's request, once there is one (tests plug in their own).
using RewardedAds = std::function<void(std::function<void()> granted, RewardPlacement placement)>;
void SetRewardedAds(RewardedAds ads);

}  // namespace PurchaseReports
