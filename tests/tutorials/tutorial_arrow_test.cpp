// The tutorials' pointer: where the screen-edge arrow sits and which way it turns
// for goals beyond each border, the arrow's life with its scene, and the drag
// hint of a fresh game.

#include <cmath>

#include "people/joystick.h"
#include "platform/input/input_system.h"
#include "platform/ui/widget.h"
#include "tutorials/tutorial_finger.h"
#include "tutorials_test_support.h"

namespace tutorials_test {
namespace {

struct EdgeCase {
    const char* where;
    ww::Vec3 goal;  // screen pixels, z the depth in front of the camera
    TutorialArrow::EdgeClearance clear;
    bool offScreen;
    ww::Vec2 position;
    float angle;
};

// A 1280 x 720 screen, centre (640, 360).
TEST(TutorialArrowEdge, SitsOnTheBorderTowardsAGoalOffScreen) {
    const TutorialArrow::EdgeClearance none;
    // The HUD's top row 100 px high, the banner 45 px.
    const TutorialArrow::EdgeClearance hud{0.0f, 0.0f, 45.0f, 100.0f};
    const EdgeCase cases[] = {
        {"inside", {300.0f, 200.0f, 5.0f}, none, false, {0.0f, 0.0f}, 0.0f},
        {"left", {-400.0f, 360.0f, 5.0f}, none, true, {0.0f, 360.0f}, 180.0f},
        {"right", {2000.0f, 360.0f, 5.0f}, none, true, {1280.0f, 360.0f}, 0.0f},
        {"above", {640.0f, 900.0f, 5.0f}, none, true, {640.0f, 720.0f}, 90.0f},
        {"below", {640.0f, -50.0f, 5.0f}, none, true, {640.0f, 0.0f}, -90.0f},
        {"on the left border", {0.0f, 360.0f, 5.0f}, none, true, {0.0f, 360.0f}, 180.0f},
        {"on the top border", {640.0f, 720.0f, 5.0f}, none, true, {640.0f, 720.0f}, 90.0f},
        {"beyond the top-right corner", {3000.0f, 2000.0f, 5.0f}, none, true, {1280.0f, 720.0f}, 29.357f},
        {"beyond the bottom-left corner", {-10.0f, -10.0f, 5.0f}, none, true, {0.0f, 0.0f}, -150.643f},
        // Behind the camera the projection comes out mirrored through the centre.
        {"behind, mirrored above", {640.0f, 900.0f, -3.0f}, none, true, {640.0f, 0.0f}, -90.0f},
        {"behind, mirrored on screen top-left",
         {300.0f, 600.0f, -3.0f},
         none,
         true,
         {1280.0f, 0.0f},
         -29.357f},
        {"behind, at the centre", {640.0f, 360.0f, -3.0f}, none, true, {640.0f, 0.0f}, -90.0f},
        // Clear of the HUD's top row and of the banner.
        {"above, under the top row", {640.0f, 900.0f, 5.0f}, hud, true, {640.0f, 620.0f}, 90.0f},
        {"beyond the top-left corner, under the pause button",
         {-500.0f, 1000.0f, 5.0f},
         hud,
         true,
         {0.0f, 620.0f},
         157.891f},
        {"below, on the banner's edge", {640.0f, -50.0f, 5.0f}, hud, true, {640.0f, 45.0f}, -90.0f},
        {"on screen but under the top row", {640.0f, 700.0f, 5.0f}, hud, false, {0.0f, 0.0f}, 0.0f},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.where);
        const TutorialArrow::EdgePlacement place =
            TutorialArrow::PlaceOnEdge(c.goal, ww::Vec2(1280.0f, 720.0f), c.clear);
        EXPECT_EQ(place.offScreen, c.offScreen);
        if (c.offScreen) {
            EXPECT_FLOAT_EQ(place.position.x, c.position.x);
            EXPECT_FLOAT_EQ(place.position.y, c.position.y);
            EXPECT_NEAR(place.angle, c.angle, 0.01f);
        }
    }
}

class TutorialPointer : public TutorialTest {
protected:
    // Marked as finished so that no tutorial stage moves the pointer while these tests steer it
    // themselves.
    TutorialPointer() {
        SaveManager::Data().CompleteTutorial = true;
        SaveManager::Data().TutorialStage = 1000000;
    }
    ww::Object* EdgeArrowOf(const TutorialArrow& arrow) const { return arrow.UIArrow(); }
};

TEST_F(TutorialPointer, TheEdgeArrowFollowsAGoalOffScreenAndHidesWhenItComesIntoView) {
    LoadBuilding1();
    TutorialArrow* arrow = Tutorial::Arrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetObject().Parent(), nullptr) << "made at the scene's root";
    EXPECT_FALSE(arrow->GetObject().ActiveSelf()) << "hidden until a tutorial shows it";
    EXPECT_EQ(Tutorial::Arrow(), arrow) << "one per scene";

