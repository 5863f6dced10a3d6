#pragma once
// The pictures the showcase tool makes, one Shot per subcommand: the save record
// the scene starts from, the launch hooks installed before it loads, what is set
// up once it has loaded (the camera, a stage of the lesson, a bonus running) and,
// for the two that draw their own frames, how they run. The command line, the
// seed, the scene load and the window are the tool's one set-up path
// (tools/showcase.cpp).

#include <string>
#include <vector>

#include "app/windowed_runner.h"

namespace ww {
class World;
}
struct SaveData;

namespace showcase {

// Each shot takes only the options it lists.
enum Option : unsigned {
    kSeconds = 1u << 0,
    kScreenshot = 1u << 1,
    kStats = 1u << 2,
    kFrameTime = 1u << 3,
    kInputScript = 1u << 4,
    kSeed = 1u << 5,
    kMechanic = 1u << 6,
    kStage = 1u << 7,
    kStacked = 1u << 8,
    kZone2 = 1u << 9,
    kInterstitial = 1u << 10,
};
// What every shot drawn by the windowed loop takes.
constexpr unsigned kWindowed = kSeconds | kScreenshot | kStats | kFrameTime | kInputScript | kSeed;

// What the command line gave, over the shot's defaults.
struct Options {
    app::WindowedOptions window;
    unsigned long seed = 0;
    std::string inputScript;
    bool moveMechanic = false;
    float mechanicX = 0.0f;
    float mechanicZ = 0.0f;
    int stage = 0;
    int stacked = 36;  // enough to outlast the dozen notes already taken
    bool zone2 = false;
    bool interstitial = false;
};

struct Shot {
    const char* name;
    const char* what;  // one line of the usage
    const char* scene;
    unsigned options = kWindowed;
    unsigned required = 0;  // options it cannot do without
    unsigned long seed = 20261223;
    double seconds = -1.0;  // game seconds by default; negative runs until the window closes
    double minSeconds = 0.0;
    double frameTime = 0.0;  // above 0: the fixed frame time by default
    SaveData (*record)(const Options&) = nullptr;
    // Launch hooks, installed before the scene loads; none when null.
    void (*beforeLoad)(ww::World&, const Options&) = nullptr;
    // After the scene has loaded; false (with a message) when the scene lacks what the shot needs.
    bool (*stage)(ww::World&, const Options&) = nullptr;
    // Draws the frames itself; the windowed loop when null.
    int (*run)(ww::World&, const Options&) = nullptr;
};

const std::vector<Shot>& Shots();

}  // namespace showcase
