#pragma once
// Shared by the repair plays in a whole garage scene: a new record with the
// lessons done, the scene loaded, bay 0 of zone 1 opened and an input script
// playing; and what the scene shows of the mechanic's hands and the bay.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "roads/car.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "state/save_manager.h"

namespace people_test {

class SceneRepairTest : public ::testing::Test {
protected:
    explicit SceneRepairTest(unsigned seed) {
        ww::Random::Seed(seed);
        SaveManager::Data() = SaveData();
        SaveManager::Data().CompleteTutorial = true;
        SaveManager::Data().TutorialStage = 1000000;
    }
    ~SceneRepairTest() override { SaveManager::Data() = SaveData(); }

    void LoadScene(const char* scene) {
        std::vector<std::string> problems;
        ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, scene, problems))
            << ::testing::PrintToString(problems);
    }
    // Bay 0 of zone 1 opened without purchase effects.
    void OpenBayZero() {
        _bay = _world.FindByPath("/Zone1/Bays/Bay0");
        ASSERT_NE(_bay, nullptr);
        _bay->GetComponent<CarBoxing>()->SetUnlock(true, false);
    }
    // The script of this folder's data/ plays from the next frame on.
    void PlayScript(const char* name) {
        const std::string path = (std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
        std::vector<std::string> problems;
        ww::input::InputScript script;
        ASSERT_TRUE(ww::input::InputScript::Load(path, script, problems))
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
            if (const Portable* portable = item->GetComponent<Portable>();
                portable && !item->IsDestroyQueued()) {
                kinds.push_back(portable->ItemType());
            }
        }
        return kinds;
    }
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

}  // namespace people_test
