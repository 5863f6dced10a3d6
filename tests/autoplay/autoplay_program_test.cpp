// The autoplayer played through the program itself (--headless --autoplay
// --report), from saved games a player could have: it repairs, buys and hires
// on its own, a seed gives the same run, and it goes on to the next building.
// Long plays run in the release build only; the sanitizer build plays a short one.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/save_data.h"
#include "support/files.h"
#include "support/sanitizer_build.h"

namespace {

namespace fs = std::filesystem;

using testsupport::kSanitized;

fs::path ContentFile(const char* relative) {
    return fs::path(WRENCH_TEST_CONTENT_DIR) / relative;
}

// The first garage with its lesson already learnt, and the twelve coins of the start money.
SaveData AfterTheTutorial() {
    SaveData record;
    record.FirstGame = false;
    record.CompleteTutorial = true;
    record.TutorialStage = 1000000;
    record.Money = 12;
    return record;
}

// The second building bought and played in, the town map's lesson learnt.
SaveData InTheSecondBuilding(int money) {
    SaveData record = AfterTheTutorial();
    record.Money = money;
    record.Building2LeftPrice = 0;
    record.CurrentBuildingId = 1;
    record.CompleteTutorialMap = true;
    record.FirstTimeTutorialMap = false;
    return record;
}

class AutoplayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = fs::temp_directory_path() /
                ("wrench_autoplay_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }

    // Imports the record into a fresh data directory of that name.
    void SaveIn(const std::string& dir, const SaveData& record) const {
        const fs::path file = _root / (dir + ".json");
        std::ofstream(file) << record.ToJson();
        ASSERT_EQ(Run("save import '" + file.string() + "' --data-dir '" + (_root / dir).string() + "'"), 0);
    }
    int Run(const std::string& arguments) const {
        const std::string command = std::string("'") + WRENCH_BINARY + "' " + arguments + " >>'" +
                                    (_root / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Plays seconds of game time in that data directory and reads the report.
    nlohmann::json Autoplay(const std::string& dir, double seconds, int seed = 1) const {
        const fs::path report = _root / (dir + "-report.json");
        EXPECT_EQ(Run("--headless --autoplay --seconds " + std::to_string(seconds) + " --seed " +
                      std::to_string(seed) + " --data-dir '" + (_root / dir).string() + "' --report '" +
                      report.string() + "'"),
                  0)
            << testsupport::ReadAll(_root / "out.txt");
        return nlohmann::json::parse(testsupport::ReadAll(report), nullptr, false);
    }
    static std::set<std::string> Bought(const nlohmann::json& report) {
        std::set<std::string> ids;
        for (const auto& purchase : report["purchases"]) {
            ids.insert(purchase["contentId"].get<std::string>());
        }
        return ids;
    }

    fs::path _root;
};

TEST_F(AutoplayProgram, AfterTheTutorialItRepairsBuysBaysAndTheSecondZoneAndHires) {
    SaveIn("data", AfterTheTutorial());
    const double seconds = kSanitized ? 150.0 : 900.0;
    const nlohmann::json report = Autoplay("data", seconds);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["stuckEpisodes"].size(), 0u) << report["stuckEpisodes"].dump();
    EXPECT_GT(report["repairs"]["total"].get<int>(), kSanitized ? 2 : 20);
    EXPECT_GT(report["earned"]["deskNotes"].get<int>(), 0) << "notes collected from the desk";
    const std::set<std::string> bought = Bought(report);
    EXPECT_TRUE(bought.contains("carBoxing1_1") && bought.contains("toolWrench"))
        << report["purchases"].dump();
    if (!kSanitized) {
        EXPECT_TRUE(bought.contains("building1_zone2")) << report["purchases"].dump();
        EXPECT_TRUE(bought.contains("cashier1")) << report["purchases"].dump();
    }
    // The wallet is sampled each game-minute from the start.
    ASSERT_GE(report["wallet"].size(), 2u);
    EXPECT_EQ(report["wallet"][0]["time"].get<double>(), 0.0);
    EXPECT_EQ(report["wallet"][1]["time"].get<double>(), 60.0);
    EXPECT_GT(report["simulatedSpeed"].get<double>(), 0.0);
}

// Without the bot: the first purchases' script, from a game that paid part of
// the wrench box's pad before its last quit. Each pad is listed with its price.
TEST_F(AutoplayProgram, AScriptedRunsReportListsThePadsWithThePricesTheyAsk) {
    SaveData record = AfterTheTutorial();
    record.Money = 100;
    record.LeftPriceToUnlockToolWrench = 2;
    SaveIn("data", record);
    const fs::path script = fs::path(__FILE__).parent_path().parent_path() / "progression" / "data" /
                            "building1_first_purchases.script";
    const fs::path reportFile = _root / "report.json";
    ASSERT_EQ(Run("--headless --scene Building1 --seconds 12 --input-script '" + script.string() +
                  "' --data-dir '" + (_root / "data").string() + "' --report '" + reportFile.string() + "'"),
              0)
        << testsupport::ReadAll(_root / "out.txt");
    const nlohmann::json report = nlohmann::json::parse(testsupport::ReadAll(reportFile), nullptr, false);
    ASSERT_TRUE(report.is_object());
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"contentId": "toolWrench", "price": 5, "scene": "Building1"},
        {"contentId": "carBoxing1_1", "price": 5, "scene": "Building1"}])");
    nlohmann::json purchases = report["purchases"];
    for (nlohmann::json& purchase : purchases) {
        EXPECT_GT(purchase["time"].get<double>(), 0.0);
        purchase.erase("time");
    }
    EXPECT_EQ(purchases, expected) << report["purchases"].dump();
}

