// The player's reactions to the floors above the player are added by the
// program's start-up: each door, pad and desk once, however often it runs.

#include "app/player_reactions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "people/player.h"

namespace {

std::vector<std::string> AddedTags() {
    std::vector<std::string> tags;
    for (const Player::Reaction& reaction : Player::AddedReactions()) {
        tags.push_back(reaction.tag);
    }
    return tags;
}

TEST(PlayerReactions, TheStartUpAddsEachRowOnceHoweverOftenItRuns) {
    const std::vector<std::string> expected{"UnlockZone", "Secretary", "Map", "BuildingEnter"};
    app::RegisterPlayerReactions();
    EXPECT_EQ(AddedTags(), expected);
    app::RegisterPlayerReactions();
    EXPECT_EQ(AddedTags(), expected) << "a second start-up replaces the rows, it does not add them again";
    for (const Player::Reaction& reaction : Player::AddedReactions()) {
        EXPECT_TRUE(reaction.enter) << reaction.tag;
    }
}

}  // namespace
