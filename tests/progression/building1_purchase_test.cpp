// The first purchases of the first garage played through scripted input: with
// 100 in the wallet the mechanic buys the wrench box's spot and the first bay's,
// a car drives into the new bay, and after a save and a fresh start both
// purchases are still there. Only the wallet and the finished lesson are set in
// code; everything else is judged from what the scene shows.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/random.h"
#include "platform/input/input_script.h"
#include "platform/nav/nav.h"
#include "progression/secretaring.h"
#include "progression_test_support.h"
#include "roads/car.h"
#include "service/car_boxing.h"
#include "service/tool_box.h"

namespace progression_test {
namespace {

std::filesystem::path ScriptPath(const char* name) {
    return std::filesystem::path(__FILE__).parent_path() / "data" / name;
}

class FirstPurchases : public ProgressionTest {
protected:
    FirstPurchases() {
        ww::Random::Seed(5);
        SaveManager::Data().CompleteTutorial = true;
        SaveManager::Data().TutorialStage = 1000000;
        SaveManager::Data().Money = 100;
        GameLinks::ClearPlayer(&_player);  // the scene's mechanic throws the bundles
    }

    void PlayUntil(double seconds) {
        while (ww::Time::TimeSinceStart() < seconds) {
            _world.RunFrame(1.0f / 60.0f);
        }
    }
    bool Shown(const char* path) const {
        const ww::Object* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    // Plays the drag west of the office script; the game time the office panel
    // opened at, or -1 when it did not open within three seconds.
    double WalkWestUntilTheOfficeOpens() {
        ww::input::InputScript script;
        std::vector<std::string> problems;
        EXPECT_TRUE(ww::input::InputScript::Load(ScriptPath("building1_office_desk.script").string(), script,
                                                 problems))
            << ::testing::PrintToString(problems);
        _world.System<ww::input::InputScriptPlayer>().Play(script);
        const double end = ww::Time::TimeSinceStart() + 3.0;
        while (ww::Time::TimeSinceStart() < end) {
            _world.RunFrame(1.0f / 60.0f);
            if (Shown("/OfficeHud/Panel")) {
                return ww::Time::TimeSinceStart();
            }
        }
        return -1.0;
    }
    Car* CarIn(const ww::Object& bay) const {
        for (Car* car : _world.FindAll<Car>()) {
            if (ww::math::Distance(car->GetObject().Position(), bay.Position()) < 0.5f) {
                return car;
            }
        }
        return nullptr;
    }
};

TEST_F(FirstPurchases, TheMechanicBuysTheWrenchBoxAndTheFirstBayAndBothSurviveARestart) {
    LoadBuilding1();
    ASSERT_TRUE(Shown("/PurchaseSpots/Spot24"));
    ASSERT_TRUE(Shown("/PurchaseSpots/Spot0"));
    EXPECT_FALSE(Shown("/ToolBoxes/WrenchBox"));
    EXPECT_FALSE(Shown("/Zone1/Bays/Bay0"));
    ww::input::InputScript script;
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::input::InputScript::Load(ScriptPath("building1_first_purchases.script").string(), script,
                                             problems))
        << ::testing::PrintToString(problems);
    _world.System<ww::input::InputScriptPlayer>().Play(script);

    PlayUntil(3.6);
    EXPECT_FALSE(Shown("/PurchaseSpots/Spot24")) << "the wrench box's spot is paid";
    EXPECT_TRUE(Shown("/ToolBoxes/WrenchBox")) << "and the box stands there";
    EXPECT_EQ(SaveManager::Data().LeftPriceToUnlockToolWrench, 0);
    EXPECT_EQ(Monies::Money(), 95);

    PlayUntil(9.0);
    EXPECT_FALSE(Shown("/PurchaseSpots/Spot0"));
    EXPECT_TRUE(Shown("/Zone1/Bays/Bay0"));
    EXPECT_EQ(SaveManager::Data().LeftPriceToUnlockCarBoxing1[0], 0);
    EXPECT_EQ(Monies::Money(), 90);
    EXPECT_EQ(_reported, (std::vector<std::string>{"toolWrench", "carBoxing1_1"}));

    PlayUntil(30.0);
    const ww::Object* bay = Find("/Zone1/Bays/Bay0");
    EXPECT_NE(CarIn(*bay), nullptr) << "a car has come to the new bay";

    // Saved as on a pause, and started again from the store.
    SaveManager::SaveGame();
    SaveManager::Data() = SaveData();
    SaveManager::LoadGame();
    EXPECT_EQ(SaveManager::Data().LeftPriceToUnlockCarBoxing1[0], 0) << "read back from the store";
    LoadBuilding1();
    EXPECT_FALSE(Shown("/PurchaseSpots/Spot24"));
    EXPECT_FALSE(Shown("/PurchaseSpots/Spot0"));
    EXPECT_TRUE(Shown("/ToolBoxes/WrenchBox"));
    EXPECT_TRUE(Shown("/Zone1/Bays/Bay0"));
    EXPECT_TRUE(Shown("/PurchaseSpots/Spot1")) << "the next bay is still for sale";
    EXPECT_EQ(Monies::Money(), 90);
}

TEST_F(FirstPurchases, WalkingIntoTheOfficeDeskOpensThePanelAndStopsTheMechanic) {
    LoadBuilding1();
    const double openedAt = WalkWestUntilTheOfficeOpens();
    ASSERT_GT(openedAt, 0.0) << "the desk's trigger opens the office";
    EXPECT_EQ(Secretaring::CurBuildingId(), 0);
    EXPECT_EQ(Secretaring::CurZoneId(), 0);
    const ww::Vec3 stoppedAt = Find("/Player")->Position();
    PlayUntil(3.2);  // the finger is still dragging
    EXPECT_LT(ww::math::Distance(Find("/Player")->Position(), stoppedAt), 0.3f)
        << "the drag no longer moves the mechanic";
}

// Zone 2's desk stands on its own free floor: the mechanic walking west along
// the hall from the paint boxes' end reaches it, and it opens zone 2's office.
TEST_F(FirstPurchases, ZoneTwosOfficeDeskIsReachedOnItsOwnFloorAndOpensZoneTwosOffice) {
    SaveManager::Data().LeftPriceToUnlockZone2 = 0;
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems))
        << ::testing::PrintToString(problems);
    Find("/Player")->SetPosition(ww::Vec3(17.0f, 0.0f, -5.0f));
    _world.RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(Shown("/Zone2/OfficeDesk/Trigger")) << "the desk is open with its zone";
    // The walk from the mechanic's start at zone 1's desks to this one is on the
    // walkable floor all the way (the autoplaying player plans it so).
    std::vector<ww::Vec3> corners;
    bool reaches = false;
    EXPECT_TRUE(_world.System<ww::NavWorld>().FindPath(
        ww::Vec3(-25.0f, 0.0f, -9.0f), Find("/Zone2/OfficeDesk/Trigger/Mat")->Position(), corners, &reaches));
    EXPECT_TRUE(reaches) << "the desk's mat is reached on the navigation mesh";
    ASSERT_GT(WalkWestUntilTheOfficeOpens(), 0.0) << "the mechanic reaches the desk's trigger";
    EXPECT_EQ(Secretaring::CurBuildingId(), 0);
    EXPECT_EQ(Secretaring::CurZoneId(), 1);
    EXPECT_LT(ww::math::Distance(Find("/Player")->Position(), Find("/Zone2/OfficeDesk")->Position()), 3.5f)
        << "stopped at the desk's mat";
}

}  // namespace
}  // namespace progression_test
