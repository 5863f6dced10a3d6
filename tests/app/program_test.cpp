// Runs the wrenchworks program itself and looks at its exit status, its output,
// its log and the store it leaves in the data directory.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <thread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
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

// What one run of the program leaves behind. An `exitCode` of -1 means the shell did not exit
// normally. An exit status lies between 0 and 255, so -1 matches none of the codes the tests
// expect.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Reads the file as raw bytes, so that comparisons against it are exact. A file that cannot be
// opened gives an empty string, the same as an empty file. The polling loop in
// ARunWhoseLastSaveFailedEndsWithStatusOneAndTheCause leans on this while the program has yet to
// create its analytics file.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes missing parent folders and replaces what the file held. The stream is a temporary, closed
// at the end of the statement, so the text has been handed to the system before the next line can
// start the program on it.
void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The record a first launch saves.
std::string NewRecordText() {
    // A default record with `FirstGame` cleared, since the first save clears that flag. Tests
    // compare this text with the stored one character for character, so a new member in the record
    // with a fixed default needs no change here, while one that start-up fills in would.
    SaveData record;
    record.FirstGame = false;
    return record.ToJson();
}

// Gives each test a folder of its own and the means to play both sides of the store: `Put` writes
// a key before a run, `RunIn` starts the program on the data directory and waits for it, and
// `Store` reads back what it left. The helpers open the store for the length of one call, so no
// handle of the test's stays open while the program runs.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run side by side apart. A later
        // process may be given the same id again, hence the removal before the folder is made.
        _root =
            fs::temp_directory_path() / ("wrench_program_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
        // The data directory is named here but not created: a first launch has to make it itself.
        // `Put` creates it when a test needs something stored beforehand.
        _data = _root / "data";
    }
    void TearDown() override { fs::remove_all(_root); }

    // Runs the program with these arguments (already quoted for the shell where needed).
    Result Run(const std::string& arguments) const {
        // The captured output lies beside the data directory, not in it, so clearing or listing
        // `_data` leaves it out. Both files are overwritten by the next run, which is why their
        // text is copied into the result.
        const fs::path out = _root / "stdout.txt";
        const fs::path err = _root / "stderr.txt";
        // The arguments go to the shell as they stand, so a caller may pass more than options:
        // TerminationSignalQuitsAndSaves chains a second command with `&&`. The two redirections
        // at the end then belong to the last command of the chain.
        const std::string command = std::string("'") + WRENCH_BINARY + "' " + arguments + " >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        Result result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }
    // Puts the data directory before the other arguments, so a `save` command follows an option
    // here. The opposite order is tried in SaveShowPrintsTheStoredRecord. Tests that must choose
    // the directory themselves call `Run` instead.
    Result RunIn(const std::string& arguments) const {
        return Run("--data-dir '" + _data.string() + "' " + arguments);
    }

    // Quotes a path for the shell but escapes nothing, so a path must not contain a single quote
    // itself.
    std::string Quoted(const fs::path& file) const { return "'" + file.string() + "'"; }

    // The whole store, key by key.
    std::map<std::string, std::string> Store() const {
        std::map<std::string, std::string> all;
        std::string error;
        auto store = ww::KeyValueStore::Open(_data / "prefs.sqlite3", &error);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a map. The null check below then keeps a store that failed to open
        // from being used, and the caller gets an empty map.
        EXPECT_NE(store, nullptr) << error;
        if (store) {
            for (const std::string& key : store->Keys()) {
                // A key that is listed but has no value shows as "?", so a comparison of the whole
                // store fails visibly instead of passing over it.
                all[key] = store->Get(key).value_or("?");
            }
        }
        return all;
    }
    // Sets one key and leaves the others in place, so several calls build up a store. A failed
    // ASSERT in here leaves `Put` alone; the calling test goes on and is marked as failed.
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

// The record's whole text is a debug line: left out of the terminal and the log
// file unless WRENCH_LOG=debug asks for it.
TEST_F(ProgramTest, FirstLaunchSavesANewRecordAndLogsItsTextOnlyAtDebugLevel) {
    const Result run = RunIn("--headless --seconds 0");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string saved = NewRecordText();
    EXPECT_EQ(Store(), (std::map<std::string, std::string>{{"saveData", saved}}));
    // The terminal and the log file must agree, so both go through the same checks.
    for (const std::string& log : {run.err, ReadFile(_data / "wrenchworks.log")}) {
        EXPECT_THAT(log, HasSubstr("[info] New saves")) << log;
        EXPECT_THAT(log, Not(HasSubstr("Save Data: "))) << log;
    }

    // Without this the second launch would find the record of the first and would not report new
    // saves.
    fs::remove_all(_data);
    ::setenv("WRENCH_LOG", "debug", 1);
    // The program inherits the variable through the shell that `std::system` starts. It is unset
    // again right afterwards, so that it does not reach later launches from this process.
    const Result debug = RunIn("--headless --seconds 0");
    ::unsetenv("WRENCH_LOG");
    ASSERT_EQ(debug.exitCode, 0) << debug.err;
    for (const std::string& log : {debug.err, ReadFile(_data / "wrenchworks.log")}) {
        const std::size_t fresh = log.find("New saves");
        const std::size_t save = log.find("[debug] Save Data: " + saved + "\n");
        // Both searches are checked for a hit before they are compared. `npos` is the largest
        // value of its type, so a missing "Save Data" line alone would satisfy the order check
        // below.
        EXPECT_NE(fresh, std::string::npos) << log;
        EXPECT_NE(save, std::string::npos) << log;
        EXPECT_LT(fresh, save) << log;
    }
}

// --quality is the player's choice as the menu's is: kept for the next launch,
// which without it keeps that level.
TEST_F(ProgramTest, QualityGivenIsKeptInTheSettings) {
    ASSERT_EQ(RunIn("--headless --seconds 0 --quality low").exitCode, 0);
    // The settings are one JSON text under a single key. Each call reads the store anew, so it
    // shows what the latest run left. A missing `graphics` member reads as "(none)", which equals
    // no quality level.
    const auto graphics = [this] {
        return nlohmann::json::parse(Store().at("settings")).value("graphics", std::string("(none)"));
    };
    EXPECT_EQ(graphics(), "low");
    ASSERT_EQ(RunIn("--headless --seconds 0").exitCode, 0);
    EXPECT_EQ(graphics(), "low");
    ASSERT_EQ(RunIn("--headless --seconds 0 --quality auto").exitCode, 0);
    EXPECT_EQ(graphics(), "auto");
}

// Started with no scene named, the game goes from the loading screen into the
// building the record was left in: the first garage for a new game, the tuning
// shop when the player last walked into it.
TEST_F(ProgramTest, ALaunchGoesIntoTheBuildingOfTheRecord) {
    struct Case {
        int building;
        const char* scene;
    };
    // Building ids count from 0 while the scene names count from 1, so id 0 belongs to "Building1"
    // and id 1 to "Building2".
    for (const Case& c : {Case{0, "Building1"}, Case{1, "Building2"}}) {
        SCOPED_TRACE(c.scene);
        fs::remove_all(_data);
        SaveData record;
        record.FirstGame = false;
        record.CurrentBuildingId = c.building;
        Put("saveData", record.ToJson());
        const fs::path dump = _root / "dump.json";
        // No `--scene` is given, since naming one would skip the choice under test. The dump is
        // taken from the run's end, and one second of play has to be enough to get past the
        // loading screen.
        const Result run = RunIn("--headless --seconds 1 --dump-scene " + Quoted(dump));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(nlohmann::json::parse(ReadFile(dump))["scene"], c.scene);
        EXPECT_THAT(run.err, Not(HasSubstr("[error]")));
    }
}

TEST_F(ProgramTest, DamagedSaveStartsANewRecordAndKeepsTheDamagedText) {
    // The text breaks off after a member's name and colon, so it is no complete JSON value.
    // Nothing of it is taken over: the money of 120 is absent from the new record and survives in
    // the damaged copy alone.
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
    // A run goes on until its time is reached or passed, so a part of a frame counts as a whole
    // one: 0.25 s in steps of 0.1 s takes frames ending at 0.1, 0.2 and 0.3, which makes 3. The
    // first case gives no frame time and so pins the default of 60 frames a second.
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
        // The label in front and the line break behind pin the whole number. Without the line
        // break, an expected 5 would also be found in 50.
        EXPECT_THAT(run.out, HasSubstr("frames drawn:        " + std::to_string(c.frames) + "\n"));
        EXPECT_EQ(Store()["saveData"], NewRecordText());
    }
}

