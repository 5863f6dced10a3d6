// The program's advertisements and analytics from the outside: a headless run
// of the first garage leaves its level cycle and advertisements in
// analytics.jsonl, later launches add to the file, and --ads is checked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class AdsProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = fs::temp_directory_path() / ("wrench_ads_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }

    // Runs the game headless on the first garage; the exit status.
    int Play(const std::string& arguments, std::string* errors = nullptr) const {
        const fs::path err = _root / "stderr.txt";
        const std::string command =
            std::string("'") + WRENCH_BINARY + "' --headless --scene Building1 --data-dir '" +
            (_root / "data").string() + "' " + arguments + " >/dev/null 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        if (errors) {
            *errors = testsupport::ReadAll(err);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // "event@time" (with the level for level events) for every line of the file.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream in(_root / "data" / "analytics.jsonl");
        std::string text;
        while (std::getline(in, text)) {
            const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
            EXPECT_TRUE(line.is_object()) << text;
            if (!line.is_object()) {
                continue;
            }
            std::string entry = line.value("event", "?");
            if (line.contains("level")) {
                entry += " " + line.value("level", "");
            }
            lines.push_back(entry + "@" + line["time"].dump());
        }
        return lines;
    }

    static std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& line : lines) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    fs::path _root;
};

TEST_F(AdsProgramTest, AHundredSecondsInTheGarageLeaveTheLevelCycleAndTheInterstitialsInTheFile) {
    ASSERT_EQ(Play("--seconds 100 --seed 3 --ads ready"), 0);
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(Only(lines, "level_"),
              (std::vector<std::string>{"level_start 0@0.0", "level_finished 0@40.0", "level_start 1@40.0",
                                        "level_finished 1@80.0", "level_start 2@80.0"}));
    EXPECT_EQ(Only(lines, "banner_"), std::vector<std::string>{"banner_shown@2.0"});
    // The first 52 s after start-up, the next from the idle timer 45 s later; each
    // card closes itself, with the game standing still meanwhile.
    EXPECT_EQ(Only(lines, "interstitial_"),
              (std::vector<std::string>{"interstitial_shown@52.0", "interstitial_closed@52.0",
                                        "interstitial_shown@97.0", "interstitial_closed@97.0"}));

    // The next launch adds to the file and goes on from the saved level.
    ASSERT_EQ(Play("--seconds 1 --seed 3 --ads ready"), 0);
    const std::vector<std::string> again = Lines();
    ASSERT_EQ(again.size(), lines.size() + 1);
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), again.begin()));
    EXPECT_EQ(again.back(), "level_start 2@0.0");
}

TEST_F(AdsProgramTest, WithAdsNeverThereIsNoAdvertisementButTheLevelCycleRuns) {
    ASSERT_EQ(Play("--seconds 100 --ads never"), 0);
    const std::vector<std::string> lines = Lines();
    EXPECT_TRUE(Only(lines, "banner_").empty());
    EXPECT_TRUE(Only(lines, "interstitial_").empty());
    EXPECT_EQ(Only(lines, "level_start").size(), 3u);
}

TEST_F(AdsProgramTest, AnUnknownAdsModeIsRefusedByName) {
    std::string errors;
    EXPECT_EQ(Play("--seconds 1 --ads sometimes", &errors), 2);
    EXPECT_THAT(errors, HasSubstr("--ads"));
    EXPECT_THAT(errors, HasSubstr("sometimes"));
    EXPECT_FALSE(fs::exists(_root / "data" / "analytics.jsonl"));
}

}  // namespace
