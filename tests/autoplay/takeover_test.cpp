// In the window a person can take the controls from the autoplayer at any
// moment: the bot's thumb comes off the joystick at their first touch, the
// mechanic follows their finger, and the bot waits until they have been idle.

#include <gtest/gtest.h>

#include "autoplay/autoplayer.h"
#include "autoplay/bot_finger.h"
#include "payments/money.h"
#include "people/people_test_support.h"
#include "platform/ui/ui_system.h"

namespace {

class AutoplayTakeover : public people_test::PeopleTest {
protected:
    AutoplayTakeover() {
        // Something worth walking to: a suitcase lying east of the mechanic.
        _world.CreateObject("Suitcase")->AddComponent<Suitcase>();
        _world.FindByName("Suitcase")->SetPosition(ww::Vec3(30.0f, 0.0f, 0.0f));
        autoplay::Autoplayer& bot = _world.System<autoplay::Autoplayer>();
        bot.Start(1);
        bot.AllowTakeover(3.0);
    }
    bool BotThumbDown() {
        return _world.System<ww::ui::UiSystem>().IsPointerDown(autoplay::BotFinger::kSteeringPointer);
    }
};

TEST_F(AutoplayTakeover, APlayersTouchTakesTheJoystickAndTheBotWaitsUntilTheyAreIdle) {
    Seconds(1.0f);
    ASSERT_TRUE(BotThumbDown()) << "the bot steers towards the suitcase";
    const ww::Vec3 before = _player->Position();
    EXPECT_GT(before.x, 1.0f) << "east, where the suitcase is";

    // The player's finger drags north: from their first touch the mechanic is theirs.
    Press(kCentre);
    MoveTo(kCentre + ww::Vec2(0.0f, 100.0f));
    Frames(2);
    EXPECT_FALSE(BotThumbDown());
    EXPECT_TRUE(_world.System<autoplay::Autoplayer>().PlayerHasControl());
    Seconds(1.0f);
    EXPECT_GT(_player->Position().z, before.z + 2.0f) << "north, as the finger says";
    EXPECT_LT(_player->Position().x, before.x + 1.5f);

    // Lifted: the mechanic stands, and the bot keeps off for the idle seconds.
    Lift(kCentre + ww::Vec2(0.0f, 100.0f));
    Seconds(2.5f);
    EXPECT_FALSE(BotThumbDown());
    Seconds(1.0f);
    EXPECT_TRUE(BotThumbDown()) << "idle for 3 s: the bot plays on";
    EXPECT_FALSE(_world.System<autoplay::Autoplayer>().PlayerHasControl());
}

TEST_F(AutoplayTakeover, ASteeringKeyTakesOverToo) {
    Seconds(0.5f);
    ASSERT_TRUE(BotThumbDown());
    _input.Inject(ww::input::KeyDown{ww::input::Key::w});
    Frames(2);
    EXPECT_FALSE(BotThumbDown());
    _input.Inject(ww::input::KeyUp{ww::input::Key::w});
    Seconds(2.0f);
    EXPECT_FALSE(BotThumbDown()) << "still within the idle seconds";
}

}  // namespace

namespace {

// In the window the mouse often rests over the game: moving it is no touch. A
// click and drag on the joystick is, as a finger's.
TEST_F(AutoplayTakeover, AHoveringMouseLeavesTheBotPlayingAMouseDragTakesOver) {
    Seconds(0.5f);
    ASSERT_TRUE(BotThumbDown());
    _input.Inject(ww::input::PointerMove{0, kCentre + ww::Vec2(80.0f, 40.0f)});
    Seconds(0.5f);
    EXPECT_TRUE(BotThumbDown()) << "a hovering mouse";
    EXPECT_FALSE(_world.System<autoplay::Autoplayer>().PlayerHasControl());

    const ww::Vec2 north = kCentre + ww::Vec2(0.0f, 100.0f);
    _input.Inject(ww::input::PointerDown{0, kCentre});
    _input.Inject(ww::input::PointerMove{0, north});
    Frames(2);
    EXPECT_FALSE(BotThumbDown());
    const float z = _player->Position().z;
    Seconds(1.0f);
    EXPECT_GT(_player->Position().z, z + 2.0f) << "north, as the mouse drags";
    _input.Inject(ww::input::PointerUp{0, north});
    Seconds(2.5f);
    EXPECT_FALSE(BotThumbDown()) << "still within the idle seconds";
    Seconds(1.0f);
    EXPECT_TRUE(BotThumbDown()) << "idle for 3 s: the bot plays on";
}

}  // namespace
