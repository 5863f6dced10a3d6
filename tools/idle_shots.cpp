// Pictures of the garage's idle layer, for screenshots: the tow truck dropping a
// wreck in the tow bay, gold cars with their aura while the bonus runs, a passive
// box's upgrade panel, and the HUD's three bonus buttons.
//
//   wrench_idle_shot tow|gold|panel|bonuses [--seconds N] [--screenshot FILE]
//
// The save record is a fresh one in memory; nothing is written to disk.

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include <algorithm>

#include "ads/ads_bonuses.h"
#include "app/windowed_runner.h"
#include "payments/passive_boxing.h"
#include "people/main_camera.h"
#include "platform/app/app_notices.h"
#include "platform/content/scene_loader.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "roads/car_customizer.h"
#include "roads/zone_path.h"
#include "service/car_boxing.h"
#include "state/monies.h"
#include "state/save_manager.h"

namespace {

void Frame(ww::World& world, const ww::Vec3& lookAt, float distance, float yaw) {
    if (ww::Camera* camera = ww::Camera::Main(world)) {
        ww::Object& object = camera->GetObject();
        if (auto* follow = object.GetComponent<MainCamera>()) {
            follow->SetEnabled(false);  // parked: it does not follow the mechanic
        }
        object.SetEulerAngles(ww::Vec3(50.0f, yaw, 0.0f));
        object.SetPosition(lookAt - object.Forward() * distance);
        camera->SetFieldOfView(60.0f);
    }
}

// Null when the object or its component is missing, so callers test the result; the name goes into
// the path as it stands, spaces included.
AdsBonusButton* BonusButton(ww::World& world, const char* name) {
    ww::Object* object = world.FindByPath(std::string("/Bonus Buttons/") + name);
    return object ? object->GetComponent<AdsBonusButton>() : nullptr;
}

void RunBonus(ww::World& world, const char* name) {
    AdsBonuses* bonuses = world.FindFirst<AdsBonuses>();
    AdsBonusButton* button = BonusButton(world, name);
    if (bonuses && button) {
        button->ShowButton();
        // StartBonus takes no argument, so the button to run has to be made the current one first.
        bonuses->SetCurBonus(button);
        bonuses->StartBonus();
    }
}

// Only shows the buttons; starting one is left to RunBonus.
void OfferAllBonuses(ww::World& world) {
    for (const char* name : {"Speed", "Triple Money", "Gold Cars"}) {
        if (AdsBonusButton* button = BonusButton(world, name)) {
            button->ShowButton();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: wrench_idle_shot tow|gold|panel|bonuses [--seconds N] [--screenshot FILE]\n";
        return 2;
    }
    const std::string shot = argv[1];
    app::WindowedOptions options;
    options.seconds = 3.0;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--seconds") {
            options.seconds = std::atof(argv[i + 1]);
        } else if (arg == "--screenshot") {
            options.screenshotPath = argv[i + 1];
        }
    }
    ww::Random::Seed(20261223);
    SaveManager::Data() = SaveData();
    SaveManager::Data().CompleteTutorial = true;
    SaveManager::Data().TutorialStage = 1000000;
    SaveManager::Data().PassiveBox1LeftPriceToUnlock = 0;
    SaveManager::Data().Money = 120;
    // The zones shown are bought, as a player buys them: the restore opens their bays
    // and takes the price pads away from under the cars.
    if (shot == "tow") {
        SaveManager::Data().LeftPriceToUnlockZone4 = 0;
        std::fill(SaveManager::Data().LeftPriceToUnlockCarBoxing4.begin(),
                  SaveManager::Data().LeftPriceToUnlockCarBoxing4.end(), 0);
    } else {
        std::fill(SaveManager::Data().LeftPriceToUnlockCarBoxing1.begin(),
                  SaveManager::Data().LeftPriceToUnlockCarBoxing1.end(), 0);
    }

    ww::World world;
    CarCustomizer::LoadOnLaunch(world);
    std::vector<std::string> problems;
    if (!ww::SceneLoader::LoadScene(world, "Building1", problems)) {
        for (const std::string& problem : problems) {
            std::cerr << "  " << problem << "\n";
        }
        return 1;
    }
    if (shot == "tow") {
        Frame(world, ww::Vec3(-22.0f, 0.0f, -30.0f), 24.0f, 0.0f);
    } else if (shot == "gold") {
        RunBonus(world, "Gold Cars");
        Frame(world, ww::Vec3(-18.0f, 0.0f, 11.0f), 24.0f, 0.0f);
    } else if (shot == "panel") {
        Frame(world, ww::Vec3(-6.0f, 0.0f, -8.0f), 18.0f, 0.0f);
        PassiveBoxing::OpenPanel(0);
    } else if (shot == "bonuses") {
        OfferAllBonuses(world);
        RunBonus(world, "Triple Money");
        Frame(world, ww::Vec3(-18.0f, 0.0f, 9.0f), 28.0f, 0.0f);
    } else {
        std::cerr << "wrench_idle_shot: unknown shot " << shot << "\n";
        return 2;
    }
    ww::AppNotices::InstallSignalHandlers();
    return app::RunWindowed(world, options);
}