TEST_F(ProgramTest, SameSeedGivesTheSameScene) {
    for (const std::string scene : {"Loading", "TestScene"}) {
        SCOPED_TRACE(scene);
        std::vector<std::string> dumps;
        for (int run = 0; run < 2; ++run) {
            // The second run must start from the same empty store as the first. A record left by
            // the first run would be a difference that the seed does not cover.
            fs::remove_all(_data);
            const fs::path dump = _root / ("dump" + std::to_string(run) + ".json");
            const Result result =
                RunIn("--headless --seconds 2 --seed 77 --scene " + scene + " --dump-scene " + Quoted(dump));
            ASSERT_EQ(result.exitCode, 0) << result.err;
            dumps.push_back(ReadFile(dump));
        }
        // Two dumps that were both missing would read as two equal empty strings, so the
        // comparison below needs this check.
        EXPECT_FALSE(dumps[0].empty());
        EXPECT_EQ(dumps[0], dumps[1]);
    }
}

TEST_F(ProgramTest, DumpSceneWritesTheObjectsOfTheScene) {
    // A content folder that holds this one scene is enough for a run that names it. The `//` line
    // at the top of the scene shows that content files may carry comments.
    WriteFile(_root / "content" / "scenes" / "Bay.json", R"(// one bay and its lamp
        { "objects": [ { "name": "Bay", "tag": "CarBoxing", "position": [1, 2, 3],
                         "children": [ { "name": "Lamp", "active": false } ] } ] })");
    const fs::path dump = _root / "dump.json";
    const Result run = RunIn("--headless --seconds 0.1 --content-dir " + Quoted(_root / "content") +
                             " --scene Bay --dump-scene " + Quoted(dump));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json scene = nlohmann::json::parse(ReadFile(dump));
    EXPECT_EQ(scene["scene"], "Bay");
    // Indexed by path, so the checks do not depend on the order in which the dump lists its
    // objects.
    std::map<std::string, nlohmann::json> byPath;
    for (const nlohmann::json& object : scene["objects"]) {
        byPath[object["path"]] = object;
    }
    // These are ASSERTs because `operator[]` on a map adds a null entry for a path it does not
    // have, and the checks below would then fail with a less telling message.
    ASSERT_EQ(byPath.count("/Bay"), 1u) << scene.dump(2);
    ASSERT_EQ(byPath.count("/Bay/Lamp"), 1u);
    EXPECT_EQ(byPath.count("/SaveManager Events"), 1u) << "kept across scenes, so it is live too";
    EXPECT_EQ(byPath["/Bay"]["tag"], "CarBoxing");
    EXPECT_EQ(byPath["/Bay"]["position"], nlohmann::json::parse("[1.0, 2.0, 3.0]"));
    EXPECT_EQ(byPath["/Bay/Lamp"]["active"], false);
}

TEST_F(ProgramTest, TerminationSignalQuitsAndSaves) {
    // `Run` starts its command with the program's own path, so the harmless `--version` call fills
    // that place and `timeout` follows after `&&`. It sends the signal to the second program after
    // two seconds.
    for (const char* signal : {"TERM", "INT", "HUP"}) {
        SCOPED_TRACE(signal);
        fs::remove_all(_data);
        // Without --seconds the game runs until told to stop; held on the loading
        // screen, whose frames cost next to nothing, it plays many level cycles.
        const Result run =
            Run(std::string("--version >/dev/null && timeout --preserve-status -s ") + signal + " 2 '" +
                WRENCH_BINARY + "' --headless --hold-loading 1000000000 --data-dir " + Quoted(_data));
        // `timeout` would report 124 for a command it had to stop. With `--preserve-status` it
        // passes on the program's own status, so 0 here means that the program caught the signal
        // and ended by itself.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // A new game, but for the level counter of the analytics cycle, which moves on
        // every 40 s of play (how far depends on the machine's speed).
        const std::string stored = Store()["saveData"];
        const auto level = nlohmann::json::parse(stored, nullptr, false).value("Level", -1);
        // A record without a `Level` gives -1 and fails here. The level found is then copied into
        // the expected record, so that the comparison of the whole text still holds all other
        // members to their defaults.
        EXPECT_GE(level, 0) << stored;
        SaveData expected;
        expected.FirstGame = false;
        expected.Level = level;
        EXPECT_EQ(stored, expected.ToJson());
    }
}

