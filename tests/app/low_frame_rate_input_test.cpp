// Short taps and quick clicks at three frames a second, played through the
// program's real input path (an input script on the first garage): a press and
// a release that fall within one frame still count. A steering key's tap walks
// the player as far as the same tap does at sixty frames a second; a click on
// the HUD's pause button and on the menu's Quit clicks, in the window too.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSixty = "0.0166667";
constexpr const char* kThree = "0.3333333";  // frames end at 1.0, 1.333, 1.667, 2.0 ...

class LowFrameRateInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _root =
            fs::temp_directory_path() / ("wrench_low_fps_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }

    // Plays the script on "Building1" for at most `seconds`; the exit status.
    int Play(const std::string& name, const std::string& script, const char* frameTime, double seconds,
             bool window = false) const {
        const fs::path dir = _root / name;
        fs::create_directories(dir);
        std::ofstream(dir / "input.script") << script;
        const std::string command =
            (window
                 ? testsupport::InVirtualScreen() + "env LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 "
                 : std::string()) +
            "'" + WRENCH_BINARY + "'" + (window ? " --mute" : " --headless") +
            " --scene Building1 --seed 5 --ads never --seconds " + std::to_string(seconds) +
            " --frame-time " + frameTime + " --data-dir '" + (dir / "data").string() + "' --input-script '" +
            (dir / "input.script").string() + "' --report '" + (dir / "report.json").string() +
            "' --dump-scene '" + (dir / "scene.json").string() + "' >'" + (dir / "out.txt").string() +
            "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Game seconds the run lasted.
    double GameSeconds(const std::string& name) const {
        const auto report =
            nlohmann::json::parse(testsupport::ReadAll(_root / name / "report.json"), nullptr, false);
        return report.is_object() ? report.value("gameSeconds", -1.0) : -1.0;
    }
    // Where the player stood at the end (x, z).
    std::pair<double, double> PlayerAt(const std::string& name) const {
        const auto scene =
            nlohmann::json::parse(testsupport::ReadAll(_root / name / "scene.json"), nullptr, false);
        std::pair<double, double> found{1e9, 1e9};
        const auto visit = [&found](const nlohmann::json& node, const auto& self) -> void {
            if (node.is_object()) {
                if (node.value("path", "") == "/Player" && node.contains("position")) {
                    found = {node["position"][0].get<double>(), node["position"][2].get<double>()};
                }
                for (const auto& item : node.items()) {
                    self(item.value(), self);
                }
            } else if (node.is_array()) {
                for (const auto& item : node) {
                    self(item, self);
                }
            }
        };
        visit(scene, visit);
        return found;
    }
    std::string Output(const std::string& name) const {
        return testsupport::ReadAll(_root / name / "out.txt");
    }

    fs::path _root;
};

TEST_F(LowFrameRateInputTest, ATapWithinOneFrameWalksAsFarAsAtSixtyFramesASecond) {
    // Each tap's press and release fall within one frame at three frames a second.
    const struct {
        const char* name;
        const char* key;
        double down;
        double up;
        double dx;  // which way the player goes: +1 right, -1 left
        double dz;
    } taps[] = {
        {"d_0.15", "d", 1.05, 1.2, 1.0, 0.0},
        {"left_0.3", "Left", 1.01, 1.31, -1.0, 0.0},
        {"w_0.05", "w", 1.1, 1.15, 0.0, 1.0},
    };
    ASSERT_EQ(Play("still", "", kThree, 3.0), 0);
    const auto start = PlayerAt("still");
    ASSERT_LT(start.first, 1e8) << "the dump shows the player";
    double previousLength = 0.0;
    double previousDistance = 0.0;
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.name);
        const std::string script = std::to_string(tap.down) + " key-down " + tap.key + "\n" +
                                   std::to_string(tap.up) + " key-up " + tap.key + "\n";
        ASSERT_EQ(Play(std::string(tap.name) + "_60", script, kSixty, 3.0), 0);
        ASSERT_EQ(Play(std::string(tap.name) + "_3", script, kThree, 3.0), 0);
        const auto fast = PlayerAt(std::string(tap.name) + "_60");
        const auto slow = PlayerAt(std::string(tap.name) + "_3");
        const double fastDistance =
            (fast.first - start.first) * tap.dx + (fast.second - start.second) * tap.dz;
        const double slowDistance =
            (slow.first - start.first) * tap.dx + (slow.second - start.second) * tap.dz;
        EXPECT_GT(fastDistance, 0.0);
        // The same tap, to within one 0.02 s physics step at full speed (6 m/s).
        EXPECT_NEAR(slowDistance, fastDistance, 0.12)
            << "at 3 frames a second the tap walked " << slowDistance << " m, at 60 " << fastDistance << " m";
        if (tap.up - tap.down > previousLength) {
            EXPECT_GT(slowDistance, previousDistance) << "a longer tap walks further";
        }
        previousLength = tap.up - tap.down;
        previousDistance = slowDistance;
    }
}

TEST_F(LowFrameRateInputTest, QuickClicksOnThePauseButtonAndOnQuitClick) {
    // The HUD's pause button sits in the top-left corner (57, 663) and the menu's
    // Quit at (640, 160) of the 1280x720 screen. Quitting ends the run long before
    // its 20 s; the menu stands the game still, so the game time is the frame's
    // where the menu opened.
    const struct {
        const char* name;
        const char* script;
        double endsAt;
    } cases[] = {
        {"escape_and_quit_in_one_frame",
         "1.02 key-down Escape\n1.05 key-up Escape\n1.1 press 640 160 pointer 0\n1.15 release 640 160 "
         "pointer 0\n",
         4.0 / 3.0},
        {"escape_then_quit_a_second_later",
         "1.02 key-down Escape\n1.05 key-up Escape\n2.1 press 640 160 pointer 0\n2.15 release 640 160 "
         "pointer 0\n",
         4.0 / 3.0},
        {"pause_button_then_quit",
         "1.7 press 57 663 pointer 0\n1.75 release 57 663 pointer 0\n3.1 press 640 160 pointer 0\n"
         "+0.05 release 640 160 pointer 0\n",
         2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Play(c.name, c.script, kThree, 20.0), 0) << Output(c.name);
        EXPECT_NEAR(GameSeconds(c.name), c.endsAt, 0.01);
    }
}

TEST_F(LowFrameRateInputTest, InTheWindowEscapeAndQuitWithinOneFrameQuit) {
    if (!testsupport::OnPath("xvfb-run")) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    ASSERT_EQ(Play("window",
                   "1.02 key-down Escape\n1.05 key-up Escape\n1.1 press 640 160 pointer 0\n"
                   "1.15 release 640 160 pointer 0\n",
                   kThree, 20.0, true),
              0)
        << Output("window");
    EXPECT_NEAR(GameSeconds("window"), 4.0 / 3.0, 0.01) << Output("window");
}

}  // namespace
