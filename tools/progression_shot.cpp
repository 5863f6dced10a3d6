// Shows the first garage bought out, for screenshots: every bay, zone, box,
// cashier and worker of the save record bought, the lesson done, the whole hall
// seen from high above; or the office panel open at zone 1's desk; or, with
// --mechanic, the follow camera behind the mechanic standing at X Z.
//
//   wrench_progression_shot [--office] [--mechanic X Z] [--seconds N] [--screenshot FILE] [--stats]
//
// The save record is made in memory; nothing is written to disk.

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/windowed_runner.h"
#include "platform/app/app_notices.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "progression/secretaring.h"
#include "shot_support.h"
#include "state/monies.h"
#include "state/save_manager.h"

namespace {

struct Options {
    app::WindowedOptions window;
    bool office = false;
    bool moveMechanic = false;
    float mechanicX = 0.0f;
    float mechanicZ = 0.0f;
};

bool ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) {
            char* end = nullptr;
            options.window.seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || options.window.seconds < 0.0) {
                std::cerr << "wrench_progression_shot: --seconds needs a number of seconds, 0 or more\n";
                return false;
            }
        } else if (arg == "--screenshot" && hasValue) {
            options.window.screenshotPath = argv[++i];
        } else if (arg == "--stats") {
            options.window.stats = true;
        } else if (arg == "--office") {
            options.office = true;
        } else if (arg == "--mechanic" && i + 2 < argc) {
            if (!shots::ReadFloorPlace(argv[i + 1], argv[i + 2], options.mechanicX, options.mechanicZ)) {
                std::cerr << "wrench_progression_shot: --mechanic needs two numbers, X and Z\n";
                return false;
            }
            options.moveMechanic = true;
            i += 2;
        } else {
            std::cerr << "wrench_progression_shot: unknown argument " << arg
                      << "\nusage: wrench_progression_shot [--office] [--mechanic X Z] [--seconds N] "
                         "[--screenshot FILE]"
                         " [--stats]\n";
            return false;
        }
    }
    return true;
}

// Everything of the first garage bought, every worker of both halls hired and a
// few of the player's upgrades.
SaveData BoughtOut() {
    SaveData data;
    data.CompleteTutorial = true;
    data.TutorialStage = 1000000;
    data.Money = 6240;  // what a player keeps after buying the hall out
    for (auto* prices : {&data.LeftPriceToUnlockCarBoxing1, &data.LeftPriceToUnlockCarBoxing2,
                         &data.LeftPriceToUnlockCarBoxing4}) {
        std::fill(prices->begin(), prices->end(), 0);
    }
    data.LeftPriceToUnlockCashier1 = 0;
    data.LeftPriceToUnlockCashier2 = 0;
    data.LeftPriceToUnlockZone2 = 0;
    data.LeftPriceToUnlockZone4 = 0;
    data.LeftPriceToUnlockToolWrench = 0;
    data.PassiveBox1LeftPriceToUnlock = 0;
    data.PassiveBox2LeftPriceToUnlock = 0;
    std::fill(data.Zone1UnlockWorkers.begin(), data.Zone1UnlockWorkers.end(), true);
    std::fill(data.Zone2UnlockWorkers.begin(), data.Zone2UnlockWorkers.end(), true);
    data.UpgradePlayerSpeedLevel = 2;
    data.UpgradePlayerMagnetLevel = 1;
    data.UpgradePlayerPickUpItemsLevel = 4;
    return data;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        return 2;
    }
    ww::Random::Seed(20261223);
    SaveManager::Data() = BoughtOut();
    if (options.office) {
        SaveManager::Data().Zone1UnlockWorkers = {true, false, false};
        SaveManager::Data().UpgradeWorkersSpeedLevel = 1;
        SaveManager::Data().Money = 1200;
    }
    ww::World world;
    if (!shots::LoadScene(world, "Building1", "wrench_progression_shot")) {
        return 1;
    }
    if (options.office) {
        Secretaring::OpenPanel(0, 0);
    } else if (options.moveMechanic) {
        shots::PlaceMechanic(world, options.mechanicX, options.mechanicZ);
    } else {
        // The whole hall from high above the south wall.
        shots::LookDownOn(world, ww::Vec3(3.0f, 0.0f, -4.0f), 58.0f, 78.0f);
    }
    ww::AppNotices::InstallSignalHandlers();
    return app::RunWindowed(world, options.window);
}