TEST_F(ProgramTest, StoreThatIsNotADatabaseIsLeftAlone) {
    const std::string text = "my notes, not a database";
    WriteFile(_data / "prefs.sqlite3", text);
    // Playing, resetting and showing each open the store in their own way, and each must give up
    // before writing. The reset matters most, as its whole task is to change the store.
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
    // Status 1, not 2: the command line is well formed, and the name turns out to be unknown only
    // when the scene is looked for.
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
    // Several values sit just past a limit. 18446744073709551616 is 2 to the power of 64, one more
    // than an unsigned 64-bit seed can hold, and 1e999 is beyond the range of a double. `nan` and
    // `inf` are numbers to the usual parsers, so they need a refusal of their own.
    const std::vector<Case> cases = {
        {"--headless --seconds -3", "--seconds"},
        {"--headless --frobnicate", "--frobnicate"},
        {"--headless --seed abc", "--seed"},
        {"--headless --frame-time 5", "--frame-time"},
        {"--headless --seconds", "--seconds"},
        {"save", "subcommand"},
        {"save frob", "no save command \"frob\""},
        {"save import", "FILE"},
        {"--headless --frame-time nan", "--frame-time"},
        {"--headless --frame-time inf", "--frame-time"},
        {"--headless --seconds inf", "--seconds"},
        {"--headless --seconds nan", "--seconds"},
        {"--headless --seconds 1e999", "--seconds"},
        {"--headless --seed -1", "--seed"},
        {"--headless --seed 18446744073709551616", "--seed"},
        {"--headless --seed 1.5", "--seed"},
        {"--headless --quality ultra", "--quality"},
        {"--headless --frame-delay 5", "--frame-delay"},
        {"--headless --frame-delay nan", "--frame-delay"},
        {"save import " + Quoted(_root / "missing.json"), "missing.json"},
        // Times are decimal numbers only.
        {"--headless --seconds 0x10",
         "--seconds: give a number of seconds in decimal, 0 or more, not \"0x10\""},
        {"--headless --frame-time 0x1p-6", "--frame-time"},
        {"--headless --hold-loading 0x10", "--hold-loading"},
        {"--headless --frame-delay 0x1", "--frame-delay"},
        {"--headless --seconds 1e3x", "--seconds"},
        {"--headless --seconds ' 5'", "--seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result run = RunIn(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err, HasSubstr(c.named));
        // One readable line of what is wrong, then the pointer to --help.
        const std::string first = run.err.substr(0, run.err.find('\n'));
        // The limit keeps the first line to the fault itself, so a usage text cannot take its
        // place.
        EXPECT_LT(first.size(), 160u) << first;
        EXPECT_THAT(run.err, HasSubstr("--help"));
    }
    // Checked once after the loop: had one of the refused command lines opened the store, the file
    // would still be there.
    EXPECT_FALSE(fs::exists(_data / "prefs.sqlite3")) << "a refused command line touches nothing";

    // An empty data directory would quietly mean the default one, another player's game.
    const Result run = Run("--headless --seconds 0 --data-dir ''");
    // This case goes through `Run`, because `RunIn` would add a data directory of its own in front
    // of the empty one.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("--data-dir needs a folder"));
}

TEST_F(ProgramTest, HelpListsTheOptionsAndTheSaveCommands) {
    const Result run = Run("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word :
         {"--headless", "--seconds", "--frame-time", "--data-dir", "--content-dir", "--seed", "--scene",
          "--dump-scene", "--stats", "--quality", "--frame-delay", "save show", "save export FILE",
          "save import FILE", "save reset", "save recover"}) {
        EXPECT_THAT(run.out, HasSubstr(word));
    }
}

// ---------------------------------------------------------------- save commands

TEST_F(ProgramTest, SaveShowPrintsTheStoredRecord) {
    Result run = RunIn("save show");
    // Having no saved game is an answer and not a failure, so the status is 0 and the message goes
    // to the standard output.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.out, HasSubstr("No saved game"));

    SaveData record;
    record.Money = 4321;
    Put("saveData", record.ToJson());
    run = RunIn("save show");
    EXPECT_EQ(run.exitCode, 0);
    // The output is the record's stored text and one line break, with nothing around it, so it can
    // be passed on as JSON.
    EXPECT_EQ(run.out, record.ToJson() + "\n");
    // The data directory may also come after the command.
    EXPECT_EQ(Run("save show --data-dir " + Quoted(_data)).out, record.ToJson() + "\n");
}

TEST_F(ProgramTest, ImportOfADamagedMemberLoadsTheRestAndNamesIt) {
    // Each text damages one member and leaves the building id sound, so the loaded record shows
    // both the fallback and the part that was kept. The message names the member, what it should
    // hold and what was found.
    const struct {
        const char* text;
        const char* named;
    } cases[] = {
        {R"({"Money": "lots", "Level": 3, "CurrentBuildingId": 1})",
         "Money: expected an integer, found string"},
        // A counter out of its range: the level cycle would run over it.
        {R"({"Money": 0, "Level": 2147483647, "CurrentBuildingId": 1})",
         "Level: expected a whole number from 0 to 10000000, found 2147483647"},
        {R"({"Money": 0, "Level": 3, "CurrentBuildingId": 1, "PassiveBox1Level": 9})",
         "PassiveBox1Level: expected a whole number from 0 to 4, found 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove_all(_data);
        const fs::path file = _root / "in.json";
        WriteFile(file, c.text);
        const Result run = RunIn("save import " + Quoted(file));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.named));
        SaveData expected;
        // The second case is the one whose message starts with "Level": its level is out of range
        // and falls back to 0. The other two keep their level of 3, as the damage is elsewhere.
        expected.Level = std::string(c.named).starts_with("Level") ? 0 : 3;
        expected.CurrentBuildingId = 1;
        // The comparison of the whole store also shows that no backup was made: there was no
        // earlier game to keep.
        EXPECT_EQ(Store(), (std::map<std::string, std::string>{{"saveData", expected.ToJson()}}));
    }
}

