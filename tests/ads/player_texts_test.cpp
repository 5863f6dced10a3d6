// Player-facing texts speak the player's language. The rewarded card says, for
// every video the game offers, what the player gets ("Triple money for 60 s"),
// and no text on it is the placement's name that goes to the reports
// ("bonus_moneyX3"); no label of the scenes and templates is a code name either.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
    AdsManager::StartUp(_world);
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
        EXPECT_NE(std::find(texts.begin(), texts.end(), video.says), texts.end())
            << ::testing::PrintToString(texts);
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

// Every "_text" of every label in the content, with where it is.
void CollectTexts(const nlohmann::json& node, const std::string& where, std::vector<std::string>& found) {
    if (node.is_object()) {
        if (const auto text = node.find("_text"); text != node.end() && text->is_string()) {
            found.push_back(where + ": \"" + text->get<std::string>() + "\"");
            EXPECT_FALSE(LooksLikeCode(text->get<std::string>())) << where << " shows \"" << *text << "\"";
        }
        for (const auto& item : node.items()) {
            CollectTexts(item.value(), where, found);
        }
    } else if (node.is_array()) {
        for (const auto& item : node) {
            CollectTexts(item, where, found);
        }
    }
}

TEST(PlayerTexts, NoLabelOfTheScenesAndTemplatesIsACodeName) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(WRENCH_TEST_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream in(entry.path());
        const auto content = nlohmann::json::parse(in, nullptr, false, true);  // the loader takes comments
        ASSERT_FALSE(content.is_discarded()) << entry.path();
        CollectTexts(content, entry.path().filename().string(), found);
    }
    EXPECT_GT(found.size(), 50u) << "the labels were found";
}

}  // namespace
}  // namespace ww::test
