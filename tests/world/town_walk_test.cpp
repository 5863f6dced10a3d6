// The town walked through scripted input alone: the mechanic starts in the first
// garage (the game launched with enough money for the third building), walks out
// of its door onto the map, stands on the third building's purchase spot until it
// is bought, and walks in through the entrance that opened. Only the save record
// is set up in code; the rest is judged from what the scenes show.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/input/input_script.h"
#include "world/building_enter.h"
#include "world/world_test_support.h"

namespace {

std::filesystem::path ScriptPath(const char* name) {
    return std::filesystem::path(__FILE__).parent_path() / "data" / name;
}

class TownWalk : public worldtest::SceneChangeTest {
protected:
    TownWalk() {
        SaveManager::Data().CompleteTutorial = true;
        SaveManager::Data().TutorialStage = 1000000;
        SaveManager::Data().Money = 30000;
        _visits = _world.OnActiveSceneChanged.Subscribe([this](const std::string& name) {
            _visited.push_back(name);
            _arrivals.push_back(ww::Time::TimeSinceStart());
        });
    }

    void PlayUntil(double seconds) {
        while (ww::Time::TimeSinceStart() < seconds) {
            _world.RunFrame(1.0f / 60.0f);
        }
    }

    std::vector<std::string> _visited;
    std::vector<double> _arrivals;
    ww::Subscription _visits;
};

TEST_F(TownWalk, OutOfTheFirstGarageAcrossTheTownIntoTheThirdBuilding) {
    ww::input::InputScript script;
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::input::InputScript::Load(ScriptPath("town_walk.script").string(), script, problems))
        << ::testing::PrintToString(problems);
    Launch();
    _world.System<ww::input::InputScriptPlayer>().Play(script);

    PlayUntil(1.0);
    ASSERT_EQ(_world.ActiveSceneName(), "Building1") << "a new game starts in the first garage";

    PlayUntil(13.5);
    ASSERT_EQ(_world.ActiveSceneName(), "Map") << "the mechanic walked out of the door";
    const ww::Object* player = _world.FindByPath("/Player");
    ASSERT_NE(player, nullptr);

    // On the spot until the third building is paid for, then the entrance is open.
    PlayUntil(25.5);
    EXPECT_LE(SaveManager::Data().Building3LeftPrice, 0);
    EXPECT_EQ(SaveManager::Data().Money, 30000 - 25000);
    EXPECT_TRUE(_world.FindByPath("/Entrances/Enter3")->GetComponent<BuildingEnter>()->IsOpen());
    EXPECT_FALSE(_world.FindByPath("/Buildings/AutoCentre/Shutter")->ActiveSelf())
        << "the roller door went up";

    PlayUntil(31.0);
    EXPECT_EQ(_world.ActiveSceneName(), "Building3");
    EXPECT_EQ(SaveManager::Data().CurrentBuildingId, 2);
    EXPECT_EQ(_visited,
              (std::vector<std::string>{"Loading", "Building1", "Loading", "Map", "Loading", "Building3"}));
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

}  // namespace