// Every import keeps the game it replaces; only the last ten copies stay.
TEST_F(ProgramTest, ImportsKeepTheLastTenGamesTheyReplaced) {
    const fs::path file = _root / "in.json";
    // The first import replaces nothing; the next twelve each keep the one before.
    for (int import = 1; import <= 13; ++import) {
        SaveData record;
        record.Money = import;
        WriteFile(file, record.ToJson());
        const Result run = RunIn("save import " + Quoted(file));
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    std::map<std::string, std::string> expected;
    // Import 1 finds no game. Import 2 keeps the game with 1 money as copy 1, and so on up to
    // import 13, which keeps the game with 12 money as copy 12. Of these twelve copies the last
    // ten are 3 to 12. The numbers go on counting and are not reused, so copy number and money
    // agree.
    for (int kept = 3; kept <= 12; ++kept) {
        SaveData replaced;
        replaced.Money = kept;
        expected["saveData.beforeImport." + std::to_string(kept)] = replaced.ToJson();
    }
    SaveData last;
    last.Money = 13;
    expected["saveData"] = last.ToJson();
    EXPECT_EQ(Store(), expected);
}

TEST_F(ProgramTest, ExportThenImportRoundTripsTheRecord) {
    // Besides plain numbers the record gets a list of numbers and a list of flags, so the round
    // trip covers members of several kinds.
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

    // The store must hold something else before the import. Otherwise an import that did nothing
    // would leave the original in place and pass.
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
    // One hundred thousand nested lists. A reader that calls itself for each bracket could run out
    // of stack on this, so the refusal must come as a message and not as a crash.
    const std::string deep = "{\"Money\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The texts fail in different ways: no JSON, JSON that is not an object, objects without a
    // member of a saved game, and a sound record with something behind it. The last of those with
    // a zero byte is built with its length, 5, because a string made from the bare literal would
    // end at the zero and append nothing.
    for (const std::string& text :
         {std::string("this is not JSON {"), std::string("[1, 2, 3]"), std::string(),
          std::string("\"Money\""), std::string("{}"), std::string("{\"volume\": 3}"),
          NewRecordText() + " and more", NewRecordText() + "\n{}", NewRecordText() + std::string("\0junk", 5),
          deep}) {
        SCOPED_TRACE(text);
        const fs::path file = _root / "garbage.json";
        WriteFile(file, text);
        const Result run = RunIn("save import " + Quoted(file));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr("is not a saved game: "));
        EXPECT_THAT(run.err, HasSubstr("left as it was"));
        // The message may quote a part of the input at most. The nested text is over 200,000
        // characters long, and printing it whole would break this limit.
        EXPECT_LT(run.err.size(), 400u) << run.err;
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
    // The record moves to a numbered key and `saveData` itself is gone. Its absence is what makes
    // the launch below start a new game.
    EXPECT_EQ(Store(), (std::map<std::string, std::string>{{"saveData.beforeReset.1", record.ToJson()}}));

    run = RunIn("--headless --seconds 0");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("New saves"));
    EXPECT_EQ(Store()["saveData"], NewRecordText());
}

