// Scene changes through the loading screen: the first launch into the saved
// building, the map and building changes with the building id and the previous
// scene, the loading bar and its text, and what happens when a target is missing.

#include "world/loading_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/ui/graphics.h"
#include "world/world_test_support.h"

namespace {

using worldtest::SceneChangeTest;

// Starts scene changes through LoadingScene's static calls, runs frames until the target is
// active, then compares the order of scenes visited, the building id in the record and the
// previous scene. The visit list is filled by a subscription made before any scene loads, so it
// includes the starting scene. LoadingScene's static state outlives a launch within one process,
// so a test that launches again must call ResetForLaunch first; the save record is kept on
// purpose, as it would be on a device.
class LoadingSceneTest : public SceneChangeTest {
protected:
    LoadingSceneTest() {
        _visits = _world.OnActiveSceneChanged.Subscribe(
            [this](const std::string& name) { _visited.push_back(name); });
    }

    // Null when the loading screen or its text is not in the scene, so the bar test asserts on it
    // before reading.
    const ww::ui::Label* ProgressLabel() const {
        const ww::Object* text = _world.FindByPath("/Loading Screen/Progress Text");
        return text ? text->GetComponent<ww::ui::Label>() : nullptr;
    }
    const ww::ui::Scrollbar* ProgressBar() const {
        const ww::Object* bar = _world.FindByPath("/Loading Screen/Progress Bar");
        return bar ? bar->GetComponent<ww::ui::Scrollbar>() : nullptr;
    }

    std::vector<std::string> _visited;
    ww::Subscription _visits;
};

TEST_F(LoadingSceneTest, FirstLaunchGoesStraightToTheSavedBuilding) {
    struct Case {
        int buildingId;
        const char* scene;
    };
    // Ids count from 0: 0 is Building1 and 2 is Building3.
    for (const Case& c : {Case{0, "Building1"}, Case{2, "Building3"}}) {
        SCOPED_TRACE(c.scene);
        LoadingScene::ResetForLaunch();
        _visited.clear();
        SaveManager::Data().CurrentBuildingId = c.buildingId;
        Launch();
        EXPECT_GT(RunUntilScene(c.scene), 0);
        EXPECT_EQ(_visited, (std::vector<std::string>{"Loading", c.scene}));
        EXPECT_EQ(SaveManager::Data().CurrentBuildingId, c.buildingId);
    }
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

TEST_F(LoadingSceneTest, AGameClosedOnTheMapStartsAgainInTheBuildingLastEntered) {
    LoadDirectly("Map");
    LoadingScene::LoadBuilding(2);
    ASSERT_GT(RunUntilScene("Building3"), 0);
    // Leaving for the map does not touch the saved id, so it is still 2 at the next launch.
    LoadingScene::LoadMap();
    ASSERT_GT(RunUntilScene("Map"), 0);

    // The next launch: the same record, the static state of a fresh run.
    LoadingScene::ResetForLaunch();
    _visited.clear();
    Launch();
    EXPECT_GT(RunUntilScene("Building3"), 0);
    EXPECT_EQ(_visited, (std::vector<std::string>{"Loading", "Building3"}));
}

TEST_F(LoadingSceneTest, ASavedBuildingIdWithNoSceneStartsInTheFirstBuilding) {
    // One id above the range and one below it, so both ends of the check are covered.
    for (const int id : {7, -1}) {
        SCOPED_TRACE(id);
        LoadingScene::ResetForLaunch();
        // Emptied on each pass so that the error found below belongs to this id.
        _log.Clear();
        SaveManager::Data().CurrentBuildingId = id;
        Launch();
        EXPECT_GT(RunUntilScene("Building1"), 0);
        EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "saved building id " + std::to_string(id)))
            << _log.Text();
        EXPECT_EQ(SaveManager::Data().CurrentBuildingId, 0);
    }
}