TEST_F(AutoplayProgram, TheSameSeedGivesTheSameReport) {
    SaveIn("first", AfterTheTutorial());
    SaveIn("second", AfterTheTutorial());
    const double seconds = kSanitized ? 40.0 : 240.0;
    nlohmann::json first = Autoplay("first", seconds, 7);
    nlohmann::json second = Autoplay("second", seconds, 7);
    ASSERT_TRUE(first.is_object() && second.is_object());
    EXPECT_GT(first["repairs"]["total"].get<int>() + static_cast<int>(first["purchases"].size()), 0)
        << "the run did something worth comparing";
    for (nlohmann::json* report : {&first, &second}) {
        report->erase("wallSeconds");
        report->erase("simulatedSpeed");
    }
    EXPECT_EQ(first.dump(1), second.dump(1));
}

TEST_F(AutoplayProgram, FromANewGameItFinishesTheFirstGaragesTutorial) {
    if (testsupport::ReadAll(ContentFile("scenes/Building1.json")).find("\"TutorialBuilding1\"") ==
        std::string::npos) {
        GTEST_SKIP() << "the first garage has no tutorial yet: a new game gets no cars until it comes";
    }
    const nlohmann::json report = Autoplay("data", kSanitized ? 300.0 : 1800.0);
    ASSERT_TRUE(report.is_object());
    if (kSanitized) {
        EXPECT_GT(report["tutorial"]["stages"].size(), 2u) << "the first stages are passed";
    } else {
        EXPECT_TRUE(report["tutorial"]["completed"].get<bool>()) << report["tutorial"].dump();
    }
    EXPECT_EQ(report["stuckEpisodes"].size(), 0u) << report["stuckEpisodes"].dump();
}

// Seeds in which both bays of the wheel lesson were once held for good by drivers
// who never got back to their cars: the lesson is passed (stage 4 comes at about
// 190 game seconds) and the tutorial finished, without a stuck minute.
TEST_F(AutoplayProgram, SeedsThatOnceStoppedInTheWheelLessonGetThrough) {
    if (testsupport::ReadAll(ContentFile("scenes/Building1.json")).find("\"TutorialBuilding1\"") ==
        std::string::npos) {
        GTEST_SKIP() << "the first garage has no tutorial yet";
    }
    const std::vector<int> seeds = kSanitized ? std::vector<int>{2} : std::vector<int>{2, 4};
    for (const int seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const nlohmann::json report =
            Autoplay("seed" + std::to_string(seed), kSanitized ? 260.0 : 750.0, seed);
        ASSERT_TRUE(report.is_object());
        bool passedTheWheelLesson = false;
        for (const nlohmann::json& change : report["tutorial"]["stages"]) {
            passedTheWheelLesson = passedTheWheelLesson || change["stage"].get<int>() >= 4;
        }
        EXPECT_TRUE(passedTheWheelLesson) << report["tutorial"].dump();
        if (!kSanitized) {
            EXPECT_TRUE(report["tutorial"]["completed"].get<bool>()) << report["tutorial"].dump();
        }
        EXPECT_EQ(report["stuckEpisodes"].size(), 0u) << report["stuckEpisodes"].dump();
    }
}

// The first garage's zone 1 at work, with the tuning shop's price and its first
// bay's (and a cashier's) in the wallet: the bot leaves the cars for the map, buys the building
// before anything else and goes on there.
TEST_F(AutoplayProgram, FromABusyGarageItWalksToTheMapOnceTheNextBuildingIsAffordable) {
    if (!fs::exists(ContentFile("scenes/Building2.json"))) {
        GTEST_SKIP() << "the second building is not in the game yet";
    }
    SaveData record = AfterTheTutorial();
    record.Money = 7500;
    std::fill(record.LeftPriceToUnlockCarBoxing1.begin(), record.LeftPriceToUnlockCarBoxing1.end(), 0);
    record.LeftPriceToUnlockToolWrench = 0;
    SaveIn("data", record);
    const nlohmann::json report = Autoplay("data", kSanitized ? 150.0 : 300.0);
    ASSERT_TRUE(report.is_object());
    ASSERT_FALSE(report["purchases"].empty());
    EXPECT_EQ(report["purchases"][0]["contentId"], "building2") << report["purchases"].dump();
    EXPECT_EQ(report["purchases"][0]["price"], 5000);
    EXPECT_EQ(report["purchases"][0]["scene"], "Map");
    EXPECT_TRUE(Bought(report).contains("building2_zone1_boxing1")) << report["purchases"].dump();
    EXPECT_EQ(report["scene"], "Building2") << report["scenes"].dump();
    EXPECT_GT(report["repairs"]["byScene"].value("Building2", 0), 0) << report["repairs"].dump();
    EXPECT_EQ(report["stuckEpisodes"].size(), 0u) << report["stuckEpisodes"].dump();
}

