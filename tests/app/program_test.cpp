// Runs the wrenchworks program itself and looks at its exit status, its output,
// its log and the store it leaves in the data directory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/key_value_store.h"
#include "state/save_data.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The record a first launch saves.
std::string NewRecordText() {
    SaveData record;
    record.FirstGame = false;
    return record.ToJson();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _root =
            fs::temp_directory_path() / ("wrench_program_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
        _data = _root / "data";
    }
    void TearDown() override { fs::remove_all(_root); }

    // Runs the program with these arguments (already quoted for the shell where needed).
    Result Run(const std::string& arguments) const {
        const fs::path out = _root / "stdout.txt";
        const fs::path err = _root / "stderr.txt";
        const std::string command = std::string("'") + WRENCH_BINARY + "' " + arguments + " >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        Result result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }
    Result RunIn(const std::string& arguments) const {
        return Run("--data-dir '" + _data.string() + "' " + arguments);
    }

    std::string Quoted(const fs::path& file) const { return "'" + file.string() + "'"; }

    // The whole store, key by key.
    std::map<std::string, std::string> Store() const {
        std::map<std::string, std::string> all;
        std::string error;
        auto store = ww::KeyValueStore::Open(_data / "prefs.sqlite3", &error);
        EXPECT_NE(store, nullptr) << error;
        if (store) {
            for (const std::string& key : store->Keys()) {
                all[key] = store->Get(key).value_or("?");
            }
        }
        return all;
    }
    void Put(const std::string& key, const std::string& value) const {
        fs::create_directories(_data);
        std::string error;
        auto store = ww::KeyValueStore::Open(_data / "prefs.sqlite3", &error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_TRUE(store->Set(key, value));
    }

    fs::path _root;
    fs::path _data;
};

// ---------------------------------------------------------------- launches

TEST_F(ProgramTest, FirstLaunchSavesANewRecordAndLogsIt) {
    const Result run = RunIn("--headless --seconds 0");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string saved = NewRecordText();
    EXPECT_EQ(Store(), (std::map<std::string, std::string>{{"saveData", saved}}));

    for (const std::string& log : {run.err, ReadFile(_data / "wrenchworks.log")}) {
        const std::size_t fresh = log.find("New saves");
        const std::size_t save = log.find("Save Data: " + saved + "\n");
        EXPECT_NE(fresh, std::string::npos) << log;
        EXPECT_NE(save, std::string::npos) << log;
        EXPECT_LT(fresh, save) << log;
    }
}

TEST_F(ProgramTest, DamagedSaveStartsANewRecordAndKeepsTheDamagedText) {
    const std::string damaged = R"({"Money": 120, "Level": )";
    Put("saveData", damaged);
    const Result run = RunIn("--headless --seconds 0");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("[error] Save data cannot be read"));
    EXPECT_THAT(run.err, HasSubstr("saveData.damaged.1"));
    EXPECT_THAT(run.err, Not(HasSubstr("New saves")));
    const std::map<std::string, std::string> expected = {{"saveData", NewRecordText()},
                                                         {"saveData.damaged.1", damaged}};
    EXPECT_EQ(Store(), expected);
}

TEST_F(ProgramTest, OneSecondHeadlessRunsItsFramesAndSaves) {
    struct Case {
        std::string arguments;
        int frames;
    };
    const std::vector<Case> cases = {
        {"--seconds 1", 60},
        {"--seconds 1 --frame-time 0.01", 100},
        {"--seconds 1 --frame-time 0.02", 50},
        {"--seconds 0.5 --frame-time 0.1", 5},
        {"--seconds 0.25 --frame-time 0.1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        fs::remove_all(_data);
        const Result run = RunIn("--headless --stats " + c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr("frames drawn:        " + std::to_string(c.frames) + "\n"));
        EXPECT_EQ(Store()["saveData"], NewRecordText());
    }
}

TEST_F(ProgramTest, SameSeedGivesTheSameScene) {
    for (const std::string scene : {"Loading", "TestScene"}) {
        SCOPED_TRACE(scene);
        std::vector<std::string> dumps;
        for (int run = 0; run < 2; ++run) {
            fs::remove_all(_data);
            const fs::path dump = _root / ("dump" + std::to_string(run) + ".json");
            const Result result =
                RunIn("--headless --seconds 2 --seed 77 --scene " + scene + " --dump-scene " + Quoted(dump));
            ASSERT_EQ(result.exitCode, 0) << result.err;
            dumps.push_back(ReadFile(dump));
        }
        EXPECT_FALSE(dumps[0].empty());
        EXPECT_EQ(dumps[0], dumps[1]);
    }
}

TEST_F(ProgramTest, DumpSceneWritesTheObjectsOfTheScene) {
    WriteFile(_root / "content" / "scenes" / "Bay.json", R"(// one bay and its lamp
        { "objects": [ { "name": "Bay", "tag": "CarBoxing", "position": [1, 2, 3],
                         "children": [ { "name": "Lamp", "active": false } ] } ] })");
    const fs::path dump = _root / "dump.json";
    const Result run = RunIn("--headless --seconds 0.1 --content-dir " + Quoted(_root / "content") +
                             " --scene Bay --dump-scene " + Quoted(dump));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json scene = nlohmann::json::parse(ReadFile(dump));
    EXPECT_EQ(scene["scene"], "Bay");
    std::map<std::string, nlohmann::json> byPath;
    for (const nlohmann::json& object : scene["objects"]) {
        byPath[object["path"]] = object;
    }
    ASSERT_EQ(byPath.count("/Bay"), 1u) << scene.dump(2);
    ASSERT_EQ(byPath.count("/Bay/Lamp"), 1u);
    EXPECT_EQ(byPath.count("/SaveManager Events"), 1u) << "kept across scenes, so it is live too";
    EXPECT_EQ(byPath["/Bay"]["tag"], "CarBoxing");
    EXPECT_EQ(byPath["/Bay"]["position"], nlohmann::json::parse("[1.0, 2.0, 3.0]"));
    EXPECT_EQ(byPath["/Bay/Lamp"]["active"], false);
}

TEST_F(ProgramTest, TerminationSignalQuitsAndSaves) {
    for (const char* signal : {"TERM", "INT"}) {
        SCOPED_TRACE(signal);
        fs::remove_all(_data);
        // Without --seconds the game runs until told to stop; held on the loading
        // screen, whose frames cost next to nothing, it plays many level cycles.
        const Result run = Run(std::string("--version >/dev/null && timeout --preserve-status -s ") + signal +
                               " 2 '" + WRENCH_BINARY + "' --headless --hold-loading 1000000000 --data-dir " +
                               Quoted(_data));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The game played on for a while: the level counter of the analytics cycle moved on.
        const std::string stored = Store()["saveData"];
        const auto level = nlohmann::json::parse(stored, nullptr, false).value("Level", -1);
        EXPECT_GT(level, 0) << stored;
        SaveData expected;
        expected.FirstGame = false;
        expected.Level = level;
        EXPECT_EQ(stored, expected.ToJson());
    }
}

TEST_F(ProgramTest, StoreThatIsNotADatabaseIsLeftAlone) {
    const std::string text = "my notes, not a database";
    WriteFile(_data / "prefs.sqlite3", text);
    for (const std::string arguments : {"--headless --seconds 1", "save reset", "save show"}) {
        SCOPED_TRACE(arguments);
        const Result run = RunIn(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr("prefs.sqlite3"));
        EXPECT_EQ(ReadFile(_data / "prefs.sqlite3"), text);
    }
}

TEST_F(ProgramTest, UnknownSceneIsNamedAndNothingIsSaved) {
    const Result run = RunIn("--headless --seconds 1 --scene NoSuchScene");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("NoSuchScene"));
    EXPECT_EQ(Store().count("saveData"), 0u);
}

// ---------------------------------------------------------------- the command line

TEST_F(ProgramTest, BadArgumentsSayWhatIsWrongAndExitWith2) {
    struct Case {
        std::string arguments;
        std::string named;
    };
    const std::vector<Case> cases = {
        {"--headless --seconds -3", "--seconds"},
        {"--headless --frobnicate", "--frobnicate"},
        {"--headless --seed abc", "--seed"},
        {"--headless --frame-time 5", "--frame-time"},
        {"--headless --seconds", "--seconds"},
        {"save", "subcommand"},
        {"save import", "FILE"},
        {"save import " + Quoted(_root / "missing.json"), "missing.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result run = RunIn(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err, HasSubstr(c.named));
        // One readable line of what is wrong, then the pointer to --help.
        const std::string first = run.err.substr(0, run.err.find('\n'));
        EXPECT_LT(first.size(), 160u) << first;
        EXPECT_THAT(run.err, HasSubstr("--help"));
    }
    EXPECT_FALSE(fs::exists(_data / "prefs.sqlite3")) << "a refused command line touches nothing";
}

TEST_F(ProgramTest, HelpListsTheOptionsAndTheSaveCommands) {
    const Result run = Run("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word :
         {"--headless", "--seconds", "--frame-time", "--data-dir", "--content-dir", "--seed", "--scene",
          "--dump-scene", "--stats", "save show", "save export FILE", "save import FILE", "save reset"}) {
        EXPECT_THAT(run.out, HasSubstr(word));
    }
}

// ---------------------------------------------------------------- save commands

TEST_F(ProgramTest, SaveShowPrintsTheStoredRecord) {
    Result run = RunIn("save show");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.out, HasSubstr("No saved game"));

    SaveData record;
    record.Money = 4321;
    Put("saveData", record.ToJson());
    run = RunIn("save show");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, record.ToJson() + "\n");
    // The data directory may also come after the command.
    EXPECT_EQ(Run("save show --data-dir " + Quoted(_data)).out, record.ToJson() + "\n");
}

