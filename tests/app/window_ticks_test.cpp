// The window's game clock as a player meets it: the bot plays the first garage
// in a real window under Xvfb at about three frames a second (each frame held
// 0.3 s by --frame-delay, no --frame-time), and the game it plays is the one a
// headless run plays at its one tick a frame: the same notes collected at the
// desk, the same repairs, the same lessons at the same game times, the same
// purchases. A frame's several ticks are whole game ticks, not one long frame.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json Play(const fs::path& dir, bool window) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string command =
        (window
             ? testsupport::InVirtualScreen() + "env LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 '" +
                   WRENCH_BINARY + "' --mute --frame-delay 0.3 --quality low"
             : "'" + std::string(WRENCH_BINARY) + "' --headless") +
        " --autoplay --ads never --seed 5 --seconds 50 --data-dir '" + (dir / "data").string() +
        "' --report '" + (dir / "report.json").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testsupport::ReadAll(dir / "out.txt");
    return nlohmann::json::parse(testsupport::ReadAll(dir / "report.json"), nullptr, false);
}

// Fifty game seconds take fifty real ones in the window: a release build's test.
#if !defined(__SANITIZE_ADDRESS__)
TEST(WindowTicks, ThreeFramesASecondInTheWindowPlayTheHeadlessGame) {
    if (!testsupport::OnPath("xvfb-run")) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path root = fs::temp_directory_path() / ("wrench_window_ticks_" + std::to_string(::getpid()));
    const nlohmann::json headless = Play(root / "headless", false);
    const nlohmann::json window = Play(root / "window", true);
    ASSERT_TRUE(headless.is_object() && window.is_object());
    EXPECT_GT(headless["earned"]["deskNotes"].get<int>(), 0) << "the run collects notes at the desk";
    for (const char* figure : {"earned", "repairs", "tutorial", "purchases", "money", "gameSeconds"}) {
        EXPECT_EQ(window[figure], headless[figure]) << figure;
    }
    fs::remove_all(root);
}
#endif

}  // namespace
