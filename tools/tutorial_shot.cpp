// Shows the first garage's tutorial at the start of a stage, for screenshots: the
// save record is made as it stands when that stage begins, and the game runs in
// the window for the given game time (at a fixed frame time, so a shot repeats).
//
//   wrench_tutorial_shot --stage N [--mechanic X Z] [--seconds S] [--screenshot FILE]
//
// --mechanic puts the mechanic elsewhere on the floor first (to bring a goal into
// view, or to take it out of view for the screen-edge arrow). Nothing is written to disk.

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
#include "state/tutorial_stage_record.h"

namespace {

struct Options {
    app::WindowedOptions window;
    int stage = 0;
    bool moveMechanic = false;
    float mechanicX = 0.0f;
    float mechanicZ = 0.0f;
};

bool ReadNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

bool ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        double value = 0.0;
        if (arg == "--stage" && i + 1 < argc && ReadNumber(argv[i + 1], value) && value >= 0 && value <= 8) {
            options.stage = static_cast<int>(value);
            ++i;
        } else if (arg == "--seconds" && i + 1 < argc && ReadNumber(argv[i + 1], value) && value >= 0) {
            options.window.seconds = value;
            ++i;
        } else if (arg == "--mechanic" && i + 2 < argc) {
            if (!shots::ReadFloorPlace(argv[i + 1], argv[i + 2], options.mechanicX, options.mechanicZ)) {
                std::cerr << "wrench_tutorial_shot: --mechanic needs two numbers, X and Z\n";
                return false;
            }
            options.moveMechanic = true;
            i += 2;
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options.window.screenshotPath = argv[++i];
        } else {
            std::cerr << "wrench_tutorial_shot: bad argument " << arg
                      << "\nusage: wrench_tutorial_shot --stage 0..8 [--mechanic X Z] [--seconds S] "
                         "[--screenshot FILE]\n";
            return false;
        }
    }
    return true;
}

// What has been bought by the time the stage begins, and a little money.
SaveData RecordAtStage(int stage) {
    SaveData data;
    RecordAtTutorialStage(data, stage);
    data.Money = stage == 0 ? 0 : stage >= 6 ? 60 : 30;
    return data;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        return 2;
    }
    ww::Random::Seed(20261223);
    SaveManager::Data() = RecordAtStage(options.stage);
    options.window.frameTime = 1.0 / 30.0;
    ww::World world;
    if (!shots::LoadScene(world, "Building1", "wrench_tutorial_shot")) {
        return 1;
    }
    if (options.moveMechanic) {
        shots::PlaceMechanic(world, options.mechanicX, options.mechanicZ);
    }
    ww::AppNotices::InstallSignalHandlers();
    return app::RunWindowed(world, options.window);
}
