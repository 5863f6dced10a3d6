// The repair loop played in the first garage through scripted input alone: the
// mechanic walks to the wrench box, takes oil cans, walks into the bay of a car
// that needs oil and repairs it, and the car drives away. Only the set-up (bay 0
// and the wrench box opened, oil jobs, the first lesson done) is made in code;
// everything else is judged from what the scene shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/ui/graphics.h"
#include "roads/car.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/tool_box.h"
#include "state/save_manager.h"

namespace {

std::filesystem::path ScriptPath(const char* name) {
    return std::filesystem::path(__FILE__).parent_path() / "data" / name;
}

class Building1Repair : public ::testing::Test {
protected:
    Building1Repair() {
        ww::Random::Seed(3);
        SaveManager::Data() = SaveData();
        SaveManager::Data().CompleteTutorial = true;
        SaveManager::Data().TutorialStage = 1000000;
        // Zone 1's cashier bought, so the driver pays at the desk without the mechanic.
        SaveManager::Data().LeftPriceToUnlockCashier1 = 0;
    }
    ~Building1Repair() override { SaveManager::Data() = SaveData(); }

    void SetUpScene() {
        std::vector<std::string> problems;
        ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems)) << ::testing::PrintToString(problems);
        ZonePath1* zone = _world.FindFirst<ZonePath1>();
        ASSERT_NE(zone, nullptr);
        zone->SetDiagnoses({PortableType::oil});
        _bay = _world.FindByPath("/Zone1/Bays/Bay0");
        ASSERT_NE(_bay, nullptr);
        _bay->GetComponent<CarBoxing>()->SetUnlock(true, false);
        _world.FindByPath("/ToolBoxes/WrenchBox")->GetComponent<ToolBox>()->Unlock();

        ww::input::InputScript script;
        ASSERT_TRUE(ww::input::InputScript::Load(ScriptPath("building1_oil_repair.script").string(), script, problems))
            << ::testing::PrintToString(problems);
        _world.System<ww::input::InputScriptPlayer>().Play(script);
        _player = _world.FindByPath("/Player");
        ASSERT_NE(_player, nullptr);
    }

    void PlayUntil(double seconds) {
        while (ww::Time::TimeSinceStart() < seconds) {
            _world.RunFrame(1.0f / 60.0f);
        }
    }

    // What the mechanic holds: the kinds of the items on the take point, bottom first.
    std::vector<PortableType> Held() const {
        std::vector<PortableType> kinds;
        for (const ww::Object* item : _player->Find("Body/TakePoint")->Children()) {
            if (const Portable* portable = item->GetComponent<Portable>(); portable && !item->IsDestroyQueued()) {
                kinds.push_back(portable->ItemType());
            }
        }
        return kinds;
    }
    const ww::Object* RingPart(const char* part) const { return _world.FindByPath(std::string("/ToolBoxes/WrenchBox/Ring/") + part); }
    std::string RingText() const { return RingPart("Count")->GetComponent<ww::ui::Label>()->Text(); }
    // The car standing in bay 0, if any.
    Car* CarInBay() const {
        for (Car* car : _world.FindAll<Car>()) {
            if (ww::math::Distance(car->GetObject().Position(), _bay->Position()) < 0.5f) {
                return car;
            }
        }
        return nullptr;
    }

    ww::LogCapture _log;
    ww::World _world;
    ww::Object* _bay = nullptr;
    ww::Object* _player = nullptr;
};

TEST_F(Building1Repair, TheMechanicFetchesOilAndRepairsTheCarThatNeedsIt) {
    SetUpScene();
    PlayUntil(1.5);
    ww::Ref<Car> car(CarInBay());
    ASSERT_TRUE(car) << "the restored bay has its car at once, and its hood is up";
    const ww::Object* bubble = _bay->Find("NeedBubble");
    EXPECT_TRUE(bubble->ActiveInHierarchy()) << "the bay asks for its item";
    EXPECT_EQ(bubble->Find("Pop/Icon")->GetComponent<ww::ui::Image>()->Sprite(), "oil");
    EXPECT_TRUE(car->GetObject().Find("OilSmoke")->ActiveSelf()) << "the engine smokes";

    // At the wrench box: the ring fills, one can a second, until the hands are full.
    PlayUntil(2.9);
    EXPECT_TRUE(RingPart("")->ActiveSelf());
    EXPECT_EQ(RingText(), "1/3");
    EXPECT_EQ(Held(), (std::vector<PortableType>{PortableType::oil}));
    PlayUntil(4.6);
    EXPECT_EQ(Held(), (std::vector<PortableType>(3, PortableType::oil)));
    EXPECT_EQ(RingText(), "3/3");
    EXPECT_EQ(RingPart("Background")->GetComponent<ww::ui::Image>()->GetColor(),
              ww::Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f))
        << "a full stack turns the ring red";
    EXPECT_FALSE(_player->Find("Body/Torso/Tablet")->ActiveSelf()) << "the tablet is put away";

    // Into the bay beside the car: one can goes into the engine.
    PlayUntil(9.0);
    EXPECT_FALSE(RingPart("")->ActiveSelf()) << "the ring went when the mechanic walked off";
    EXPECT_LT(ww::math::Distance(_player->Position(), _bay->Position()), 3.5f);
    EXPECT_EQ(Held(), (std::vector<PortableType>(2, PortableType::oil)));
    ASSERT_TRUE(car);
    EXPECT_FALSE(car->GetObject().Find("OilSmoke")->ActiveSelf()) << "repaired: no more smoke";
    EXPECT_FALSE(bubble->ActiveSelf());

    // The hood comes down; the driver walks to the desk, pays the cashier and runs
    // back; the car drives off along the way out, to its end.
    PlayUntil(12.5);
    ASSERT_TRUE(car);
    EXPECT_LT(ww::math::Distance(car->GetObject().Position(), _bay->Position()), 0.5f) << "waiting for its driver";
    PlayUntil(45.0);
    ASSERT_TRUE(car);
    EXPECT_GT(ww::math::Distance(car->GetObject().Position(), _bay->Position()), 3.0f) << "the car has left the bay";
    PlayUntil(90.0);
    EXPECT_FALSE(car) << "the car reached the end of the way out";
    // The mechanic came in while the bay was waiting, so the next car is not
    // served without stepping out and in again.
    EXPECT_EQ(Held(), (std::vector<PortableType>(2, PortableType::oil)));
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

}  // namespace
