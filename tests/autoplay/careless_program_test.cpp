// The careless style and the watchman through the program itself (--headless
// --autoplay careless --watch --report): from a fresh game, seeds of careless
// play keep every promise and mostly get through the first building's lessons;
// a promise broken is named and makes the run fail. The long plays run in the
// release build only; the sanitizer build plays two short ones.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/files.h"
#include "support/sanitizer_build.h"

namespace {

namespace fs = std::filesystem;

using testsupport::kSanitized;

class CarelessProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        _root = fs::temp_directory_path() / ("wrench_careless_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }

    int Run(const std::string& arguments) const {
        const std::string command = std::string("'") + WRENCH_BINARY + "' " + arguments + " >>'" +
                                    (_root / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Plays a fresh game (or the one in dir) and reads the report; the exit status in status.
    nlohmann::json Play(const std::string& style, int seed, double seconds, int& status,
                        const std::string& dir = "data") const {
        const fs::path report = _root / (dir + "-" + std::to_string(seed) + ".json");
        status =
            Run("--headless --autoplay " + style + " --watch --seconds " + std::to_string(seconds) +
                " --seed " + std::to_string(seed) + " --data-dir '" +
                (_root / (dir + std::to_string(seed))).string() + "' --report '" + report.string() + "'");
        return nlohmann::json::parse(testsupport::ReadAll(report), nullptr, false);
    }
    std::string Output() const { return testsupport::ReadAll(_root / "out.txt"); }

    fs::path _root;
};

// Ten game-minutes of careless play from a fresh game, seed by seed (two and three
// minutes under the sanitizers): nothing the watchman looks at is broken.
class CarelessSeeds : public CarelessProgram, public ::testing::WithParamInterface<int> {};

TEST_P(CarelessSeeds, CarelessPlayKeepsEveryPromise) {
    const int seed = GetParam();
    if (kSanitized && seed > 2) {
        GTEST_SKIP() << "two seeds under the sanitizers";
    }
    int status = -1;
    const nlohmann::json report = Play("careless", seed, kSanitized ? 180.0 : 600.0, status);
    ASSERT_TRUE(report.is_object()) << Output();
    EXPECT_EQ(status, 0) << Output();
    ASSERT_TRUE(report.contains("brokenPromises")) << "the watchman's list is in the report";
    EXPECT_EQ(report["brokenPromises"].size(), 0u) << report["brokenPromises"].dump(2);
    EXPECT_GT(report["repairs"]["total"].get<int>(), 0) << "the sensible hand-overs got on with the game";
}

INSTANTIATE_TEST_SUITE_P(Seeds, CarelessSeeds, ::testing::Values(1, 2, 3, 4, 5));

// Most seeds of careless play get through the first building's lessons within
// twenty-five game-minutes: the hand-overs to the sensible style see to that.
TEST_F(CarelessProgram, CarelessPlayGetsThroughTheFirstBuildingsLessonsInMostSeeds) {
    if (kSanitized) {
        GTEST_SKIP() << "long plays run in the release build";
    }
    int completed = 0;
    for (int seed = 11; seed <= 15; ++seed) {
        int status = -1;
        const nlohmann::json report = Play("careless", seed, 1500.0, status);
        ASSERT_TRUE(report.is_object()) << Output();
        EXPECT_EQ(status, 0) << report["brokenPromises"].dump(2);
        completed += report["tutorial"]["completed"].get<bool>() ? 1 : 0;
    }
    EXPECT_GE(completed, 4) << "of five seeds";
}

// "sensible" names the style plain --autoplay plays: the same run.
TEST_F(CarelessProgram, TheSensibleStyleIsPlainAutoplay) {
    int status = -1;
    const nlohmann::json named = Play("sensible", 3, 90.0, status, "named");
    ASSERT_EQ(status, 0) << Output();
    const fs::path report = _root / "plain.json";
    ASSERT_EQ(Run("--headless --autoplay --watch --seconds 90 --seed 3 --data-dir '" +
                  (_root / "plain").string() + "' --report '" + report.string() + "'"),
              0)
        << Output();
    const nlohmann::json plain = nlohmann::json::parse(testsupport::ReadAll(report), nullptr, false);
    for (const char* figure : {"wallet", "purchases", "repairs", "earned", "tutorial", "peakAlive"}) {
        EXPECT_EQ(named[figure], plain[figure]) << figure;
    }
    EXPECT_EQ(Run("--headless --autoplay reckless --seconds 1"), 2) << "an unknown style is refused";
    EXPECT_NE(Output().find("reckless"), std::string::npos) << Output();
}

// A game whose first lesson cannot be done (the wrench box's pad asks a million):
// after ten minutes of sensible play in the lesson's first stage the watchman
// says so, the run names the promise and fails.
TEST_F(CarelessProgram, ABrokenPromiseIsNamedAndTheRunFails) {
    const fs::path save = _root / "stuck.json";
    std::ofstream(save) << R"({"LeftPriceToUnlockToolWrench": 1000000})";
    ASSERT_EQ(Run("save import '" + save.string() + "' --data-dir '" + (_root / "stuck7").string() + "'"), 0)
        << Output();
    int status = -1;
    const nlohmann::json report = Play("careless", 7, kSanitized ? 900.0 : 1200.0, status, "stuck");
    EXPECT_EQ(status, 3) << Output();
    EXPECT_NE(Output().find("\"tutorial stage left\""), std::string::npos) << Output();
    ASSERT_TRUE(report.is_object()) << Output();
    ASSERT_EQ(report["brokenPromises"].size(), 1u) << report.dump(2);
    const nlohmann::json& broken = report["brokenPromises"][0];
    EXPECT_EQ(broken["promise"], "tutorial stage left");
    EXPECT_EQ(broken["seed"], "7");
    EXPECT_GE(broken["time"].get<double>(), 600.0) << "ten minutes of sensible play at least";
}

// Found by the watchman: the bundles a full passive box scatters onto the floor
// fell through it (a thin slab), and a super car's suitcase thrown off the
// floor's edge fell for good. Sensible play of the first quarter hour of seed 1
// met the bundles; careless seeds 2 and 4 the suitcase.
TEST_F(CarelessProgram, BundlesAndSuitcasesStayOnTheFloor) {
    if (kSanitized) {
        GTEST_SKIP() << "long plays run in the release build";
    }
    int status = -1;
    const nlohmann::json sensible = Play("sensible", 1, 900.0, status, "bundles");
    EXPECT_EQ(status, 0) << sensible["brokenPromises"].dump(2);
    for (const int seed : {2, 4}) {
        const nlohmann::json careless = Play("careless", seed, 1800.0, status, "suitcase");
        EXPECT_EQ(status, 0) << careless["brokenPromises"].dump(2);
    }
}

}  // namespace
