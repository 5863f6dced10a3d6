// The office's magnet upgrade widens the player's reach by a fifth of the base
// a level; bots keep the base reach.

#include <gtest/gtest.h>

#include "people/character.h"
#include "platform/core/world.h"
#include "state/save_manager.h"

namespace {

TEST(Magnet, EachLevelWidensThePlayersReachByAFifthAndBotsKeepTheirs) {
    ww::World world;
    Character* player = world.CreateObject("Player")->AddComponent<Character>();
    Character* bot = world.CreateObject("Bot")->AddComponent<Character>();
    bot->SetIdentefier(Character::Identefier::bot);
    const float expected[] = {3.5f, 4.2f, 4.9f, 5.6f, 6.3f};
    for (int level = 0; level <= 4; ++level) {
        SaveManager::Data().UpgradePlayerMagnetLevel = level;
        EXPECT_NEAR(player->MoneyRadius(), expected[level], 1e-5f) << "level " << level;
        EXPECT_FLOAT_EQ(bot->MoneyRadius(), 3.5f);
    }
    SaveManager::Data().UpgradePlayerMagnetLevel = 9;  // a damaged record
    EXPECT_NEAR(player->MoneyRadius(), 6.3f, 1e-5f);
    SaveManager::Data() = SaveData();
}

}  // namespace
