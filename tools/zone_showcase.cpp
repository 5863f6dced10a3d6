// Shows the first garage's zone 1 at work, for screenshots and for looking at
// the traffic: loads "Building1", opens the five bays of zone 1, treats the
// first-building lesson as done, and plays in the window.
//
//   wrench_showcase [--seconds N] [--screenshot FILE] [--stats] [--frame-time S] [--repair]
//                   [--input-script FILE]
//
// --repair opens only bay 0 (oil jobs) and the wrench box and keeps the follow
// camera on the mechanic; --input-script plays a file of timed input steps;
// --frame-time makes every frame that much game time (a repeatable run).
//
// The save record is a fresh one in memory; nothing is written to disk.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/windowed_runner.h"
#include "people/main_camera.h"
#include "platform/app/app_notices.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/render/camera.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "service/tool_box.h"
#include "shot_support.h"
#include "state/save_manager.h"

namespace {

struct ShowcaseOptions {
    bool repair = false;
    std::string inputScript;
};

bool ParseArguments(int argc, char** argv, app::WindowedOptions& options, ShowcaseOptions& showcase) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) {
            char* end = nullptr;
            options.seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || options.seconds < 0.0) {
                std::cerr << "wrench_showcase: --seconds needs a number of seconds, 0 or more\n";
                return false;
            }
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshotPath = argv[++i];
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--frame-time" && hasValue) {
            char* end = nullptr;
            options.frameTime = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(options.frameTime > 0.0 && options.frameTime <= 1.0 / 3.0)) {
                std::cerr << "wrench_showcase: --frame-time needs seconds above 0, at most 1/3\n";
                return false;
            }
        } else if (arg == "--repair") {
            showcase.repair = true;
        } else if (arg == "--input-script" && hasValue) {
            showcase.inputScript = argv[++i];
        } else {
            std::cerr << "wrench_showcase: unknown argument " << arg
                      << "\nusage: wrench_showcase [--seconds N] [--screenshot FILE] [--stats] [--frame-time "
                         "S] [--repair]"
                         " [--input-script FILE]\n";
            return false;
        }
    }
    return true;
}

// Zone 1 from high behind, the way the player's follow camera sees a zone: the
// queue at the head of the road in front, the five bays beyond it.
void FrameZoneOne(ww::World& world) {
    ww::Camera* camera = ww::Camera::Main(world);
    if (!camera) {
        std::cerr << "wrench_showcase: Building1 has no camera; the view stays as it is\n";
        return;
    }
    constexpr float kPitch = 50.0f;
    constexpr float kFieldOfView = 60.0f;
    constexpr float kDistance = 30.0f;          // from the camera to the point looked at
    const ww::Vec3 lookAt(-28.5f, 0.0f, 7.5f);  // between the queue's head and the bays
    ww::Object& object = camera->GetObject();
    if (auto* follow = object.GetComponent<MainCamera>()) {
        follow->SetEnabled(false);  // parked: it does not follow the mechanic
    }
    object.SetEulerAngles(ww::Vec3(kPitch, 0.0f, 0.0f));
    object.SetPosition(lookAt - object.Forward() * kDistance);
    camera->SetFieldOfView(kFieldOfView);
}

}  // namespace

int main(int argc, char** argv) {
    app::WindowedOptions options;
    ShowcaseOptions showcase;
    if (!ParseArguments(argc, argv, options, showcase)) {
        return 2;
    }
    ww::input::InputScript script;
    if (!showcase.inputScript.empty()) {
        std::vector<std::string> problems;
        if (!ww::input::InputScript::Load(showcase.inputScript, script, problems)) {
            std::cerr << "wrench_showcase: the input script cannot be played:\n";
            for (const std::string& problem : problems) {
                std::cerr << "  " << problem << "\n";
            }
            return 2;
        }
    }
    ww::Random::Seed(20261222);
    SaveManager::Data() = SaveData();
    SaveManager::Data().CompleteTutorial = true;
    SaveManager::Data().TutorialStage = 1000000;
    // Bought as a player buys them, so the scene's restore opens the bays and takes
    // their price pads away: bay 0 and the wrench box for the repair loop, else
    // zone 1's five bays.
    if (showcase.repair) {
        SaveManager::Data().LeftPriceToUnlockToolWrench = 0;
        SaveManager::Data().LeftPriceToUnlockCarBoxing1[0] = 0;
    } else {
        std::fill(SaveManager::Data().LeftPriceToUnlockCarBoxing1.begin(),
                  SaveManager::Data().LeftPriceToUnlockCarBoxing1.end(), 0);
    }

    ww::World world;
    if (!shots::LoadScene(world, "Building1", "wrench_showcase")) {
        return 1;
    }
    ZonePath1* zone = world.FindFirst<ZonePath1>();
    if (!zone) {
        std::cerr << "wrench_showcase: Building1 has no zone 1\n";
        return 1;
    }
    if (showcase.repair) {
        // The repair loop at its smallest: one bay of oil jobs and the wrench box.
        zone->SetDiagnoses({PortableType::oil});
    } else {
        FrameZoneOne(world);
    }
    if (!showcase.inputScript.empty()) {
        world.System<ww::input::InputScriptPlayer>().Play(std::move(script));
    }
    ww::AppNotices::InstallSignalHandlers();
    return app::RunWindowed(world, options);
}