TEST_F(ProgramTest, ImportOfAMemberOfTheWrongTypeLoadsTheRestAndNamesIt) {
    const fs::path file = _root / "in.json";
    WriteFile(file, R"({"Money": "lots", "Level": 3, "CurrentBuildingId": 1})");
    const Result run = RunIn("save import " + Quoted(file));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("Money"));
    SaveData expected;
    expected.Level = 3;
    expected.CurrentBuildingId = 1;
    EXPECT_EQ(Store(), (std::map<std::string, std::string>{{"saveData", expected.ToJson()}}));
}

TEST_F(ProgramTest, ExportThenImportRoundTripsTheRecord) {
    SaveData record;
    record.Money = 987;
    record.Level = 2;
    record.LeftPriceToUnlockCarBoxing1 = {0, 0, 40};
    record.Zone1UnlockWorkers = {true, false, true};
    const std::string original = record.ToJson();
    Put("saveData", original);
    const fs::path file = _root / "exported.json";
    Result run = RunIn("save export " + Quoted(file));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    Put("saveData", NewRecordText());  // played on from scratch
    run = RunIn("save import " + Quoted(file));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<std::string, std::string> expected = {{"saveData", original},
                                                         {"saveData.beforeImport.1", NewRecordText()}};
    EXPECT_EQ(Store(), expected);
}

TEST_F(ProgramTest, ImportOfSomethingThatIsNotASaveIsRefused) {
    Put("saveData", NewRecordText());
    const std::map<std::string, std::string> before = Store();
    for (const std::string text : {"this is not JSON {", "[1, 2, 3]", "", "\"Money\""}) {
        SCOPED_TRACE(text);
        const fs::path file = _root / "garbage.json";
        WriteFile(file, text);
        const Result run = RunIn("save import " + Quoted(file));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr("is not a saved game: "));
        EXPECT_THAT(run.err, HasSubstr("left as it was"));
        EXPECT_EQ(Store(), before);
    }
}

TEST_F(ProgramTest, ResetKeepsTheOldGameAndTheNextLaunchStartsANewOne) {
    SaveData record;
    record.Money = 50;
    Put("saveData", record.ToJson());
    Result run = RunIn("save reset");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("saveData.beforeReset.1"));
    EXPECT_EQ(Store(), (std::map<std::string, std::string>{{"saveData.beforeReset.1", record.ToJson()}}));

    run = RunIn("--headless --seconds 0");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("New saves"));
    EXPECT_EQ(Store()["saveData"], NewRecordText());
}

}  // namespace
