// The advertisements' pacing from the outside. A new game played by the bot for
// its first quarter hour, with no --ads and with --ads random: the analytics file
// shows no interstitial in the first 10 minutes and no two within 3 minutes,
// while the game's asks keep their own schedule (the first 52 s in; later ones 40
// to 45 s after the timers' last restart: an ask that passed the 40-s gate, or a
// rewarded video). The sanitizer build plays four minutes with the pacing set
// shorter in the settings. The play time is kept with the settings, not in the
// saved game, and goes on from one launch to the next.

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

#include "platform/store/key_value_store.h"
#include "support/files.h"
#include "support/sanitizer_build.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using testsupport::kSanitized;

// Frame times add up in floats: a few milliseconds of slack on a quarter hour.
constexpr double kSlack = 0.01;

struct Pacing {
    double quiet;
    double gap;
    double seconds;  // of play
};

class AdPacingProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _root =
            fs::temp_directory_path() / ("wrench_pacing_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }

    fs::path Data(const std::string& run) const { return _root / run; }

    int Play(const std::string& run, const std::string& arguments) const {
        const std::string command = std::string("'") + WRENCH_BINARY + "' --headless --data-dir '" +
                                    Data(run).string() + "' " + arguments + " >'" +
                                    (_root / (run + ".out")).string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<json> Events(const std::string& run) const {
        std::vector<json> lines;
        std::ifstream in(Data(run) / "analytics.jsonl");
        std::string text;
        while (std::getline(in, text)) {
            lines.push_back(json::parse(text, nullptr, false));
        }
        return lines;
    }

    // The settings' text in the store of that run's data directory.
    json StoredSettings(const std::string& run) const {
        auto store = ww::KeyValueStore::Open(Data(run) / "prefs.sqlite3", nullptr);
        const auto text = store ? store->Get("settings") : std::nullopt;
        return text ? json::parse(*text, nullptr, false) : json();
    }
    void StoreSettings(const std::string& run, const json& settings) const {
        fs::create_directories(Data(run));
        auto store = ww::KeyValueStore::Open(Data(run) / "prefs.sqlite3", nullptr);
        ASSERT_TRUE(store && store->Set("settings", settings.dump()));
    }

    fs::path _root;
};

// The caps in the file: interstitials shown only after `quiet`, `gap` apart.
void ExpectTheCaps(const std::vector<json>& events, const Pacing& pacing) {
    std::vector<double> shown;
    for (const json& e : events) {
        if (e.value("event", "") == "interstitial_shown") {
            shown.push_back(e["time"].get<double>());
        }
    }
    ASSERT_FALSE(shown.empty()) << "after the quiet minutes the game shows interstitials again";
    EXPECT_GE(shown.front(), pacing.quiet - kSlack) << "none in the first minutes";
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i] - shown[i - 1], pacing.gap - kSlack) << "two within the gap, at " << shown[i];
    }
}

// The game's own schedule in the file: the first ask 52 s in; every later ask 40
// to 45 s after the latest restart of the timers before it, and no restart left
// without an ask 45 s on (unless the run ended or another restart came first).
void ExpectTheGamesSchedule(const std::vector<json>& events, double runSeconds) {
    std::vector<double> asks;
    std::vector<double> restarts;
    bool first = true;
    for (const json& e : events) {
        const std::string name = e.value("event", "");
        const double at = e["time"].get<double>();
        if (name == "ad_request" && e.value("format", "") == "interstitial") {
            asks.push_back(at);
            // The first ask restarts the timers only when it was answered with a card.
            if (!first || e.value("ready", false)) {
                restarts.push_back(at);
            }
            first = false;
        } else if (name == "rewarded_show") {
            restarts.push_back(at);
        }
    }
    ASSERT_FALSE(asks.empty());
    EXPECT_NEAR(asks.front(), 52.0, kSlack);
    for (std::size_t i = 1; i < asks.size(); ++i) {
        double latest = -1.0;
        for (const double restart : restarts) {
            if (restart < asks[i] - kSlack) {
                latest = restart;
            }
        }
        ASSERT_GE(latest, 0.0) << "an ask at " << asks[i] << " before the timers ever restarted";
        EXPECT_GE(asks[i] - latest, 40.0 - kSlack) << "the ask at " << asks[i];
        EXPECT_LE(asks[i] - latest, 45.0 + kSlack) << "the ask at " << asks[i];
    }
    for (std::size_t i = 0; i < restarts.size(); ++i) {
        const double due = restarts[i] + 45.0;
        const bool restartedBefore = i + 1 < restarts.size() && restarts[i + 1] < due + kSlack;
        if (due > runSeconds - kSlack || restartedBefore) {
            continue;
        }
        bool asked = false;
        for (const double ask : asks) {
            asked = asked || (ask > restarts[i] + kSlack && ask < due + kSlack);
        }
        EXPECT_TRUE(asked) << "no ask within 45 s of the restart at " << restarts[i];
    }
}

TEST_F(AdPacingProgramTest, AQuarterHourOfANewGameKeepsTheCapsAndTheGamesSchedule) {
    // The shipped pacing; under the sanitizers a shorter one, set in the settings.
    const Pacing pacing = kSanitized ? Pacing{40.0, 60.0, 240.0} : Pacing{600.0, 180.0, 900.0};
    const struct {
        const char* name;
        const char* ads;
    } runs[] = {{"default", ""}, {"random", "--ads random"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        if (kSanitized) {
            StoreSettings(run.name, {{"version", 1},
                                     {"interstitialQuietSeconds", pacing.quiet},
                                     {"interstitialGapSeconds", pacing.gap}});
        }
        ASSERT_EQ(Play(run.name, std::string("--autoplay --seed 3 --seconds ") +
                                     std::to_string(pacing.seconds) + " " + run.ads),
                  0)
            << testsupport::ReadAll(_root / (std::string(run.name) + ".out"));
        const std::vector<json> events = Events(run.name);
        ExpectTheCaps(events, pacing);
        ExpectTheGamesSchedule(events, pacing.seconds);
        int asks = 0;
        int shown = 0;
        for (const json& e : events) {
            asks += e.value("event", "") == "ad_request" ? 1 : 0;
            shown += e.value("event", "") == "interstitial_shown" ? 1 : 0;
        }
        std::printf("%s: %d asks, %d interstitials shown in %.0f s\n", run.name, asks, shown, pacing.seconds);
    }
}

TEST_F(AdPacingProgramTest, PlayTimeIsKeptWithTheSettingsAcrossLaunchesAndAResetGame) {
    ASSERT_EQ(Play("player", "--scene Building1 --seconds 30 --seed 1"), 0);
    EXPECT_NEAR(StoredSettings("player").value("playSeconds", -1.0), 30.0, kSlack);
    ASSERT_EQ(Play("player", "save reset"), 0);
    ASSERT_EQ(Play("player", "--scene Building1 --seconds 20 --seed 1"), 0);
    const json settings = StoredSettings("player");
    EXPECT_NEAR(settings.value("playSeconds", -1.0), 50.0, kSlack) << "starting over is not new play time";
    EXPECT_EQ(settings.value("lastInterstitialAt", 0.0), -1.0);
    EXPECT_EQ(settings.value("interstitialQuietSeconds", 0.0), 600.0);
    EXPECT_EQ(settings.value("interstitialGapSeconds", 0.0), 180.0);
    auto store = ww::KeyValueStore::Open(Data("player") / "prefs.sqlite3", nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Get("saveData").value_or("").find("playSeconds"), std::string::npos);
}

}  // namespace
