/*
 * Maps a placement to its card text in one switch, where the factor texts take their numbers from
 * the header's constants and the timed ones from GlobalValues, so the wording follows those
 * values.
 */
#include "ads/reward_texts.h"

#include "state/global_values.h"

namespace {

// Reads the duration on each call rather than keeping it; a value of 45 turns "Gold cars" into
// "Gold cars for 45 s".
std::string ForBonusTime(const char* what) {
    return std::string(what) + " for " + std::to_string(GlobalValues::AdsBonusTime()) + " s";
}

// The escape is the multiplication sign, so a factor of 10 with "money" gives "×10 money".
std::string Times(int factor, const char* what) {
    return "\u00d7" + std::to_string(factor) + " " + what;
}

}  // namespace

std::string RewardText(AdRewardType placement) {
    // No default label, so a compiler's switch warning can point out an enumerator that has no
    // case.
    switch (placement) {
        case AdRewardType::multiply:
            return Times(kSuitcaseVideoFactor, "money");
        case AdRewardType::passive_income:
            return Times(kTimeAwayVideoFactor, "money for your time away");
        case AdRewardType::bonus_moneyX3:
            return ForBonusTime("Triple money");
        case AdRewardType::bonus_speedUp:
            return ForBonusTime("Run faster");
        case AdRewardType::bonus_goldCars:
            return ForBonusTime("Gold cars");
        case AdRewardType::skin:
            return "A worker, free";
        case AdRewardType::upgrade_speed:
            return "Run faster: a free upgrade";
        case AdRewardType::upgrade_moneyRadius:
            return "A bigger money magnet, free";
        case AdRewardType::upgrade_pickUpItems:
            return "Carry more: a free upgrade";
        case AdRewardType::upgrade_workersSpeed:
            return "Faster workers: a free upgrade";
        case AdRewardType::upgrade_workersPickUpMoney:
            return "Workers collect money, free";
        case AdRewardType::passive_box2:
        case AdRewardType::passive_box3:
            return "A passive box, free";
        case AdRewardType::other:
            return "A free upgrade";
        // Placements of the publisher's list that this game never offers.
        case AdRewardType::revive:
        case AdRewardType::skin_1:
        case AdRewardType::skin_2:
        case AdRewardType::skin_3:
        case AdRewardType::coins_1:
        case AdRewardType::coins_2:
        case AdRewardType::coins_3:
        case AdRewardType::bonus_level:
        case AdRewardType::upgrade_attack:
        case AdRewardType::upgrade_def:
        case AdRewardType::upgrade_hp:
        case AdRewardType::upgrade_income:
            break;
    }
    // Also catches a value matching no case; without it the function could end without returning a
    // string, which is undefined behaviour.
    return "Your reward";
}
