// The rewarded card speaks the player's language: for every video the game
// offers it says what the player gets ("Triple money for 60 s"), and no text on
// it is the placement's name that goes to the reports ("bonus_moneyX3").

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/ads_test_support.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

namespace ww::test {
namespace {

class RewardCardTest : public AdsTest {
protected:
    std::vector<std::string> CardTexts() const {
        std::vector<std::string> texts;
        if (const Object* card = _publisher->CardObject()) {
            for (const ui::Label* label : card->GetComponentsInChildren<ui::Label>()) {
                texts.push_back(label->Text());
            }
        }
        return texts;
    }
};

// A word a player would not write: snake_case or a capital inside a lower-case word.
bool LooksLikeCode(const std::string& text) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        const auto before = static_cast<unsigned char>(text[i - 1]);
        const auto here = static_cast<unsigned char>(text[i]);
        if (here == '_' || (std::islower(before) && std::isupper(here))) {
            return true;
        }
    }
    return false;
}

TEST_F(RewardCardTest, EveryVideoTheGameOffersSaysWhatThePlayerGets) {
    StartOffline();
    AdsManager::StartUp();
    RunFrames(1, kFrame);
    const struct {
        AdRewardType placement;
        const char* says;
    } videos[] = {
        {AdRewardType::bonus_moneyX3, "Triple money for 60 s"},
        {AdRewardType::bonus_speedUp, "Run faster for 60 s"},
        {AdRewardType::bonus_goldCars, "Gold cars for 60 s"},
        {AdRewardType::multiply, "\u00d710 money"},
        {AdRewardType::passive_income, "\u00d72 money for your time away"},
        {AdRewardType::skin, "A worker, free"},
        {AdRewardType::upgrade_speed, "Run faster: a free upgrade"},
        {AdRewardType::upgrade_moneyRadius, "A bigger money magnet, free"},
        {AdRewardType::upgrade_pickUpItems, "Carry more: a free upgrade"},
        {AdRewardType::upgrade_workersSpeed, "Faster workers: a free upgrade"},
        {AdRewardType::upgrade_workersPickUpMoney, "Workers collect money, free"},
        {AdRewardType::passive_box2, "A passive box, free"},
        {AdRewardType::passive_box3, "A passive box, free"},
        {AdRewardType::other, "A free upgrade"},
    };
    for (const auto& video : videos) {
        const std::string name = EnumName(video.placement);
        SCOPED_TRACE(name);
        AdsManager::ShowRewarded([] {}, video.placement);
        ASSERT_NE(_publisher->CardObject(), nullptr);
        const std::vector<std::string> texts = CardTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), video.says), texts.end()) << ::testing::PrintToString(texts);
        for (const std::string& text : texts) {
            EXPECT_EQ(text.find(name), std::string::npos) << "the card shows \"" << text << "\"";
            EXPECT_FALSE(LooksLikeCode(text)) << "the card shows \"" << text << "\"";
        }
        TapCloseUntilGone();
        RunFrames(1, kFrame);
    }
    // The placements still reach the reports by name.
    EXPECT_EQ(Events("rewarded_show").front()["placement"]["name"], "bonus_moneyX3");
}

}  // namespace
}  // namespace ww::test
