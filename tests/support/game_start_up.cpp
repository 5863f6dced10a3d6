// Every test program starts as the game does: with the game's component types
// registered and the player's reactions added before its first scene (see
// app/start_up.h).

#include <gtest/gtest.h>

#include "app/start_up.h"

namespace {

class GameStartUp : public ::testing::Environment {
public:
    void SetUp() override { app::StartUpGame(); }
};

[[maybe_unused]] const ::testing::Environment* const kGameStartUp =
    ::testing::AddGlobalTestEnvironment(new GameStartUp);

}  // namespace