TEST_F(ProgramTest, ImportAndExportRefuseWhatIsNotAFileAndSayWhy) {
    Put("saveData", NewRecordText());
    const std::map<std::string, std::string> before = Store();
    // Opening a named pipe normally blocks until somebody opens its other end, and nobody does
    // here. The program has to look at the kind of file first, or the run would hang and the test
    // with it.
    const fs::path pipe = _root / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    fs::create_directories(_root / "folder");

    struct Case {
        std::string arguments;
        std::string said;
    };
    // /dev/zero can be opened and has no end, so reading it whole would not finish. The folder and
    // the missing path are errors an ordinary open would also meet, but the message must still say
    // which of them it was.
    const Case cases[] = {
        {"save export " + Quoted(_root / "folder"), "folder: it is a folder"},
        {"save export " + Quoted(pipe), "pipe: it is not a regular file"},
        {"save export " + Quoted(_root / "no" / "such" / "out.json"), "does not exist"},
        {"save import " + Quoted(pipe), "pipe: it is not a regular file"},
        {"save import /dev/zero", "/dev/zero: it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result run = RunIn(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr(c.said));
        EXPECT_THAT(run.err, Not(HasSubstr("Success")));
    }
    EXPECT_TRUE(fs::is_fifo(pipe)) << "a special file is never replaced";
    EXPECT_EQ(Store(), before);
    // The folder is still empty, so the refused export left no half-written file in it either.
    EXPECT_EQ(std::distance(fs::directory_iterator(_root / "folder"), fs::directory_iterator()), 0);
}

TEST_F(ProgramTest, AnInputScriptThatIsNotARegularFileIsRefusedByNameBeforeTheStart) {
    const fs::path pipe = _root / "pipe.script";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    WriteFile(_root / "odd.script", std::string("1 press 1\0 2\n\xEF\xBB\xBF"
                                                "2 quit\n",
                                                23));
    struct Case {
        std::string script;
        std::string said;
    };
    // The messages show unprintable bytes as `\x` escapes, so the expected texts hold a written
    // backslash and not the byte itself. The number behind the file name is the line in the
    // script, which shows that each of the two lines is reported with its own fault.
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: it is a device, not a regular file"},
        {pipe.string(), "pipe.script: it is a named pipe, not a regular file"},
        {(_root / "odd.script").string(), "odd.script:1: \"1\\x00 2\" is not a screen position"},
        {(_root / "odd.script").string(), "odd.script:2: \"\\xEF\\xBB\\xBF2\" is not a time in seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Result run = RunIn("--headless --seconds 1 --input-script " + Quoted(c.script));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err, HasSubstr(c.said));
    }
    EXPECT_FALSE(fs::exists(_data / "prefs.sqlite3")) << "nothing started";
}

// ---------------------------------------------------------------- what a run writes

TEST_F(ProgramTest, AReportOrDumpThatCannotBeWrittenEndsTheRunWithStatus1AndTheCause) {
    fs::create_directories(_root / "folder");
    struct Case {
        std::string arguments;
        std::string said;
    };
    // Linux lets /dev/full be opened and fails the writes to it for lack of space. A program that
    // checked the opening alone would report success, so these cases hold it to checking the
    // writing as well.
    const Case cases[] = {
        {"--report /dev/full", "cannot write the run report to /dev/full: No space left on device"},
        {"--report " + Quoted(_root / "folder"), "folder: Is a directory"},
        {"--report " + Quoted(_root / "no" / "such" / "r.json"), "r.json: No such file or directory"},
        {"--dump-scene /dev/full", "cannot write the scene dump to /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result run = RunIn("--headless --seconds 1 " + c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr(c.said));
    }
    // The same option with a path that can be written gives status 0, so the failures above come
    // from the path and not from the option. The tolerance allows for rounding in the sum of sixty
    // frame times.
    const Result written = RunIn("--headless --seconds 1 --report " + Quoted(_root / "r.json"));
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_NEAR(nlohmann::json::parse(ReadFile(_root / "r.json"))["gameSeconds"].get<double>(), 1.0, 1e-3);
}

// ---------------------------------------------------------------- content checked at start

TEST_F(ProgramTest, ABrokenAnimationControllerStopsTheStartWithItsName) {
    const fs::path content = _root / "content";
    // A full copy of the game's content with one file replaced, so that the damage below is the
    // single thing that can stop the start.
    fs::copy(WRENCH_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
    WriteFile(content / "animations" / "NeedBubble.json", R"({ "layers": "none" })");
    Put("saveData", NewRecordText());
    const std::map<std::string, std::string> before = Store();

    const Result run = RunIn("--headless --seconds 1 --scene Building1 --content-dir " + Quoted(content));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err,
                HasSubstr("Animator: content/animations/NeedBubble.json: layers: expected a list\n"));
    // The first and the last occurrence are the same place, so the name appears once. If it were
    // missing both searches would give `npos` and agree, but the check above has already ruled
    // that out.
    EXPECT_EQ(run.err.find("NeedBubble.json"), run.err.rfind("NeedBubble.json"))
        << "named once, not per user";
    EXPECT_EQ(Store(), before);
}

// A template that places itself, as the first child of its root.
std::string PlacingItself(std::string text, const std::string& name) {
    // Finds the first list that follows the first "children" in the text and inserts the new entry
    // right behind its bracket. The entry ends in a comma, so the list must already have an
    // element, and the text must contain "children" with a list after it for the result to be the
    // damage the tests want.
    const std::size_t children = text.find('[', text.find("\"children\""));
    return text.insert(children + 1, "{ \"template\": \"" + name + "\", \"name\": \"Again\" },");
}

TEST_F(ProgramTest, ContentCheckLoadsEverythingAndNamesEachDamagedFile) {
    const Result ours = Run("content check");
    EXPECT_EQ(ours.exitCode, 0) << ours.err;
    // The number of scenes is written out, so adding or removing a scene in the game's content
    // needs a change here. It shows that the check found all of them and did not pass by looking
    // at too few.
    EXPECT_THAT(ours.out, HasSubstr("Content checked: 6 scenes, "));
    EXPECT_THAT(ours.out, HasSubstr(", no faults"));

    const fs::path content = _root / "content";
    // `damage` is a function and not a finished text because it works on the fresh copy of the
    // content, which is made later, inside the loop.
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string named;
    };
    const Case cases[] = {
        // Loaded only once the pause menu is first needed, after start-up.
        {"a template that contains itself",
         [&] {
             const fs::path file = content / "templates" / "PauseMenu.json";
             WriteFile(file, PlacingItself(ReadFile(file), "PauseMenu"));
         },
         "content/templates/PauseMenu.json: the template contains itself"},
        {"an empty template", [&] { WriteFile(content / "templates" / "looks" / "GoldAura.json", ""); },
         "content/templates/looks/GoldAura.json: line 1, column 1"},
        {"a template that is a named pipe",
         [&] { ASSERT_EQ(mkfifo((content / "templates" / "Pipe.json").c_str(), 0644), 0); },
         "content/templates/Pipe.json: it is a named pipe, not a regular file"},
        {"a scene naming a template that is not there",
         [&] {
             // The check goes through the scene folder, so a scene file that nothing refers to is
             // loaded as well. The fault is reported under the missing template's path, which is
             // the file somebody has to supply.
             WriteFile(content / "scenes" / "Yard.json",
                       R"({ "objects": [ { "template": "NoSuchCrate", "name": "Crate" } ] })");
         },
         "content/templates/NoSuchCrate.json: no such file"},
        {"a reference to an object that is not there",
         [&] {
             WriteFile(
                 content / "scenes" / "Yard.json",
                 R"({ "objects": [ { "name": "Gate", "components": [ { "type": "BuildingEnter", "_exitTransform": "/Nowhere" } ] } ] })");
         },
         "content/scenes/Yard.json: /Gate: BuildingEnter._exitTransform: no object at path \"/Nowhere\""},
        {"a broken animation controller",
         [&] { WriteFile(content / "animations" / "Unused.json", R"({ "layers": "none" })"); },
         "content/animations/Unused.json: layers: expected a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from undamaged content again, so that each case is reported for its own fault and
        // the damage does not add up.
        fs::remove_all(content);
        fs::copy(WRENCH_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
        c.damage();
        const Result run = Run("content check --content-dir " + Quoted(content));
        EXPECT_EQ(run.exitCode, 1);
        // Faults are listed one to a line with an indent of two spaces. With the break and the
        // indent in the expected text, the file's name must open its line.
        EXPECT_THAT(run.err, HasSubstr("\n  " + c.named)) << run.err;
    }
}

TEST_F(ProgramTest, AtStartUpADamagedTemplateTheFirstSceneNeedsStopsTheStartWithItsName) {
    const fs::path content = _root / "content";
    fs::copy(WRENCH_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path player = content / "templates" / "Player.json";
    // Player.json is needed to build the first scene, so an ordinary launch meets this fault. The
    // same damage in PauseMenu.json, in the test above, concerns a template that is loaded later.
    WriteFile(player, PlacingItself(ReadFile(player), "Player"));
    Put("saveData", NewRecordText());
    const std::map<std::string, std::string> before = Store();

    const Result run = RunIn("--headless --seconds 1 --scene Building1 --content-dir " + Quoted(content));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("content/templates/Player.json: the template contains itself"));
    EXPECT_EQ(Store(), before);
}

// ---------------------------------------------------------------- child processes

// A child process running the program; its output goes nowhere, or its errors to `err`.
pid_t Start(const std::vector<std::string>& arguments, const fs::path& err = {}) {
    // Forks and runs the program directly, without a shell. The returned id is therefore the
    // program's own, and a signal sent to it reaches the program and not a shell in between. The
    // caller has to pass the id to `WaitFor`.
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(err.empty() ? null : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        // `execv` wants pointers to non-const characters but does not change them, hence the
        // casts. The pointers lead into `arguments`, which stays alive up to the call, and the
        // list has to end with a null pointer.
        std::vector<char*> argv = {const_cast<char*>(WRENCH_BINARY)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(WRENCH_BINARY, argv.data());
        // Reached when the program could not be started. `_exit` ends the child at once, without
        // the exit handlers and buffers it copied from the test process; 127 is the shell's status
        // for a command that was not found.
        _exit(127);
    }
    return child;
}

// Returns the raw wait status, to be taken apart with the `WIF` macros, as the tests need to tell
// an exit from a death by signal. Once it returns, the child is gone and its file locks with it,
// so the store can be opened.
int WaitFor(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---------------------------------------------------------------- damaged and read-only stores

std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Cut by one byte, the store passes SQLite's quick check while its index has lost
// the saved game. The launch refuses it and names the way back; recover keeps it
// aside and brings the record back; the next launch plays on from it.
TEST_F(ProgramTest, AStoreCutShortIsRefusedAsItIsAndRecoverBringsTheGameBack) {
    SaveData played;
    played.Money = 1234;
    played.Level = 17;
    played.CompleteTutorial = true;
    played.TutorialStage = 1000000;
    Put("saveData", played.ToJson());
    Put("settings", R"({"soundVolume":0.5})");
    const fs::path file = _data / "prefs.sqlite3";
    std::string bytes = ReadFile(file);
    // A SQLite file is a whole number of pages, so one byte less leaves the last page incomplete.
    // The bytes are kept to check later that neither the refusals nor the recovery changed the
    // damaged file.
    bytes.pop_back();
    WriteFile(file, bytes);

    for (const std::string& arguments :
         {std::string("--headless --seconds 1"), std::string("save show"), "save import " + Quoted(file)}) {
        SCOPED_TRACE(arguments);
        const Result refused = RunIn(arguments);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_THAT(refused.err, HasSubstr("it is damaged"));
        EXPECT_THAT(refused.err, HasSubstr("run: wrenchworks save recover"));
        EXPECT_EQ(ReadFile(file), bytes) << "left byte for byte as it was";
    }

    const Result recovered = RunIn("save recover");
    ASSERT_EQ(recovered.exitCode, 0) << recovered.err;
    EXPECT_THAT(recovered.out,
                HasSubstr("The damaged store is kept as " + (_data / "prefs.sqlite3.damaged.1").string()));
    // The two rows are the `saveData` and the `settings` put in above.
    EXPECT_THAT(recovered.out, HasSubstr("from the 2 rows that could still be read"));
    // The summary counts buildings from 1: the record was left at its default building and is
    // reported as building 1.
    EXPECT_THAT(recovered.out,
                HasSubstr("The saved game came back: 1234 money, level 17, the tutorial done, building 1"));
    EXPECT_EQ(ReadFile(_data / "prefs.sqlite3.damaged.1"), bytes);
    EXPECT_EQ(Store(), (std::map<std::string, std::string>{{"saveData", played.ToJson()},
                                                           {"settings", R"({"soundVolume":0.5})"}}));

    const Result launch = RunIn("--headless --seconds 1");
    ASSERT_EQ(launch.exitCode, 0) << launch.err;
    EXPECT_THAT(launch.err, Not(HasSubstr("New saves")));
    SaveLoadReport report;
    EXPECT_EQ(SaveData::FromJson(Store()["saveData"], report).Money, 1234);
}

// What recover does with each kind of store it may find, and whether the game
// launches on what it leaves.
TEST_F(ProgramTest, RecoverMendsOnlyWhatIsDamagedAndSaysWhatItFound) {
    // `make` prepares the store and `said` must appear in the output. `changed` says whether
    // recover sets the old file aside, and `launches` whether the game starts on what is left. A
    // status of 1 with `changed` true means that the store was mended but no saved game was found
    // in it.
    struct Case {
        const char* label;
        std::function<void(const fs::path&)> make;
        int exitCode;
        const char* said;
        bool changed;
        bool launches;
    };
    const Case cases[] = {
        {"no store", [](const fs::path&) {}, 0, "There is no store in", false, true},
        {"a sound store", [this](const fs::path&) { Put("saveData", NewRecordText()); }, 0,
         "is sound: nothing to recover", false, true},
        {"not a database", [](const fs::path& f) { WriteFile(f, "milk\neggs\n"); }, 1,
         "it is not a SQLite database", false, false},
        {"damaged, with no saved game in it",
         [this](const fs::path& f) {
             Put("settings", "{}");
             Put("other", "x");
             std::string bytes = ReadFile(f);
             bytes.pop_back();
             WriteFile(f, bytes);
         },
         1, "no saved game came back: there is no saved game among the rows", true, true},
        // Every page after the first overwritten: not one row can be read. It is
        // kept aside all the same, so that the game does not refuse it for ever.
        {"damaged past reading",
         [this](const fs::path& f) {
             Put("saveData", NewRecordText());
             std::string bytes = ReadFile(f);
             // Makes sure that there is something behind the first 4096 bytes. With a shorter file
             // the fill below would start past the end of the string.
             ASSERT_GT(bytes.size(), 4096u);
             std::fill(bytes.begin() + 4096, bytes.end(), '\xA5');
             WriteFile(f, bytes);
         },
         1, "nothing could be read from it", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(_data);
        fs::create_directories(_data);
        const fs::path file = _data / "prefs.sqlite3";
        c.make(file);
        // The content and the folder's listing are taken before the recovery, so that an unchanged
        // store can be shown to have gained no side files and a damaged one to have been kept byte
        // for byte.
        const std::string before = fs::exists(file) ? ReadFile(file) : "";
        const auto listing = Listing(_data);
        const Result run = RunIn("save recover");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_THAT(run.out + run.err, HasSubstr(c.said));
        if (!c.changed) {
            EXPECT_EQ(Listing(_data), listing);
            EXPECT_EQ(fs::exists(file) ? ReadFile(file) : "", before);
        } else {
            EXPECT_EQ(ReadFile(_data / "prefs.sqlite3.damaged.1"), before);
        }
        // Comes after the comparisons, because a launch that succeeds writes to the store and adds
        // files to the folder.
        const Result launch = RunIn("--headless --seconds 1");
        EXPECT_EQ(launch.exitCode == 0, c.launches) << launch.err;
    }
}

// A store that can only be read (one damaged header byte): the saved game can be
// looked at and exported, nothing changes it, and a run on it says at the end that
// it was not saved.
TEST_F(ProgramTest, AStoreThatCanOnlyBeReadIsShownAndExportedAndARunOnItFails) {
    SaveData played;
    played.Money = 555;
    Put("saveData", played.ToJson());
    const fs::path file = _data / "prefs.sqlite3";
    std::string bytes = ReadFile(file);
    // Byte 18 of a SQLite header is the version needed for writing and byte 19 the one for
    // reading. SQLite knows the values 1 and 2, so a 3 in the first of them alone leaves a
    // database it will open for reading and not for writing.
    bytes[18] = 3;
    WriteFile(file, bytes);
    const fs::path exported = _root / "out.json";

    struct Case {
        std::string arguments;
        int exitCode;
        std::string said;
    };
    // The order matters: the export writes the file that the import names. The import then fails
    // because of the store and not for want of a file.
    const Case cases[] = {
        {"save show", 0, played.ToJson()},
        {"save export " + Quoted(exported), 0, "Exported the saved game"},
        {"save import " + Quoted(exported), 1, "can only be read (its header allows reading only"},
        {"save reset", 1, "can only be read"},
        {"--headless --seconds 1", 1, "wrenchworks: The game could not be saved: the file can only be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result run = RunIn(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_THAT(run.out + run.err, HasSubstr(c.said));
        // Compared after each command, so a command that changed the store is named by the trace.
        EXPECT_EQ(ReadFile(file), bytes);
    }
    EXPECT_EQ(ReadFile(exported), played.ToJson() + "\n");
}

// Another program locks the store during play: the quit's save fails, the store
// keeps the game as it was, and the run ends with status 1 and the cause.
TEST_F(ProgramTest, ARunWhoseLastSaveFailedEndsWithStatusOneAndTheCause) {
    SaveData played;
    played.Money = 66;
    // With the flag already cleared, the save at the end might have nothing to write, and the lock
    // would go unnoticed.
    played.FirstGame = true;  // cleared by a save, so that a save is a change
    Put("saveData", played.ToJson());
    const fs::path err = _root / "stderr.txt";
    const pid_t child = Start({"--headless", "--seconds", "1000", "--frame-time", "0.1", "--record-sound",
                               (_root / "run.wav").string(), "--data-dir", _data.string()},
                              err);
    // Loaded and playing once the first level has started.
    const auto start = std::chrono::steady_clock::now();
    // Looks every 20 ms for the first level's start. The limit of 60 s lets the test go on and
    // fail if the program does not get that far, instead of waiting for good.
    while (ReadFile(_data / "analytics.jsonl").find("level_start") == std::string::npos &&
           SecondsSince(start) < 60) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((_data / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    // An exclusive transaction takes the lock at once, not at the first write, so it is held
    // before the signal goes out.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    kill(child, SIGTERM);
    // The lock is given back after the program has ended. A rollback before that could let a
    // retried save succeed.
    const int status = WaitFor(child);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_THAT(ReadFile(err),
                HasSubstr("wrenchworks: The game could not be saved: another program has locked the file\n"));
    EXPECT_EQ(Store()["saveData"], played.ToJson());
}

// A real full disk: a small memory disk, filled up once the store is on it. Only
// where this process may mount one (as root, outside a locked-down container).
TEST_F(ProgramTest, ARunOnAFullDiskEndsWithStatusOneAndSaysTheDiskIsFull) {
    const fs::path disk = _root / "disk";
    fs::create_directories(disk);
    // `mount` is tried when the process runs as root, and its failure skips the test too, since a
    // container may refuse it even to root. The size of 256k leaves room for the store and the log
    // and is quickly filled.
    if (geteuid() != 0 || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "no small disk can be mounted here";
    }
    const fs::path data = disk / "data";
    // The log and the analytics are made before the disk is filled.
    ASSERT_EQ(Run("--headless --seconds 0 --data-dir " + Quoted(data)).exitCode, 0);
    // A save that changes nothing writes nothing: the first-game flag, cleared by
    // the save, makes this one a change.
    SaveData played;
    played.Money = 77;
    played.FirstGame = true;
    {
        // The block closes the store before the disk is filled and before the program opens it.
        auto store = ww::KeyValueStore::Open(data / "prefs.sqlite3", nullptr);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->Set("saveData", played.ToJson()));
    }
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        // Writes until the disk takes no more. The flush after each block matters: without it the
        // data could sit in the stream's buffer, and the loop would notice the full disk later
        // than it happens.
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    const Result run = Run("--headless --seconds 1 --data-dir " + Quoted(data));
    // The stored record has to be read while the disk is mounted, as its content is gone
    // afterwards. The store is opened inside the function, so that it is closed again before the
    // unmount, which an open file would prevent.
    const std::string stored = [&] {
        auto store = ww::KeyValueStore::Open(data / "prefs.sqlite3", nullptr);
        return store ? store->Get("saveData").value_or("") : std::string("(cannot open)");
    }();
    umount(disk.c_str());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr("wrenchworks: The game could not be saved: the disk is full"));
    EXPECT_EQ(stored, played.ToJson());
}

// ---------------------------------------------------------------- signals and kills

TEST_F(ProgramTest, QuitSignalsAtAnyMomentEndTheRunAsAQuitDoes) {
    SaveData played;
    played.Money = 777;
    played.FirstGame = true;  // cleared by the save, so a save is seen
    // The two texts a quit may leave behind differ in the first-game flag alone.
    SaveData saved = played;
    saved.FirstGame = false;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // Early ones land while the store opens or the scene loads, late ones in play.
        for (const double delay : {0.05, 0.15, 0.3, 1.0}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " after " + std::to_string(delay) + " s");
            Put("saveData", played.ToJson());
            const pid_t child = Start({"--headless", "--data-dir", _data.string()});
            std::this_thread::sleep_for(std::chrono::duration<double>(delay));
            kill(child, signal);
            const int status = WaitFor(child);
            const std::string stored = Store()["saveData"];
            // The log file tells the two situations apart. Without it the program was still
            // starting, and the signal may have ended it the default way.
            if (fs::exists(_data / "wrenchworks.log")) {
                // Started: the handlers were in before the log was opened.
                ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal, status " << status;
                EXPECT_EQ(WEXITSTATUS(status), 0);
                // Saved as a quit saves: the whole record, the first-game flag cleared
                // (a second of play may have moved other members on).
                SaveLoadReport report;
                const SaveData record = SaveData::FromJson(stored, report);
                EXPECT_FALSE(report.unreadable) << stored;
                EXPECT_TRUE(report.problems.empty()) << stored;
                EXPECT_FALSE(record.FirstGame) << stored;
                EXPECT_EQ(record.Money, played.Money);
            } else {
                // This early both outcomes are right, but nothing else is: the record as it was
                // put in or the one a quit saves.
                EXPECT_TRUE(stored == played.ToJson() || stored == saved.ToJson()) << stored;
            }
            // The log is the sign of a started program, so one left from this round would mislead
            // the next. The record is put back at the top of the loop.
            fs::remove(_data / "wrenchworks.log");
        }
    }
}

// Killed outright 90 s into a new game that was never paused: the store holds the
// game as it was a minute into play. Recording the sound holds a headless run to
// the pace of the clock, so that 90 s of waiting are at most 90 s of play.
TEST_F(ProgramTest, KilledNinetySecondsIntoAGameLosesAtMostTheLastMinute) {
    // Taken before the child starts, so the 90 s include its loading time and play cannot have
    // lasted longer than that.
    const auto start = std::chrono::steady_clock::now();
    ::setenv("WRENCH_LOG", "debug", 1);  // the log then has the record's text
    const pid_t child = Start({"--headless", "--seconds", "1000", "--frame-time", "0.1", "--seed", "5",
                               "--record-sound", (_root / "run.wav").string(), "--data-dir", _data.string()});
    ::unsetenv("WRENCH_LOG");
    std::this_thread::sleep_until(start + std::chrono::seconds(90));
    // SIGKILL cannot be caught, so no handler gets the chance to save. What the store holds must
    // come from a save made during play.
    kill(child, SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(WaitFor(child)));

    // The level goes up every 40 s of play: its start at 80 s says the game was
    // past its first minute when it was killed.
    const std::string analytics = ReadFile(_data / "analytics.jsonl");
    // Levels count from 0: level 0 starts with the game, level 1 at 40 s and level 2 at 80 s.
    ASSERT_THAT(analytics, HasSubstr(R"("level":"2")")) << analytics;
    // Killed at 90 s at the latest, the game must hold what it had at 30 s or
    // later: the save at 60 s has the level of 40 s, 1.
    const std::map<std::string, std::string> store = Store();
    ASSERT_EQ(store.count("saveData"), 1u) << "nothing was saved in 90 s of play";
    SaveLoadReport report;
    const SaveData saved = SaveData::FromJson(store.at("saveData"), report);
    EXPECT_FALSE(report.unreadable) << report.reason;
    EXPECT_GE(saved.Level, 1);
    const std::string log = ReadFile(_data / "wrenchworks.log");
    // The stored text must also stand in this run's log, so it was written whole by a save that
    // the program reported.
    EXPECT_THAT(log, HasSubstr("Save Data: " + store.at("saveData")));
}

// The program is killed outright at random moments while it saves: by a quit at
// the end of a short run, or by an import. The stored game is always whole, and
// always the one before or the one after.
TEST_F(ProgramTest, KilledWhileSavingTheStoredGameIsTheOneBeforeOrTheOneAfter) {
#if defined(__SANITIZE_ADDRESS__)
    int rounds = 24;
#else
    // Each round starts a process and waits for it. The sanitizer build runs slower, so it plays
    // fewer of them.
    int rounds = 120;
#endif
    if (const char* asked = std::getenv("WRENCH_KILL_ROUNDS")) {
        rounds = std::atoi(asked);
    }
    // The three records give three different texts, so the stored text tells which save, if one at
    // all, went through.
    SaveData before;
    before.FirstGame = true;
    before.Money = 1;
    SaveData afterQuit = before;
    afterQuit.FirstGame = false;
    SaveData imported;
    imported.Money = 2;
    imported.Level = 5;
    const fs::path file = _root / "import.json";
    WriteFile(file, imported.ToJson());
    const std::vector<std::string> quitRun = {"--headless", "--seconds", "0", "--data-dir", _data.string()};
    const std::vector<std::string> importRun = {"save", "import", file.string(), "--data-dir",
                                                _data.string()};

    // How long each takes when left alone: the kills land over that time and just after.
    auto timed = [&](const std::vector<std::string>& arguments) {
        // Each measurement starts from the same stored game as the rounds do, so the save it
        // includes is a real change. The times are taken on this machine, in this build, and so
        // suit its speed.
        Put("saveData", before.ToJson());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(WaitFor(Start(arguments)), 0);
        return SecondsSince(start);
    };
    const double quitSeconds = timed(quitRun);
    const double importSeconds = timed(importRun);

    // The fixed seed repeats the same sequence of random draws, but the delays are scaled by the
    // measured times, so the moments of the kills still differ between runs.
    std::mt19937 random(12345);
    std::map<std::string, int> outcomes;
    for (int round = 0; round < rounds; ++round) {
        // Even rounds quit and odd rounds import, while the pairs 0, 1 and 2, 3 of each four take
        // the two ranges below, so both kinds get both. For a run of 0.5 s the delay lies between
        // 0 and 0.55 s in the first pair and between 0.4 and 0.55 s in the second.
        const bool quit = round % 2 == 0;
        const double length = quit ? quitSeconds : importSeconds;
        // Half over the whole run, half over its last fifth, where the save is.
        const double from = round % 4 < 2 ? 0.0 : 0.8 * length;
        const double delay = std::uniform_real_distribution<double>(from, 1.1 * length)(random);
        Put("saveData", before.ToJson());
        const pid_t child = Start(quit ? quitRun : importRun);
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        // The program may have finished by now. Until `WaitFor` collects it, its id stays taken,
        // so the signal cannot reach some other process.
        kill(child, SIGKILL);
        const int status = WaitFor(child);

        std::string error;
        auto store = ww::KeyValueStore::Open(_data / "prefs.sqlite3", &error);
        ASSERT_NE(store, nullptr) << "round " << round << ": " << error;
        std::string report;
        // The text of one key could be right in a store that is broken elsewhere, so the whole
        // file is checked before the record is looked at.
        ASSERT_TRUE(store->CheckIntegrity(&report)) << "round " << round << ": " << report;
        const std::string stored = store->Get("saveData").value_or("(none)");
        const std::string after = quit ? afterQuit.ToJson() : imported.ToJson();
        ASSERT_TRUE(stored == before.ToJson() || stored == after)
            << "round " << round << " (" << (quit ? "quit" : "import") << ", killed after " << delay
            << " s): " << stored;
        const std::string ending = WIFSIGNALED(status) ? "killed" : "finished";
        ++outcomes[std::string(quit ? "quit " : "import ") + ending +
                   (stored == after ? ", after" : ", before")];
        // The copies would pile up over the rounds. Removing them gives the next round a store
        // with the saved game alone, like the first one.
        for (const std::string& key : store->Keys()) {
            if (key != "saveData") {
                store->Remove(key);  // the import's backup copies
            }
        }
    }
    std::string summary;
    for (const auto& [what, count] : outcomes) {
        summary += " " + what + ": " + std::to_string(count) + ";";
    }
    // The counts are printed and not checked, as they depend on timing. They show whether the
    // kills landed on both sides of the save; if nearly all fall on one side, the rounds say
    // little about the save itself.
    std::cout << rounds << " kills;" << summary << "\n";
    // Puts the same summary into the test's XML report.
    RecordProperty("kills", summary);
}

}  // namespace
