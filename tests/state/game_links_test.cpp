// The HUD and player links are weak: a destroyed HUD or player reads as none.

#include "state/game_links.h"

#include <gtest/gtest.h>

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "state/monies.h"
#include "state/save_manager.h"

namespace {

// The fakes are real components because GameLinks takes both the interface and the component
// behind it, and the component's lifetime decides whether the link still reads as set.
class GameLinksHud : public ww::Component, public IHud {
    WW_COMPONENT(GameLinksHud, ww::Component)
public:
    void UpdateMoney() override { ++redraws; }
    void DropItemsButtonSetActive(bool) override {}
    int redraws = 0;
};

class GameLinksPlayer : public ww::Component, public IPlayerLocator {
    WW_COMPONENT(GameLinksPlayer, ww::Component)
public:
    ww::Vec3 PlayerPosition() const override { return GetObject().Position(); }
};

WW_REGISTER_COMPONENT(GameLinksHud)
WW_REGISTER_COMPONENT(GameLinksPlayer)

TEST(GameLinks, ADestroyedHudOrPlayerReadsAsNone) {
    ww::World world;
    GameLinksHud* hud = world.CreateObject("HUD")->AddComponent<GameLinksHud>();
    GameLinksPlayer* player = world.CreateObject("Player")->AddComponent<GameLinksPlayer>();
    GameLinks::SetHud(hud, *hud);
    GameLinks::SetPlayer(player, *player);
    Monies::SetMoney(5);
    EXPECT_EQ(hud->redraws, 1);
    EXPECT_EQ(GameLinks::Player(), player);

    // The two ways of destroying are checked at different moments. DestroyImmediate must clear the
    // HUD link at once, while the player's link is read only after a frame has carried out the
    // deferred Destroy.
    world.DestroyImmediate(&hud->GetObject());
    world.Destroy(&player->GetObject());
    EXPECT_EQ(GameLinks::Hud(), nullptr);
    world.RunFrame(0.02f);
    EXPECT_EQ(GameLinks::Player(), nullptr);
    Monies::SetMoney(6);  // no HUD to redraw, and no dangling one
    EXPECT_EQ(Monies::Money(), 6);
    // The save data is static and outlives this world, so the money set here is wiped for later
    // tests.
    SaveManager::Data() = SaveData();
}

}  // namespace
