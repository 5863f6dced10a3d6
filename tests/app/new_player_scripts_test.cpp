// The new players' orders (see tests/tutorials/new_player.h) as input scripts
// for the program itself, committed under scripts/input/new_player/: one script
// per launch of the game, each ending in "quit" (the game saves, as on any
// quit); an order that closes the game after a purchase has several launches,
// played one after another on one data directory. Each order played with
//
//     wrenchworks --headless --seed 1 --ads never --data-dir D --report R --input-script FILE
//
// must reach the end of the first-garage tutorial, and at the end of its last
// launch every car that was repaired has been paid for and has left its bay.
//
// The scripts are written from what the new player did in the program's own
// run (`bash scripts/record_new_player.sh`, which runs the disabled recorder
// below once per launch, each in a process of its own as the program's launches
// are). A change that alters the run makes a script miss: this test then says
// so, and the scripts are recorded again.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/session.h"
#include "platform/app/app_notices.h"
#include "tutorials/new_player.h"

namespace {

namespace fs = std::filesystem;
using tutorials_test::NewPlayer;
using tutorials_test::NewPlayerOrders;
using tutorials_test::Order;

const fs::path kScripts =
    fs::path(WRENCH_TEST_CONTENT_DIR).parent_path() / "scripts" / "input" / "new_player";
constexpr const char* kSeed = "1";
constexpr double kSettleSeconds = 90.0;  // hands off after the tutorial's end
constexpr double kLaunchLimit = 40.0 * 60.0;
constexpr float kFrame = 1.0f / 60.0f;  // the program's headless frame

fs::path LaunchScript(const std::string& order, int launch) {
    return kScripts / (order + "." + std::to_string(launch) + ".script");
}
int Launches(const std::string& order) {
    int launches = 0;
    while (fs::exists(LaunchScript(order, launches + 1))) {
        ++launches;
    }
    return launches;
}

// ------------------------------------------------------------------ playing the scripts

struct LaunchResult {
    int exitCode = -1;
    nlohmann::json report;
};

LaunchResult PlayLaunch(const fs::path& data, const fs::path& script, int launch) {
    const fs::path report = data / ("report" + std::to_string(launch) + ".json");
    const std::string command = std::string("'") + WRENCH_BINARY + "' --headless --seed " + kSeed +
                                " --ads never --data-dir '" + data.string() + "' --report '" +
                                report.string() + "' --input-script '" + script.string() +
                                "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    LaunchResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(report);
    if (in) {
        result.report = nlohmann::json::parse(in, nullptr, false);
    }
    return result;
}

class NewPlayerScripts : public ::testing::TestWithParam<Order> {
protected:
    void SetUp() override {
        _data = fs::temp_directory_path() /
                ("wrench_new_player_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(_data);
    }
    void TearDown() override { fs::remove_all(_data); }

    fs::path _data;
};

TEST_P(NewPlayerScripts, EachReachesTheTutorialsEndAndEveryRepairedCarIsPaidForAndGone) {
    const std::string order = GetParam().name;
    const int launches = Launches(order);
    ASSERT_GT(launches, 0) << "no script for " << order << " in " << kScripts;
    nlohmann::json last;
    for (int launch = 1; launch <= launches; ++launch) {
        const LaunchResult result = PlayLaunch(_data, LaunchScript(order, launch), launch);
        ASSERT_EQ(result.exitCode, 0) << LaunchScript(order, launch);
        ASSERT_TRUE(result.report.is_object()) << "launch " << launch << " wrote its report";
        last = result.report;
    }
    const nlohmann::json& repairs = last["repairs"];
    std::printf(
        "[ %s ] %d launches; the last: tutorial completed %s at %s game-seconds, %d repairs, %d drivers "
        "paid, %d cars left, %d repaired cars still in a bay\n",
        order.c_str(), launches, last["tutorial"]["completed"].dump().c_str(),
        last["tutorial"]["completedAt"].dump().c_str(), repairs["total"].get<int>(),
        repairs["driversPaid"].get<int>(), repairs["carsLeft"].get<int>(),
        repairs["repairedInBays"].get<int>());
    EXPECT_TRUE(last["tutorial"]["completed"].get<bool>())
        << "the scripts no longer reach the tutorial's end: if the game's run changed on purpose, record "
           "them "
           "again with bash scripts/record_new_player.sh";
    EXPECT_GT(repairs["total"].get<int>(), 0);
    EXPECT_EQ(repairs["carsLeft"].get<int>(), repairs["total"].get<int>())
        << "every repaired car left its bay";
    EXPECT_EQ(repairs["repairedInBays"].get<int>(), 0);
}

// The program's release build plays them; a sanitizer build leaves them to it.
#if !defined(__SANITIZE_ADDRESS__)
INSTANTIATE_TEST_SUITE_P(Orders, NewPlayerScripts, ::testing::ValuesIn(NewPlayerOrders()),
                         [](const auto& info) { return std::string(info.param.name); });
#else
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NewPlayerScripts);
#endif

// ------------------------------------------------------------------ recording them

// Writes every event the new player injects between frames as a script step, at
// the player's time of the frame it goes into (floored to the microsecond, so
// that it is due in that same frame when played back).
class ScriptWriter {
public:
    explicit ScriptWriter(const fs::path& file) : _out(file) {}
    void Watch(ww::World& world) {
        _watching = world.System<ww::input::InputSystem>().OnInjected.Subscribe(
            [this, &world](const ww::input::InputEvent& event) { Write(world, event); });
    }
    void Quit(ww::World& world) { Line(world, "quit"); }

private:
    void Write(ww::World& world, const ww::input::InputEvent& event) {
        char text[96];
        if (const auto* down = std::get_if<ww::input::PointerDown>(&event)) {
            std::snprintf(text, sizeof text, "press %.3f %.3f pointer %d", down->position.x, down->position.y,
                          down->pointerId);
        } else if (const auto* move = std::get_if<ww::input::PointerMove>(&event)) {
            std::snprintf(text, sizeof text, "move %.3f %.3f pointer %d", move->position.x, move->position.y,
                          move->pointerId);
        } else if (const auto* up = std::get_if<ww::input::PointerUp>(&event)) {
            std::snprintf(text, sizeof text, "release %.3f %.3f pointer %d", up->position.x, up->position.y,
                          up->pointerId);
        } else {
            return;
        }
        Line(world, text);
    }
    void Line(ww::World& world, const char* step) {
        const double next = world.GetTime().unscaledTime + static_cast<double>(kFrame);
        const double at = std::floor(next * 1e6) / 1e6;
        char time[32];
        std::snprintf(time, sizeof time, "%.6f", at);
        _out << time << " " << step << "\n";
    }
    std::ofstream _out;
    ww::Subscription _watching;
};

// One launch of one order, in the program's own run. WRENCH_RECORD_ORDER names
// the order, WRENCH_RECORD_LAUNCH the launch (1 and up), WRENCH_RECORD_DATA the
// data directory the launches share; a file "more" is left there when the order
// closes the game for another launch.
TEST(NewPlayerScriptRecorder, DISABLED_RecordOneLaunch) {
    const char* name = std::getenv("WRENCH_RECORD_ORDER");
    const char* launchText = std::getenv("WRENCH_RECORD_LAUNCH");
    const char* dataDir = std::getenv("WRENCH_RECORD_DATA");
    ASSERT_TRUE(name && launchText && dataDir) << "run it from scripts/record_new_player.sh";
    const Order* order = nullptr;
    for (const Order& candidate : NewPlayerOrders()) {
        order = std::string(candidate.name) == name ? &candidate : order;
    }
    ASSERT_NE(order, nullptr) << "no order " << name;
    const int launch = std::stoi(launchText);
    fs::remove(fs::path(dataDir) / "more");
    fs::create_directories(kScripts);

    ScriptWriter writer(LaunchScript(name, launch));
    std::unique_ptr<NewPlayer> player;
    bool watching = false;
    int bought = -1;
    double settleFrom = -1.0;
    bool done = false;
    app::SetHeadlessFrameHook([&](ww::World& world) {
        if (done) {
            return;
        }
        if (!watching) {
            writer.Watch(world);
            watching = true;
        }
        if (world.ActiveSceneName() != "Building1" || !world.FindByPath("/Player")) {
            return;
        }
        if (!player) {
            player = std::make_unique<NewPlayer>(world);
            player->Do(order->steps(*player));
        }
        const SaveData& save = SaveManager::Data();
        const int spots = player->SpotsBought();
        if (bought < 0) {
            bought = spots;
        }
        if (spots > bought && !save.CompleteTutorial && launch <= order->relaunches) {
            std::ofstream(fs::path(dataDir) / "more") << "\n";
            player->Lift();
            writer.Quit(world);
            ww::AppNotices::RaiseQuit();
            done = true;
            return;
        }
        if (!save.CompleteTutorial) {
            player->Act();
            return;
        }
        if (settleFrom < 0.0) {
            player->Lift();
            settleFrom = ww::Time::TimeSinceStart();
        }
        // Hands off; the run ends at the first moment after the wait when no
        // repaired car stands in a bay (the worker goes on repairing).
        bool carWaiting = false;
        for (const CarBoxing* bay : world.FindAll<CarBoxing>()) {
            const Car* car = bay->ActiveCar();
            carWaiting = carWaiting || (car && !bay->IsEmpty() && car->RepairElements() <= 0);
        }
        if (ww::Time::TimeSinceStart() - settleFrom >= kSettleSeconds && !carWaiting) {
            writer.Quit(world);
            ww::AppNotices::RaiseQuit();
            done = true;
        }
    });
    app::Options options;
    options.headless = true;
    options.seed = std::stoull(kSeed);
    options.ads = ww::publishing::AdsReadiness::never;
    options.dataDir = dataDir;
    options.seconds = kLaunchLimit;
    const int status = app::RunGame(options);
    app::SetHeadlessFrameHook({});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(done) << "the launch ended by itself within " << kLaunchLimit << " game-seconds";
}

}  // namespace
