// The player's movement from the joystick: full speed from any drag, the speed
// upgrades and bonus, the turning blend, stopping, resetting, locking, keeping to
// the floor, and the money magnet.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "payments/money.h"
#include "people/people_test_support.h"
#include "platform/physics/collider.h"
#include "state/monies.h"

namespace people_test {
namespace {

using ww::Vec2;
using ww::Vec3;

// Screen offsets from the press point become ground directions: right is +X and up is +Z. One
// frame is a step of 0.02 s, which the distances and blend values below rely on.
class PlayerControllerTest : public PeopleTest {
protected:
    // A finger down at the centre, then dragged by offset; the drag stays held.
    void DragBy(Vec2 offset) {
        Press(kCentre);
        // The press gets a frame of its own, so just one movement step has run when DragBy
        // returns.
        Frames(1);
        MoveTo(kCentre + offset);
        Frames(1);
    }
};

TEST_F(PlayerControllerTest, TheCharacterSetsThePlayerUp) {
    EXPECT_EQ(PlayerController::Instance(), _controller);
    EXPECT_EQ(_character->Porter(), _porter);
    EXPECT_EQ(_porter->Identefier(), Character::Identefier::player);
    // The centre of the body is 1 m above the feet, and the player starts at the origin.
    EXPECT_TRUE(ww::math::Approximately(_controller->CenterOfBody(), Vec3(0.0f, 1.0f, 0.0f)));
}

TEST_F(PlayerControllerTest, AOnePixelDragGivesFullSpeed) {
    DragBy(Vec2(1.0f, 0.0f));
    // The drag's length doesn't scale the speed: one pixel gives the same 6 units a second as a
    // long drag.
    EXPECT_FLOAT_EQ(_controller->CurrentSpeed(), 6.0f);
    EXPECT_TRUE(ww::math::Approximately(_controller->MoveDirection(), Vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_GT(_player->Position().x, 0.0f);
    EXPECT_FLOAT_EQ(_player->Position().z, 0.0f) << "screen right is world +X";
}

TEST_F(PlayerControllerTest, SpeedFollowsTheUpgradeAndTheBonus) {
    // Each level adds 15% of the base 6, and the bonus multiplies the result by 1.5. Level 4 gives
    // 6 × 1.6 = 9.6, and with the bonus 14.4.
    const struct {
        int level;
        bool bonus;
        float speed;
    } cases[] = {{0, false, 6.0f}, {1, false, 6.9f}, {4, false, 9.6f}, {0, true, 9.0f}, {4, true, 14.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " bonus " << c.bonus);
        SaveManager::Data().UpgradePlayerSpeedLevel = c.level;
        GlobalValues::SetMoveSpeedBonus(c.bonus);
        DragBy(Vec2(0.0f, 40.0f));
        EXPECT_NEAR(_controller->CurrentSpeed(), c.speed, 1e-4f);
        // SpeedValue is the speed as a ratio to 4.5, so 6 reads as about 1.33 and 14.4 as 3.2.
        EXPECT_NEAR(_controller->SpeedValue(), c.speed / 4.5f, 1e-4f);
        // The finger must come up here, because the next case starts with a new press.
        Lift(kCentre);
        Frames(1);
    }
}

// From rest the direction grows as 1 - 0.84^n after n steps of 0.02 s.
TEST_F(PlayerControllerTest, StartingAcceleratesThroughTheBlend) {
    Press(kCentre);
    Frames(1);
    MoveTo(kCentre + Vec2(0.0f, 50.0f));
    Frames(5);
    // Each step closes 16% of the remaining gap: 0.16, then 0.294, and about 0.582 after five.
    EXPECT_NEAR(glm::length(_controller->CurrentDirection()), 1.0f - std::pow(0.84f, 5.0f), 1e-4f);
    EXPECT_GT(_player->Forward().z, 0.99f) << "faces the way it goes";
}

TEST_F(PlayerControllerTest, StoppingKeepsTheDirectionSoTheSameWayResumesAtFullSpeed) {
    DragBy(Vec2(100.0f, 0.0f));
    // After 100 steps the blend is practically complete, so the direction kept through the stop
    // has length 1.
    Seconds(2.0f);
    Lift(kCentre + Vec2(100.0f, 0.0f));
    Frames(1);
    EXPECT_EQ(_controller->CurrentSpeed(), 0.0f);
    const float stoppedAt = _player->Position().x;
    Frames(10);
    EXPECT_EQ(_player->Position().x, stoppedAt) << "standing";

    DragBy(Vec2(100.0f, 0.0f));
    // Only one step has run since the drag, hence 6 × 0.02 = 0.12. A blend restarted from zero
    // would give just 0.16 of that, about 0.019.
    const float firstStep = _player->Position().x - stoppedAt;
    EXPECT_NEAR(firstStep, 6.0f * 0.02f, 1e-3f) << "full speed at once";

    // The other way round: the direction shrinks through nearly zero before it grows again.
    MoveTo(kCentre - Vec2(100.0f, 0.0f));
    float shortest = 1.0f;
    // The length has to be sampled every frame. Along X the blend goes from 1 towards -1 as 2 ×
    // 0.84^n - 1: about 0.19 after three steps, -0.004 after four and -0.16 after five, so a
    // single frame falls below 0.1.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        shortest = std::min(shortest, glm::length(_controller->CurrentDirection()));
    }
    EXPECT_LT(shortest, 0.1f);
    EXPECT_LT(_controller->CurrentDirection().x, -0.9f);
}

TEST_F(PlayerControllerTest, ResettingTheJoystickDuringADrag) {
    int stops = 0;
    const ww::Subscription counting = _joystick->OnStopMove.Subscribe([&stops] { ++stops; });
    DragBy(Vec2(80.0f, 0.0f));
    Frames(5);
    _joystick->ResetJoystick();
    // The stop is raised inside ResetJoystick itself, before another frame runs.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(_controller->CurrentSpeed(), 0.0f);
    Frames(1);
    const Vec3 stoppedAt = _player->Position();

    // The reset lets go of the finger, so its later moves count for nothing until a new press.
    MoveTo(kCentre + Vec2(120.0f, 30.0f));
    Frames(10);
    EXPECT_EQ(_player->Position(), stoppedAt) << "the finger still down moves nothing";
    Lift(kCentre + Vec2(120.0f, 30.0f));
    Frames(1);
    EXPECT_EQ(stops, 1) << "lifting it raises no second stop";

    DragBy(Vec2(0.0f, -60.0f));
    Frames(3);
    EXPECT_LT(_player->Position().z, stoppedAt.z) << "a new drag moves again";
}

TEST_F(PlayerControllerTest, LockingStopsAtOnceAndADragMovesFromTheFirstEventAfterUnlocking) {
    DragBy(Vec2(80.0f, 0.0f));
    _controller->SetLockMove(true);
    EXPECT_EQ(_controller->CurrentSpeed(), 0.0f);
    // Locking clears speed and direction within the call, with no frame in between.
    EXPECT_EQ(_controller->MoveDirection(), Vec3(0.0f));
    Lift(kCentre + Vec2(80.0f, 0.0f));
    Frames(1);
    const Vec3 lockedAt = _player->Position();

    // A drag that begins while locked...
    DragBy(Vec2(0.0f, 80.0f));
    Frames(10);
    EXPECT_EQ(_player->Position(), lockedAt);
    // ...and goes on after unlocking moves from its next event, not before.
    _controller->SetLockMove(false);
    // The finger is still held but sends no event, so these frames must leave him in place.
    Frames(5);
    EXPECT_EQ(_player->Position(), lockedAt) << "unlocking starts nothing by itself";
    MoveTo(kCentre + Vec2(0.0f, 90.0f));
    Frames(2);
    EXPECT_GT(_player->Position().z, lockedAt.z);
}

TEST_F(PlayerControllerTest, SteeringKeysGoThroughTheJoystick) {
    _input.Inject(ww::input::KeyDown{ww::input::Key::w});
    // This is 0.4 s, or 2.4 units at full speed. The limit of 0.5 leaves room for the blend at the
    // start.
    Frames(20);
    EXPECT_GT(_player->Position().z, 0.5f);
    EXPECT_NEAR(_player->Position().x, 0.0f, 1e-4f);
    _input.Inject(ww::input::KeyUp{ww::input::Key::w});
    Frames(1);
    EXPECT_EQ(_controller->CurrentSpeed(), 0.0f);
}

TEST_F(PlayerControllerTest, ThePlayerIsPutBackOnTheFloorFromATenthOfAMetre) {
    // The limit itself counts: 0.1 is brought down to 0 while 0.05 is left alone. A player below
    // the floor is raised to it, and X and Z stay as they were.
    const struct {
        float height;
        float after;
    } cases[] = {{0.05f, 0.05f}, {0.1f, 0.0f}, {0.6f, 0.0f}, {-0.2f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        _player->SetPosition(Vec3(2.0f, c.height, 3.0f));
        Frames(1);
        EXPECT_FLOAT_EQ(_player->Position().y, c.after);
        EXPECT_FLOAT_EQ(_player->Position().x, 2.0f);
        EXPECT_FLOAT_EQ(_player->Position().z, 3.0f);
    }
}

// ------------------------------------------------------------------ the money magnet

class MagnetTest : public PlayerControllerTest {
protected:
    Money* PlaceBundle(const Vec3& at) {
        ww::Object* object = _world.CreateObject("Money");
        object->SetLayer(7);
        object->SetPosition(at);
        object->AddComponent<ww::SphereCollider>()->SetRadius(0.2f);
        return object->AddComponent<Money>();
    }
};

TEST_F(MagnetTest, ThreeBundlesAFrameTheRestTheNext) {
    std::vector<Money*> bundles;
    // All four lie within the base reach of 3.5 m, so only the limit of three a frame can hold one
    // back. The test doesn't fix which one waits.
    for (const Vec3& at : {Vec3(1, 0, 0), Vec3(-2, 0, 0), Vec3(0, 0, 3), Vec3(0, 0, -3.2f)}) {
        bundles.push_back(PlaceBundle(at));
    }
    Money* far = PlaceBundle(Vec3(4.0f, 0.0f, 0.0f));
    Frames(1);
    int flying = 0;
    for (Money* money : bundles) {
        flying += money->IsFlying() ? 1 : 0;
    }
    EXPECT_EQ(flying, 3);
    Frames(1);
    for (Money* money : bundles) {
        // A bundle that has already arrived is inactive and no longer flying, so either state
        // proves it was picked up.
        EXPECT_TRUE(money->IsFlying() || !money->GetObject().ActiveSelf());
    }
    Seconds(0.5f);
    EXPECT_EQ(Monies::Money(), 4);
    EXPECT_FALSE(far->IsFlying()) << "4 m is out of reach";
    EXPECT_TRUE(far->GetObject().ActiveSelf());
}

TEST_F(MagnetTest, ABundleFollowsThePlayerAndPaysTripleDuringTheBonus) {
    Money* money = PlaceBundle(Vec3(2.0f, 0.0f, 0.0f));
    GlobalValues::SetTripleMoneyBonus(true);
    Frames(1);
    ASSERT_TRUE(money->IsFlying());
    // Moving him in mid-flight shows that the bundle aims at where he is now, not where he was
    // when it took off.
    _player->SetPosition(Vec3(0.0f, 0.0f, 1.0f));
    Seconds(0.3f);
    EXPECT_NEAR(money->GetObject().Position().z, 1.0f, 1e-3f) << "it ends at the player's chest";
    EXPECT_NEAR(money->GetObject().Position().y, 1.0f, 1e-3f);
    Frames(2);
    // One bundle is worth 1, as in the test above, and the bonus makes it 3.
    EXPECT_EQ(Monies::Money(), 3);
}

TEST_F(MagnetTest, BotsCollectOnlyAfterTheOfficeSoldThemTheUpgrade) {
    ww::Object* bot = _world.CreateObject("Bot");
    bot->SetPosition(Vec3(20.0f, 0.0f, 0.0f));
    bot->AddComponent<Character>()->SetIdentefier(Character::Identefier::bot);
    // The bundle is 1 m from the bot but 21 m from the player, so only the bot can take it.
    Money* money = PlaceBundle(Vec3(21.0f, 0.0f, 0.0f));
    Frames(3);
    EXPECT_FALSE(money->IsFlying());
    // The upgrade is switched on with the bot already in place, and it must work from the next
    // frame.
    SaveManager::Data().UpgradeWorkersPickUpMoney = true;
    Frames(1);
    EXPECT_TRUE(money->IsFlying());
    Seconds(0.5f);
    EXPECT_EQ(Monies::Money(), 1) << "bots fill the one wallet";
}

}  // namespace
}  // namespace people_test
