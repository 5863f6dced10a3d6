// The first purchases of the first garage played through scripted input: with
// 100 in the wallet the mechanic buys the wrench box's spot and the first bay's,
// a car drives into the new bay, and after a save and a fresh start both
// purchases are still there. Only the wallet and the finished lesson are set in
// code; everything else is judged from what the scene shows.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/random.h"
#include "platform/input/input_script.h"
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
    ASSERT_TRUE(ww::input::InputScript::Load(ScriptPath("building1_first_purchases.script").string(), script, problems))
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
    ww::input::InputScript script;
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::input::InputScript::Load(ScriptPath("building1_office_desk.script").string(), script, problems))
        << ::testing::PrintToString(problems);
    _world.System<ww::input::InputScriptPlayer>().Play(script);
    const ww::Object* player = Find("/Player");
    ASSERT_NE(player, nullptr);
    double openedAt = -1.0;
    while (ww::Time::TimeSinceStart() < 3.0 && openedAt < 0.0) {
        _world.RunFrame(1.0f / 60.0f);
        if (Shown("/OfficeHud/Panel")) {
            openedAt = ww::Time::TimeSinceStart();
        }
    }
    ASSERT_GT(openedAt, 0.0) << "the desk's trigger opens the office";
    EXPECT_EQ(Secretaring::CurBuildingId(), 0);
    EXPECT_EQ(Secretaring::CurZoneId(), 0);
    const ww::Vec3 stoppedAt = player->Position();
    PlayUntil(3.2);  // the finger is still dragging
    EXPECT_LT(ww::math::Distance(player->Position(), stoppedAt), 0.3f) << "the drag no longer moves the mechanic";
}

}  // namespace
}  // namespace progression_test