// In the tuning shop with the third building's 25000 and a bay's and a cashier's: out to the
// map, the third building bought and looked into; nothing to do there: back to the shop.
TEST_F(AutoplayProgram, ItBuysAndEntersTheThirdBuildingThenGoesBackToWork) {
    if (!fs::exists(ContentFile("scenes/Building3.json"))) {
        GTEST_SKIP() << "the third building is not in the game yet";
    }
    SaveIn("data", InTheSecondBuilding(27500));
    const nlohmann::json report = Autoplay("data", kSanitized ? 200.0 : 300.0);
    ASSERT_TRUE(report.is_object());
    ASSERT_FALSE(report["purchases"].empty());
    EXPECT_EQ(report["purchases"][0]["contentId"], "building3") << report["purchases"].dump();
    EXPECT_EQ(report["purchases"][0]["price"], 25000);
    std::vector<std::string> scenes;
    for (const auto& entered : report["scenes"]) {
        const std::string scene = entered["scene"].get<std::string>();
        if (scene != "Loading") {
            scenes.push_back(scene);
        }
    }
    const std::vector<std::string> expected = {"Building2", "Map", "Building3", "Map", "Building2"};
    EXPECT_EQ(scenes, expected) << report["scenes"].dump();
    EXPECT_EQ(report["stuckEpisodes"].size(), 0u) << report["stuckEpisodes"].dump();
}

TEST_F(AutoplayProgram, WithTheSecondBuildingAffordableItGoesThereAndRepairs) {
    if (!fs::exists(ContentFile("scenes/Building2.json"))) {
        GTEST_SKIP() << "the second building is not in the game yet";
    }
    // The first garage bought out and its office sold out: nothing left to buy but
    // what the town sells, and the money for the tuning shop and its first bays.
    SaveData record = AfterTheTutorial();
    record.Money = 20000;
    for (std::vector<int>* prices : {&record.LeftPriceToUnlockCarBoxing1, &record.LeftPriceToUnlockCarBoxing2,
                                     &record.LeftPriceToUnlockCarBoxing4}) {
        std::fill(prices->begin(), prices->end(), 0);
    }
    record.LeftPriceToUnlockCashier1 = record.LeftPriceToUnlockCashier2 = 0;
    record.LeftPriceToUnlockZone2 = record.LeftPriceToUnlockZone3 = record.LeftPriceToUnlockZone4 = 0;
    record.LeftPriceToUnlockToolWrench = 0;
    record.PassiveBox1LeftPriceToUnlock = record.PassiveBox2LeftPriceToUnlock = 0;
    for (std::vector<bool>* hired : {&record.Zone1UnlockWorkers, &record.Zone2UnlockWorkers}) {
        std::fill(hired->begin(), hired->end(), true);
    }
    record.UpgradeWorkersPickUpMoney = true;
    record.UpgradeWorkersSpeedLevel = record.UpgradePlayerSpeedLevel = 4;
    record.UpgradePlayerMagnetLevel = record.UpgradePlayerPickUpItemsLevel = 4;
    SaveIn("data", record);
    const nlohmann::json report = Autoplay("data", kSanitized ? 240.0 : 600.0);
    ASSERT_TRUE(report.is_object());
    EXPECT_TRUE(Bought(report).contains("building2")) << report["purchases"].dump();
    EXPECT_GT(report["repairs"]["byScene"].value("Building2", 0), 0) << report.dump();
}

}  // namespace

namespace {

// A garage with no bay open earns nothing: with the money for its first bay and a
// little more, the bay is bought before the cheaper desk and office rows, which
// would leave the wallet short of it.
TEST_F(AutoplayProgram, InAGarageWithNoBayOpenTheBayIsBoughtFirst) {
    if (!fs::exists(ContentFile("scenes/Building2.json"))) {
        GTEST_SKIP() << "the second building is not in the game yet";
    }
    SaveIn("data", InTheSecondBuilding(2050));
    const nlohmann::json report = Autoplay("data", 120.0);
    ASSERT_TRUE(report.is_object());
    ASSERT_FALSE(report["purchases"].empty()) << report.dump();
    EXPECT_EQ(report["purchases"][0]["contentId"], "building2_zone1_boxing1") << report["purchases"].dump();
    EXPECT_EQ(report["purchases"][0]["price"], 2000);
}

}  // namespace
