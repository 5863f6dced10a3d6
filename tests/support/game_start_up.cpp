// Every test program starts as the game does: with the player's reactions that
// the program registers before its first scene (see app/player_reactions.h).

#include <gtest/gtest.h>

#include "app/player_reactions.h"

namespace {

class GameStartUp : public ::testing::Environment {
public:
    void SetUp() override { app::RegisterPlayerReactions(); }
};

[[maybe_unused]] const ::testing::Environment* const kGameStartUp =
    ::testing::AddGlobalTestEnvironment(new GameStartUp);

}  // namespace