    // Far east of the hall while the camera is over the first zone in the west.
    ww::Object* far = _world.CreateObject("FarGoal");
    far->SetPosition(ww::Vec3(80.0f, 0.0f, -9.0f));
    arrow->SetParentAndActivate(far, true);
    RunPhysicsSteps(2);
    ww::Object* edge = EdgeArrowOf(*arrow);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->Parent(), Find("/HUD")) << "under the HUD root";
    EXPECT_TRUE(edge->ActiveSelf());
    EXPECT_FLOAT_EQ(edge->Position().x, 1280.0f) << "on the right border";
    EXPECT_NEAR(std::remainder(ww::math::EulerAngles(edge->Rotation()).z, 360.0f), 0.0f, 45.0f)
        << "pointing right";
    EXPECT_EQ(arrow->Target(), far);
    EXPECT_EQ(arrow->GetObject().LocalPosition(), ww::Vec3(0.0f)) << "at the goal's origin";

    // The wrench box's spot is in front of the mechanic.
    arrow->SetParentAndActivate(Find("/PurchaseSpots/Spot24"), true);
    RunPhysicsSteps(2);
    EXPECT_FALSE(edge->ActiveSelf()) << "the goal is on screen";

    arrow->SetParentAndActivate(far, true);
    RunPhysicsSteps(2);
    ASSERT_TRUE(edge->ActiveSelf());
    arrow->SetActive(false);
    EXPECT_FALSE(edge->ActiveSelf()) << "hiding the pointer hides both at once";
    EXPECT_FALSE(arrow->GetObject().ActiveSelf());

    arrow->SetParentAndActivate(far);
    RunPhysicsSteps(2);
    EXPECT_FALSE(edge->ActiveSelf()) << "the 3D arrow alone";
}

