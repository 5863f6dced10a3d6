// The town map's lessons: the pointer over the tuning shop's spot until it is
// bought, the camera's first-visit flight once per game, and the showing of a
// newly opened entrance.

#include "tutorials/tutorial_map.h"
#include "people/main_camera.h"
#include "people/player_controller.h"
#include "tutorials_test_support.h"

namespace tutorials_test {
namespace {

// Loads the town map and follows the pointer, the camera's target and the player's lock as game
// seconds pass. FirstTimeTutorialMap decides on the flight and CompleteTutorialMap on the pointer;
// both live in the save record, so a second LoadMap in one test counts as another visit in the
// same game.
const char* const kGoal = "/PurchaseSpots/Building2Spot/TutorialMap";

class MapLessons : public TutorialTest {
protected:
    void LoadMap() {
        std::vector<std::string> problems;
        ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Map", problems))
            << ::testing::PrintToString(problems);
        // The tests look at the pointer and the lock straight after loading, so the lesson needs
        // this frame to start.
        _world.RunFrame(1.0f / 60.0f);
    }
    bool PlayerLocked() const {
        const PlayerController* player = PlayerController::Instance();
        return player && player->LockMove();
    }
    const ww::Object* CameraTarget() const { return MainCamera::Instance()->Target(); }
};

TEST_F(MapLessons, TheFirstVisitFliesToTheGoalOnceAndThePointerStaysUntilTheLessonEnds) {
    LoadMap();
    EXPECT_EQ(PointedAt(), Find(kGoal));
    // The flag is spent as the flight starts, while the player is still locked, not when it ends.
    EXPECT_FALSE(SaveManager::Data().FirstTimeTutorialMap);
    EXPECT_TRUE(PlayerLocked());
    PlayFor(0.3);
    EXPECT_EQ(CameraTarget(), Find(kGoal)) << "after 0.2 s the camera goes to the goal";
    // This makes 1.8 s, just past 0.2 + 1.5 = 1.7 s; the next second reaches 2.8 s, past the 2.7 s
    // at which the player is freed.
    PlayFor(1.5);
    EXPECT_EQ(CameraTarget(), Find("/Player")) << "after 1.5 s more it comes back";
    EXPECT_TRUE(PlayerLocked());
    PlayFor(1.0);
    EXPECT_FALSE(PlayerLocked()) << "free after 0.2 + 1.5 + 1 s";

    LoadMap();
    EXPECT_EQ(PointedAt(), Find(kGoal)) << "the pointer on every visit";
    PlayFor(0.5);
    EXPECT_FALSE(PlayerLocked()) << "but no second flight";
    EXPECT_EQ(CameraTarget(), Find("/Player"));

    Find(kGoal)->GetComponent<TutorialMap>()->Deactivate();
    EXPECT_TRUE(SaveManager::Data().CompleteTutorialMap);
    EXPECT_EQ(PointedAt(), nullptr);
    LoadMap();
    EXPECT_EQ(PointedAt(), nullptr) << "no pointer after the lesson";
}

TEST_F(MapLessons, BuyingTheTuningShopEndsTheLessonAndShowsItsEntrance) {
    // Counts the first visit as done, so the flight to the goal does not hold the camera and the
    // player when the entrance is shown.
    SaveManager::Data().FirstTimeTutorialMap = false;
    LoadMap();
    ASSERT_EQ(PointedAt(), Find(kGoal));
    Find("/PurchaseSpots/Building2Spot")->GetComponent<UnlockZone>()->UnlockByPlayer();
    EXPECT_TRUE(SaveManager::Data().CompleteTutorialMap);
    PlayFor(0.6);
    EXPECT_TRUE(PlayerLocked());
    EXPECT_EQ(CameraTarget(), Find("/Entrances/Enter2"));
    PlayFor(0.8);
    EXPECT_EQ(PointedAt(), Find("/Entrances/Enter2")) << "the pointer marks the opened entrance";
    PlayFor(2.0);
    EXPECT_FALSE(PlayerLocked());
    EXPECT_EQ(PointedAt(), Find("/Entrances/Enter2")) << "and stays there";
}

}  // namespace
}  // namespace tutorials_test
