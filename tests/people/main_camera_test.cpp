// The follow camera: following, gliding to another target and back, and the trip
// to show a newly bought zone, during which the player cannot move.

#include <gtest/gtest.h>

#include <vector>

#include "people/main_camera.h"
#include "people/people_test_support.h"
#include "platform/render/camera.h"

namespace people_test {
namespace {

using ww::Vec2;
using ww::Vec3;

const Vec3 kOffset(0.0f, 14.0f, -12.0f);

class MainCameraTest : public PeopleTest {
protected:
    MainCameraTest() {
        _world.BeginBuild();
        ww::Object* object = _world.CreateObject("MainCamera");
        _view = object->AddComponent<ww::Camera>();
        _camera = object->AddComponent<MainCamera>();
        _camera->SetCharacter(_player);
        _camera->SetOffset(kOffset);
        _camera->SetLerp(5.0f);
        _world.FinishBuild();
        Frames(1);
    }
    Vec3 Position() const { return _camera->GetObject().Position(); }
    // Holds a drag to the right and tells whether the player moved during the frame.
    bool PlayerMoves() {
        const float before = _player->Position().x;
        MoveTo(kCentre + Vec2(50.0f + static_cast<float>(++_nudge % 2), 0.0f));
        Frames(1);
        return _player->Position().x != before;
    }

    ww::Camera* _view = nullptr;
    MainCamera* _camera = nullptr;
    int _nudge = 0;
};

TEST_F(MainCameraTest, StartsAtTheOffsetAndFollowsSmoothly) {
    EXPECT_EQ(MainCamera::Instance(), _camera);
    EXPECT_TRUE(ww::math::Approximately(Position(), kOffset));
    _player->SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    Frames(1);
    // k = 5 × 0.02: a tenth of the way each step.
    EXPECT_NEAR(Position().x, 1.0f, 1e-4f);
    Seconds(3.0f);
    EXPECT_NEAR(Position().x, 10.0f, 1e-2f);
}

TEST_F(MainCameraTest, AGlideChangesTheFieldOfViewAndTheWayBackRestoresIt) {
    ww::Object* car = _world.CreateObject("Car");
    car->SetPosition(Vec3(-20.0f, 0.0f, 5.0f));
    _camera->ChangeTarget(car, 1.0f, true, 50.0f);
    Seconds(0.5f);
    EXPECT_TRUE(_camera->Paused());
    EXPECT_NEAR(_view->FieldOfView(), 55.0f, 0.3f);
    // The car moves on while the camera glides: it ends where the car is.
    car->SetPosition(Vec3(-25.0f, 0.0f, 5.0f));
    Seconds(0.6f);
    EXPECT_FALSE(_camera->Paused());
    EXPECT_FLOAT_EQ(_view->FieldOfView(), 50.0f);
    EXPECT_TRUE(ww::math::Approximately(Position(), Vec3(-25.0f, 0.0f, 5.0f) + kOffset));

    _camera->ChangeTargetToPlayer(1.0f);
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(_view->FieldOfView(), 60.0f);
    EXPECT_TRUE(ww::math::Approximately(Position(), kOffset));
}

TEST_F(MainCameraTest, AZoneTwentyMetresAwayLocksThePlayerForThreeAndAHalfSeconds) {
    Press(kCentre);
    Frames(1);
    ASSERT_TRUE(PlayerMoves());
    const Vec3 start = Position();
    _camera->LookUnlockZone(Vec3(start.x + 20.0f, 0.0f, 30.0f));
    std::vector<Vec3> path;  // the camera after each frame
    int lockedFrames = 0;
    while (lockedFrames < 400) {
        const bool moved = PlayerMoves();
        path.push_back(Position());
        if (!_controller->LockMove()) {
            break;
        }
        EXPECT_FALSE(moved) << "frame " << lockedFrames;
        ++lockedFrames;
    }
    // 2 s there at 10 units a second (X only), half a second there, 1 s back.
    EXPECT_NEAR(path[49].x - start.x, 10.0f, 0.25f);
    EXPECT_FLOAT_EQ(path[49].y, start.y);
    EXPECT_FLOAT_EQ(path[49].z, start.z);
    EXPECT_NEAR(path[110].x - start.x, 20.0f, 1e-3f);
    EXPECT_NEAR(path[150].x - start.x, 10.0f, 0.8f);
    EXPECT_NEAR(path[lockedFrames].x, start.x, 1e-3f);
    EXPECT_GE(lockedFrames * 0.02f, 3.5f);
    EXPECT_LE(lockedFrames * 0.02f, 3.6f);
    EXPECT_TRUE(PlayerMoves()) << "free again at once";
}

TEST_F(MainCameraTest, AZoneStraightAheadLocksOnlyForTheWait) {
    Press(kCentre);
    Frames(1);
    _camera->LookUnlockZone(Vec3(_camera->GetObject().Position().x, 0.0f, 40.0f));
    int lockedFrames = 0;
    while (_controller->LockMove() && lockedFrames < 200) {
        Frames(1);
        ++lockedFrames;
    }
    EXPECT_GE(lockedFrames, 25);
    EXPECT_LE(lockedFrames, 31) << "0.5 s and each move within two steps";
}

}  // namespace
}  // namespace people_test
