#pragma once
// What each rewarded video gives, in the player's words, as its card says it:
// "Triple money for 60 s", not the placement's name that goes to the reports.

#include <string>

#include "ads/ad_values.h"

// The suitcase's video multiplies its money by this; the time-away video the
// money earned while away by this.
inline constexpr int kSuitcaseVideoFactor = 10;
inline constexpr int kTimeAwayVideoFactor = 2;

std::string RewardText(AdRewardType placement);
