/*
 * Asks each of the four advertising components for its static type in one call.
 */
#include "ads/ads_types.h"

#include "ads/ads_bonuses.h"
#include "ads/ads_manager.h"
#include "ads/analytics.h"

void RegisterAdsTypes() {
    AdsBonusButton::StaticType();
    AdsBonuses::StaticType();
    AdsManager::StaticType();
    Analytics::StaticType();
}