// Played in the window: after the first repair the mechanic walks north, away from
// the desk, which is then behind the camera. The arrow must still point south to
// it, and not sit in a corner under the pause button.
TEST_F(TutorialPointer, TheEdgeArrowPointsBackToADeskBehindTheCamera) {
    SaveManager::Data().LeftPriceToUnlockCarBoxing1[0] = 0;
    SaveManager::Data().LeftPriceToUnlockToolWrench = 0;
    LoadBuilding1();
    ww::Object* mechanic = Find("/Player");
    ww::Object* desk = Find("/CashDesk1");
    ASSERT_NE(mechanic, nullptr);
    ASSERT_NE(desk, nullptr);
    auto& input = _world.System<ww::input::InputSystem>();
    input.Inject(ww::input::PointerDown{1, ww::Vec2(640.0f, 300.0f)});
    _world.RunFrame(1.0f / 60.0f);
    // Round the wrench box in front of him, then north past the bay.
    input.Inject(ww::input::PointerMove{1, ww::Vec2(740.0f, 300.0f)});
    for (int frame = 0; frame < 30; ++frame) {
        _world.RunFrame(1.0f / 60.0f);
    }
    input.Inject(ww::input::PointerMove{1, ww::Vec2(640.0f, 400.0f)});
    for (int frame = 0; frame < 360; ++frame) {
        _world.RunFrame(1.0f / 60.0f);
    }
    input.Inject(ww::input::PointerUp{1, ww::Vec2(640.0f, 400.0f)});
    _world.RunFrame(1.0f / 60.0f);
    ASSERT_GT(mechanic->Position().z - desk->Position().z, 20.0f) << "walked well north of the desk";

    TutorialArrow* arrow = Tutorial::Arrow();
    ASSERT_NE(arrow, nullptr);
    arrow->SetParentAndActivate(desk, true);
    RunPhysicsSteps(2);
    ww::Object* edge = EdgeArrowOf(*arrow);
    ASSERT_NE(edge, nullptr);
    ASSERT_TRUE(edge->ActiveSelf()) << "the desk is off screen";
    const float angle = std::remainder(ww::math::EulerAngles(edge->Rotation()).z, 360.0f);
    // The desk lies south-east of him: down and to the right on the screen.
    EXPECT_LT(angle, -10.0f) << "pointing down the screen, towards the desk";
    EXPECT_GT(angle, -80.0f) << "and to the right";
    EXPECT_LT(edge->Position().y, 360.0f) << "on the lower half of the screen";
    EXPECT_GT(edge->Position().x, 640.0f) << "on the right half of the screen";
}

TEST_F(TutorialPointer, AFreshSceneGetsAFreshArrowUnderItsOwnHud) {
    LoadBuilding1();
    TutorialArrow* first = Tutorial::Arrow();
    ASSERT_NE(first, nullptr);
    // These references turn false once their object is destroyed. Comparing raw pointers would
    // prove nothing, since a new arrow could be made at the old address.
    ww::Ref<TutorialArrow> old(first);
    ww::Ref<ww::Object> oldEdge(first->UIArrow());
    LoadBuilding1();
    EXPECT_FALSE(old) << "gone with its scene";
    EXPECT_FALSE(oldEdge);
    TutorialArrow* second = Tutorial::Arrow();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->UIArrow(), nullptr);
    EXPECT_EQ(second->UIArrow()->Parent(), Find("/HUD"));
}

// The hint lives until the first drag of the joystick, and only on a fresh game.
TEST_F(TutorialTest, TheFingerHintShowsOnAFreshGameUntilTheFirstDrag) {
    LoadBuilding1();
    ASSERT_TRUE(Shown("/FingerHint/Finger"));
    PlayFor(2.0);
    EXPECT_TRUE(Shown("/FingerHint/Finger")) << "waits for the player";
    auto& input = _world.System<ww::input::InputSystem>();
    // Press and move go into separate frames, so that the game sees a pointer already down being
    // dragged, here 20 to the right and 60 up.
    input.Inject(ww::input::PointerDown{1, ww::Vec2(640.0f, 200.0f)});
    _world.RunFrame(1.0f / 60.0f);
    input.Inject(ww::input::PointerMove{1, ww::Vec2(660.0f, 260.0f)});
    _world.RunFrame(1.0f / 60.0f);
    // A second frame after the move, so the hint need not be gone within the very frame that
    // handles the drag.
    _world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Find("/FingerHint/Finger"), nullptr) << "gone at the first drag";
    input.Inject(ww::input::PointerUp{1, ww::Vec2(660.0f, 260.0f)});
    _world.RunFrame(1.0f / 60.0f);

    // A record past stage 0 also carries the two purchases that end that stage, the first bay and
    // the wrench box, so nothing is left to pay on either.
    SaveManager::Data().TutorialStage = 1;
    SaveManager::Data().LeftPriceToUnlockCarBoxing1[0] = 0;
    SaveManager::Data().LeftPriceToUnlockToolWrench = 0;
    LoadBuilding1();
    _world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Find("/FingerHint/Finger"), nullptr) << "past the first lesson it never shows";
}

}  // namespace
}  // namespace tutorials_test
