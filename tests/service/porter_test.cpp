// The stack in a character's hands: capacity by upgrade level, the layout,
// taking by kind from the top, dropping everything, and what the HUD is told.

#include <gtest/gtest.h>

#include "service/service_test_support.h"

namespace service_test {
namespace {

using ww::Vec3;

using PorterTest = ServiceTest;

TEST_F(PorterTest, ThePlayersCapacityGrowsWithTheUpgradeABotHasNone) {
    const struct {
        int level;
        int capacity;
    } cases[] = {{0, 3}, {1, 5}, {2, 8}, {3, 12}, {4, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The same player goes through all the cases without a new Init, so the capacity has to
        // follow the saved level as it changes.
        SaveManager::Data().UpgradePlayerPickUpItemsLevel = c.level;
        // Without this the last case's items would count towards the next: three wheels left over
        // from level 0 plus five new ones make eight at level 1.
        _player->RemoveAll();
        for (int i = 0; i < c.capacity - 1; ++i) {
            _player->AddPortableObject(Item(PortableType::wheel));
        }
        EXPECT_TRUE(_player->CanPickUpItems());
        _player->AddPortableObject(Item(PortableType::wheel));
        EXPECT_EQ(_player->ItemsInHands(), c.capacity);
        EXPECT_FALSE(_player->CanPickUpItems());
    }
    // Thirty is well over the player's highest capacity of 18.
    for (int i = 0; i < 30; ++i) {
        _bot->AddPortableObject(Item(PortableType::oil));
    }
    EXPECT_TRUE(_bot->CanPickUpItems());
}

TEST_F(PorterTest, ItemsStackOnTheTakePointByTheirHeights) {
    Portable* wheel = Item(PortableType::wheel, 0.4f, Vec3(0.0f, 0.0f, 0.1f));
    Portable* oil = Item(PortableType::oil, 0.3f);
    Portable* paint = Item(PortableType::paintRed, 0.2f, Vec3(0.05f, 0.0f, 0.0f));
    for (Portable* item : {wheel, oil, paint}) {
        // Each item comes in tilted, to show that joining the stack resets its rotation.
        item->GetObject().SetLocalEulerAngles(Vec3(0.0f, 70.0f, 10.0f));
        _player->AddPortableObject(item);
    }
    EXPECT_EQ(wheel->GetObject().Parent(), _player->TakePoint());
    EXPECT_TRUE(ww::math::Approximately(wheel->GetObject().LocalPosition(), Vec3(0.0f, 0.0f, 0.1f)));
    EXPECT_TRUE(ww::math::Approximately(oil->GetObject().LocalPosition(), Vec3(0.0f, 0.4f, 0.0f)));
    // The height is the sum of the items below, 0.4 + 0.3 = 0.7, and the 0.05 is the paint's own
    // offset. An offset moves only its own item: the wheel's 0.1 along z does not reach the oil
    // above it.
    EXPECT_TRUE(ww::math::Approximately(paint->GetObject().LocalPosition(), Vec3(0.05f, 0.7f, 0.0f)));
    EXPECT_TRUE(ww::math::Approximately(paint->GetObject().LocalEulerAngles(), Vec3(0.0f)));
    EXPECT_TRUE(_player->Carrying());
}

TEST_F(PorterTest, TheUpperOfTwoOfAKindLeavesAndTheStackClosesUp) {
    Portable* lowerOil = Item(PortableType::oil, 0.3f);
    Portable* wheel = Item(PortableType::wheel, 0.4f);
    Portable* upperOil = Item(PortableType::oil, 0.3f);
    Portable* paint = Item(PortableType::paintBlue, 0.2f);
    for (Portable* item : {lowerOil, wheel, upperOil, paint}) {
        _player->AddPortableObject(item);
    }
    EXPECT_EQ(_player->TakeObject(PortableType::oil), upperOil);
    EXPECT_EQ(_player->Items(), (std::vector<Portable*>{lowerOil, wheel, paint}));
    // The paint stood at 0.3 + 0.4 + 0.3 = 1.0 and comes down by the height of the oil that left.
    EXPECT_TRUE(ww::math::Approximately(paint->GetObject().LocalPosition(), Vec3(0.0f, 0.7f, 0.0f)));
    EXPECT_FALSE(upperOil->GetObject().IsDestroyQueued()) << "the taker destroys it";

    EXPECT_EQ(_player->TakeObject(PortableType::wash), nullptr);
    EXPECT_EQ(_player->Items(), (std::vector<Portable*>{lowerOil, wheel, paint}));
}

TEST_F(PorterTest, DroppingDestroysEveryItemAndTheHudFollowsTheHands) {
    Portable* wheel = Item(PortableType::wheel);
    _player->AddPortableObject(wheel);
    _player->AddPortableObject(Item(PortableType::wheel));
    // Every call to the HUD is written down, so two items give two entries even though the button
    // was already on.
    EXPECT_EQ(_hud.dropButton, (std::vector<bool>{true, true}));
    EXPECT_FALSE(_player->Tablet()->ActiveSelf()) << "the tablet goes while the hands are full";

    _player->RemoveAll();
    // Destruction is only queued at this point, so the wheel can still be asked about it before
    // the next frame.
    EXPECT_TRUE(wheel->GetObject().IsDestroyQueued());
    EXPECT_EQ(_player->ItemsInHands(), 0);
    EXPECT_EQ(_hud.dropButton.back(), false);
    EXPECT_TRUE(_player->Tablet()->ActiveSelf());

    _hud.dropButton.clear();
    _player->RemoveAll();
    EXPECT_EQ(_hud.dropButton, (std::vector<bool>{false})) << "an empty drop only tells the HUD";

    _bot->AddPortableObject(Item(PortableType::oil));
    _bot->RemoveAll();
    // The list still holds the single entry from the player's empty drop, so neither the bot's
    // pick-up nor its drop added one.
    EXPECT_EQ(_hud.dropButton, (std::vector<bool>{false})) << "a bot's stack is not the HUD's business";
}

TEST_F(PorterTest, AnItemDestroyedElsewhereLeavesTheStack) {
    Portable* wheel = Item(PortableType::wheel, 0.4f);
    Portable* oil = Item(PortableType::oil, 0.3f);
    _player->AddPortableObject(wheel);
    _player->AddPortableObject(oil);
    // The wheel's memory is gone after this line, so the pointer must not be used again.
    _world.DestroyImmediate(&wheel->GetObject());
    _player->AddPortableObject(Item(PortableType::paintRed));
    // The next item added makes the stack drop its dead entry and lay itself out again: oil and
    // paint remain, and the oil sinks from 0.4 to 0.
    EXPECT_EQ(_player->ItemsInHands(), 2);
    EXPECT_TRUE(ww::math::Approximately(oil->GetObject().LocalPosition(), Vec3(0.0f)));
}

}  // namespace
}  // namespace service_test
