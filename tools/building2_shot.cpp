// Shows the tuning shop at work, for screenshots: zone 1's four bays bought (its
// tuning and fast cars in them, waiting for disks, spoilers, turbines and nitrous),
// cashier 1 at the desk, the lesson done; with --zone2 the second hall bought too,
// its bays, cashier and workers, and the whole shop seen from high above.
//
//   wrench_building2_shot [--zone2] [--seed N] [--seconds N] [--frame-time S] [--screenshot FILE] [--stats]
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
#include "shot_support.h"
#include "state/save_manager.h"

namespace {

struct Options {
    app::WindowedOptions window;
    bool zone2 = false;
    unsigned long seed = 20261223;
};

bool ParseSeconds(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return *end == '\0' && out >= 0.0 && out <= 3600.0;
}

bool ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) {
            if (!ParseSeconds(argv[++i], options.window.seconds)) {
                std::cerr << "wrench_building2_shot: --seconds needs a number of seconds from 0 to 3600\n";
                return false;
            }
        } else if (arg == "--frame-time" && hasValue) {
            if (!ParseSeconds(argv[++i], options.window.frameTime) || options.window.frameTime <= 0.0 ||
                options.window.frameTime > 1.0 / 3.0) {
                std::cerr << "wrench_building2_shot: --frame-time needs seconds above 0, at most 1/3\n";
                return false;
            }
        } else if (arg == "--screenshot" && hasValue) {
            options.window.screenshotPath = argv[++i];
        } else if (arg == "--stats") {
            options.window.stats = true;
        } else if (arg == "--seed" && hasValue) {
            char* end = nullptr;
            options.seed = std::strtoul(argv[++i], &end, 10);
            if (*end != '\0') {
                std::cerr << "wrench_building2_shot: --seed needs a whole number\n";
                return false;
            }
        } else if (arg == "--zone2") {
            options.zone2 = true;
        } else {
            std::cerr << "wrench_building2_shot: unknown argument " << arg
                      << "\nusage: wrench_building2_shot [--zone2] [--seed N] [--seconds N] [--frame-time S]"
                         " [--screenshot FILE] [--stats]\n";
            return false;
        }
    }
    return true;
}

SaveData ShopRecord(bool zone2) {
    SaveData data;
    data.CompleteTutorial = true;
    data.TutorialStage = 1000000;
    data.CurrentBuildingId = 1;
    data.Money = 4180;
    data.Building2LeftPrice = 0;
    std::fill(data.Building2Boxing1LeftPrice.begin(), data.Building2Boxing1LeftPrice.end(), 0);
    data.LeftPriceToUnlockBuilding2Cashier1 = 0;
    if (zone2) {
        data.Building2Zone2LeftPrice = 0;
        std::fill(data.Building2Boxing2LeftPrice.begin(), data.Building2Boxing2LeftPrice.end(), 0);
        data.LeftPriceToUnlockBuilding2Cashier2 = 0;
        data.PassiveBox3LeftPriceToUnlock = 0;
        std::fill(data.Building2Zone1UnlockWorkers.begin(), data.Building2Zone1UnlockWorkers.end(), true);
        std::fill(data.Building2Zone2UnlockWorkers.begin(), data.Building2Zone2UnlockWorkers.end(), true);
    }
    return data;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        return 2;
    }
    ww::Random::Seed(options.seed);
    SaveManager::Data() = ShopRecord(options.zone2);
    ww::World world;
    if (!shots::LoadScene(world, "Building2", "wrench_building2_shot")) {
        return 1;
    }
    // From high behind the tool boxes, over the hall or the whole shop.
    if (options.zone2) {
        shots::LookDownOn(world, ww::Vec3(4.0f, 0.0f, 7.0f), 52.0f, 36.0f);
    } else {
        shots::LookDownOn(world, ww::Vec3(-18.5f, 0.0f, 3.0f), 50.0f,
                          21.0f);  // the shop's name is out of view, not cut
    }
    ww::AppNotices::InstallSignalHandlers();
    return app::RunWindowed(world, options.window);
}