TEST_F(LoadingSceneTest, EnteringABuildingSetsItsIdFirstAndLeavingKeepsIt) {
    LoadDirectly("Map");
    EXPECT_EQ(LoadingScene::PrevScene(), "");

    LoadingScene::LoadBuilding(2);
    // The id is already written while the old scene is still active; the scene itself changes only
    // at the end of the frame.
    EXPECT_EQ(SaveManager::Data().CurrentBuildingId, 2);
    EXPECT_EQ(_world.ActiveSceneName(), "Map") << "the change waits for the end of the frame";
    RunFrames(1);
    EXPECT_EQ(_world.ActiveSceneName(), "Loading");
    // The loading screen runs one whole frame, and the target shows after it.
    EXPECT_EQ(RunUntilScene("Building3"), 1);
    EXPECT_EQ(LoadingScene::PrevScene(), "Map");

    LoadingScene::LoadMap();
    EXPECT_GT(RunUntilScene("Map"), 0);
    EXPECT_EQ(SaveManager::Data().CurrentBuildingId, 2);
    EXPECT_EQ(LoadingScene::PrevScene(), "Building3");
    EXPECT_EQ(_visited, (std::vector<std::string>{"Map", "Loading", "Building3", "Loading", "Map"}));
}

TEST_F(LoadingSceneTest, TwoChangesInOneFrameGoThroughOneLoadingScreenToTheLatest) {
    LoadDirectly("Building3");
    // The second request replaces the first before the frame ends, so Map must not appear in the
    // list and Loading appears once.
    LoadingScene::LoadMap();
    LoadingScene::LoadBuilding(0);
    EXPECT_GT(RunUntilScene("Building1"), 0);
    EXPECT_EQ(_visited, (std::vector<std::string>{"Building3", "Loading", "Building1"}));
}

TEST_F(LoadingSceneTest, ProgressTextIsTheValueInWholePercent) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case& c :
         {Case{0.0f, "Loading 0%"}, Case{0.456f, "Loading 46%"}, Case{0.9f, "Loading 90%"},
          Case{0.994f, "Loading 99%"}, Case{0.996f, "Loading 100%"}, Case{1.0f, "Loading 100%"}}) {
        // Rounds to the nearest percent: 0.456 gives 45.6 and shows 46, and 0.996 gives 99.6 and
        // shows 100 before the load is complete.
        EXPECT_EQ(LoadingScene::ProgressText(c.value), c.text) << c.value;
    }
}

TEST_F(LoadingSceneTest, TheBarTrailsTheProgressAndApproachesAHeldNinetyPercent) {
    // The files are read at once; the hold keeps the load at 0.9 for 30 s.
    ww::SceneLoader::SetMinimumLoadSeconds(_world, 30.0);
    Launch();
    ASSERT_NE(ProgressLabel(), nullptr);
    RunFrames(1);
    EXPECT_EQ(ProgressLabel()->Text(), "Loading 0%");
    RunFrames(1);
    // 0.9 x min(1, 2 x 1/60) after the first frame that sees the files read.
    EXPECT_NEAR(ProgressBar()->HandleSize(), 0.03f, 1e-4f);
    EXPECT_EQ(ProgressLabel()->Text(), "Loading 3%");

    // 600 frames are 10 s, well inside the hold. Each frame closes 1/30 of the remaining gap, so
    // after that many the difference from 0.9 is far below the tolerance of 0.001.
    RunFrames(600);
    EXPECT_EQ(_world.ActiveSceneName(), "Loading");
    EXPECT_NEAR(ProgressBar()->HandleSize(), 0.9f, 1e-3f);
    EXPECT_EQ(ProgressLabel()->Text(), "Loading 90%");
    // 60 * 21 = 1260 more frames bring the total to about 31 s, just past the 30 s hold.
    EXPECT_GT(RunUntilScene("Building1", 60 * 21), 0);
}

TEST_F(LoadingSceneTest, AMissingTargetIsReportedAndThePlayerGoesToTheFirstBuilding) {
    LoadDirectly("Map");
    // Starts from a non-zero id, so the 0 expected at the end proves that the fallback wrote it.
    SaveManager::Data().CurrentBuildingId = 1;
    LoadingScene::LoadScene("Nowhere");
    EXPECT_GT(RunUntilScene("Building1"), 0);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Nowhere")) << _log.Text();
    EXPECT_EQ(SaveManager::Data().CurrentBuildingId, 0);
}

}  // namespace
