#pragma once
// The value sets that travel with the game's reports to the publisher. Their
// numbers reach the publisher's reporting and never change; the names are the
// publisher's common placement list, so some of them the game never sends.

#include <utility>

#include "platform/core/fields.h"
#include "platform/publishing/publisher.h"

// Where a rewarded advertisement is offered and requested.
enum class AdRewardType {
    revive = 0,
    multiply = 1,  // the suitcase reward
    skin = 2,      // hiring a worker
    skin_1 = 3,
    skin_2 = 4,
    skin_3 = 5,
    coins_1 = 6,
    coins_2 = 7,
    coins_3 = 8,
    bonus_level = 9,
    bonus_goldCars = 10,
    bonus_moneyX3 = 11,
    bonus_speedUp = 12,
    upgrade_attack = 13,
    upgrade_def = 14,
    upgrade_speed = 15,
    upgrade_moneyRadius = 16,
    upgrade_hp = 17,
    upgrade_income = 18,
    upgrade_pickUpItems = 19,
    upgrade_workersPickUpMoney = 20,
    upgrade_workersSpeed = 21,
    passive_income = 22,  // income for the time away
    passive_box2 = 23,
    passive_box3 = 24,
    other = 25,  // a passive box's upgrade, and every fallback
};

enum class LevelFinishedResult { win = 0, lose = 1, manual_restart = 2 };

// How something was obtained.
enum class ChangeCondition { milestone = 0, buy = 1, ad_watch = 2 };

template <>
struct ww::EnumNames<AdRewardType> {
    static constexpr std::pair<AdRewardType, const char*> entries[] = {
        {AdRewardType::revive, "revive"},
        {AdRewardType::multiply, "multiply"},
        {AdRewardType::skin, "skin"},
        {AdRewardType::skin_1, "skin_1"},
        {AdRewardType::skin_2, "skin_2"},
        {AdRewardType::skin_3, "skin_3"},
        {AdRewardType::coins_1, "coins_1"},
        {AdRewardType::coins_2, "coins_2"},
        {AdRewardType::coins_3, "coins_3"},
        {AdRewardType::bonus_level, "bonus_level"},
        {AdRewardType::bonus_goldCars, "bonus_goldCars"},
        {AdRewardType::bonus_moneyX3, "bonus_moneyX3"},
        {AdRewardType::bonus_speedUp, "bonus_speedUp"},
        {AdRewardType::upgrade_attack, "upgrade_attack"},
        {AdRewardType::upgrade_def, "upgrade_def"},
        {AdRewardType::upgrade_speed, "upgrade_speed"},
        {AdRewardType::upgrade_moneyRadius, "upgrade_moneyRadius"},
        {AdRewardType::upgrade_hp, "upgrade_hp"},
        {AdRewardType::upgrade_income, "upgrade_income"},
        {AdRewardType::upgrade_pickUpItems, "upgrade_pickUpItems"},
        {AdRewardType::upgrade_workersPickUpMoney, "upgrade_workersPickUpMoney"},
        {AdRewardType::upgrade_workersSpeed, "upgrade_workersSpeed"},
        {AdRewardType::passive_income, "passive_income"},
        {AdRewardType::passive_box2, "passive_box2"},
        {AdRewardType::passive_box3, "passive_box3"},
        {AdRewardType::other, "other"},
    };
};

template <>
struct ww::EnumNames<LevelFinishedResult> {
    static constexpr std::pair<LevelFinishedResult, const char*> entries[] = {
        {LevelFinishedResult::win, "win"},
        {LevelFinishedResult::lose, "lose"},
        {LevelFinishedResult::manual_restart, "manual_restart"},
    };
};

template <>
struct ww::EnumNames<ChangeCondition> {
    static constexpr std::pair<ChangeCondition, const char*> entries[] = {
        {ChangeCondition::milestone, "milestone"},
        {ChangeCondition::buy, "buy"},
        {ChangeCondition::ad_watch, "ad_watch"},
    };
};

// A value as the publisher receives it: its name and its fixed number.
template <class E>
ww::publishing::NamedValue ToPublisher(E value) {
    return {ww::EnumName(value), static_cast<int>(value)};
}
