/*
 * Runs the save manager against a real SQLite store in a throw-away folder and checks the live
 * record, the stored text, the log and the on-screen banner after loads and saves. Many tests
 * store some text, load it, then reach the save path as play does: through pause and quit notices,
 * elapsed frames or purchase reports. The live record behind SaveManager::Data() is shared state,
 * so some tests fill it with played values first to prove that a load replaces them. Failures are
 * provoked in the store itself, with a second SQLite connection, a file layer that refuses writes,
 * or edited file bytes.
 */
#include "state/save_manager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <iterator>

#include "ads/purchase_reports.h"
#include "payments/money.h"
#include "platform/app/app_notices.h"
#include "platform/ui/graphics.h"
#include "state_test_support.h"
#include "support/full_disk.h"

namespace ww::test {
namespace {

using Json = nlohmann::ordered_json;

// A record some way into the game, different from a new one in many members.
SaveData PlayedRecord() {
    SaveData data;
    // Several tests expect the literal 1234 after a load or a save, so this value and theirs must
    // change together.
    data.Money = 1234;
    data.CompleteTutorial = true;
    data.TutorialStage = 1000000;
    data.FirstTimeTutorialMap = false;
    data.Level = 17;
    data.LeftPriceToUnlockCarBoxing1 = {0, 0, 7};
    data.Zone1UnlockWorkers = {true, false, true, true};
    // The missing-member test erases this member, which proves something only while 3 differs from
    // a new record's value.
    data.PassiveBox2Level = 3;
    data.CurrentBuildingId = 2;
    data.Building3LeftPrice = 99;
    return data;
}

// The saved record's text is logged at debug level only.
std::vector<std::string> DebugLines(const LogCapture& log, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const LogEntry& entry : log.Entries()) {
        if (entry.level == LogLevel::debug && entry.text.starts_with(prefix)) {
            lines.push_back(entry.text);
        }
    }
    return lines;
}

// Notes the balance it finds when it is set up and when it starts.
class LaunchOrderProbe : public Component {
    WW_COMPONENT(LaunchOrderProbe, Component)
public:
    void SetUp() override { seenAtSetUp = SaveManager::Data().Money; }
    void Start() override { seenAtStart = SaveManager::Data().Money; }
    // Static, so the test can read them without a pointer to the component; -1 means the hook has
    // not run, which neither expected balance (0 or 1234) can be mistaken for.
    static inline int seenAtSetUp = -1;
    static inline int seenAtStart = -1;
};
WW_REGISTER_COMPONENT(LaunchOrderProbe)

class SaveManagerTest : public StateTest {
protected:
    // The quit notice is static state that outlives the fixture, so a test that raises it must not
    // leave it raised for the next.
    ~SaveManagerTest() override { AppNotices::ResetQuit(); }

    // A failed ASSERT returns from this helper only; the calling test is marked as failed but
    // carries on.
    void StoreText(const std::string& text) { ASSERT_TRUE(Store().Set(SaveManager::kSaveKey, text)); }
    // No value means the key is absent, which the tests tell apart from a key that holds some
    // text.
    std::optional<std::string> Stored() const { return _store->Get(SaveManager::kSaveKey); }
    SaveData StoredRecord() const {
        SaveLoadReport report;
        SaveData record = SaveData::FromJson(Stored().value_or(""), report);
        // Without this check a text that failed to parse could be compared as if it were a real
        // record.
        EXPECT_FALSE(report.unreadable) << report.reason;
        return record;
    }
    std::filesystem::path StoreFile() const { return _folder / "prefs.sqlite3"; }
    std::string StoreBytes() const {
        std::ifstream in(StoreFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteStoreBytes(const std::string& bytes) const {
        // The temporary stream truncates the file, and closes at the end of this statement, so the
        // bytes are written out before the caller goes on.
        std::ofstream(StoreFile(), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Opens the store again, as the next launch would.
    void ReopenStore() {
        // SetPrefs takes a plain pointer while _store keeps ownership, so the game's pointer is
        // cleared before the old store is destroyed. The old store is gone before the file is
        // opened again.
        KeyValueStore::SetPrefs(nullptr);
        _store.reset();
        std::string error;
        _store = KeyValueStore::Open(StoreFile(), &error);
        ASSERT_NE(_store, nullptr) << error;
        KeyValueStore::SetPrefs(_store.get());
    }
    // The red banner's text, or "" when there is none.
    std::string Banner() const {
        // A banner object without its message child also gives "", so a test that needs the banner
        // itself gone looks it up by name.
        const Object* banner = _world.FindByName("Save Warning");
        const Object* message = banner ? banner->Find("Panel/Message") : nullptr;
        return message ? message->GetComponent<ui::Label>()->Text() : "";
    }
    std::vector<std::string> KeptKeys() const {
        // Whatever is not the saved game counts as a kept copy, so a test that stores other keys,
        // such as "settings", cannot use this.
        std::vector<std::string> kept;
        for (const std::string& key : _store->Keys()) {
            if (key != SaveManager::kSaveKey) {
                kept.push_back(key);
            }
        }
        return kept;
    }
};

// An absent key and the exact text null both mean there is no save yet: one info line, no error
// and no kept copy. The same word followed by a newline counts as damage in
// UnreadableTextStartsANewRecordAndIsKept.
TEST_F(SaveManagerTest, NoSaveStartsANewRecord) {
    const struct {
        const char* what;
        std::optional<std::string> stored;
    } cases[] = {{"no key", std::nullopt}, {"the text null", "null"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _store->Remove(SaveManager::kSaveKey);
        if (c.stored) {
            StoreText(*c.stored);
        }
        SaveManager::Data() = PlayedRecord();  // whatever was live before must not survive
        _log.Clear();

        SaveManager::LoadGame();

        EXPECT_EQ(SaveManager::Data(), SaveData());
        EXPECT_EQ(_log.Count(LogLevel::info), 1) << _log.Text();
        EXPECT_TRUE(_log.Contains(LogLevel::info, "New saves")) << _log.Text();
        EXPECT_FALSE(_log.HasErrors()) << _log.Text();
        EXPECT_EQ(Stored(), c.stored) << "loading writes nothing";
        EXPECT_TRUE(KeptKeys().empty());
        EXPECT_EQ(SaveManager::KeptDamagedKey(), "");
    }
}

TEST_F(SaveManagerTest, WithoutAStoreTheGameRunsUnsaved) {
    // Only the game's pointer is cleared. The fixture's store stays open, so the last check can
    // show that nothing reached it.
    KeyValueStore::SetPrefs(nullptr);
    SaveManager::Data() = PlayedRecord();

    SaveManager::LoadGame();
    EXPECT_EQ(SaveManager::Data(), SaveData());
    EXPECT_TRUE(_log.Contains(LogLevel::info, "New saves"));
    EXPECT_TRUE(_log.Contains(LogLevel::error, "No key-value store")) << _log.Text();
    // Cleared so that the "not saved" error below can only come from the pause, not from the load.
    _log.Clear();

    AppNotices::RaisePause(true);
    EXPECT_TRUE(_log.Contains(LogLevel::error, "not saved")) << _log.Text();
    EXPECT_TRUE(DebugLines(_log, "Save Data: ").empty());
    EXPECT_EQ(Stored(), std::nullopt);
}

TEST_F(SaveManagerTest, StoredTextLoadsAndMissingMembersKeepNewValues) {
    const SaveData played = PlayedRecord();
    // Starting from the record's own JSON gives a complete text, so the erased member is the one
    // difference from a normal save.
    Json text = Json::parse(played.ToJson());
    text.erase("PassiveBox2Level");
    StoreText(text.dump());

    SaveManager::LoadGame();

    SaveData expected = played;
    expected.PassiveBox2Level = SaveData().PassiveBox2Level;
    EXPECT_EQ(SaveManager::Data(), expected);
    // A missing member is not damage: no error is logged and no copy kept, unlike the unknown
    // member in the next test.
    EXPECT_FALSE(_log.Contains(LogLevel::info, "New saves"));
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
    EXPECT_TRUE(KeptKeys().empty());
}

// The next save would drop a member the game does not know (one a later version
// wrote, say): the text is kept first, and the rest loads.
TEST_F(SaveManagerTest, UnknownMembersLoadTheRestAndKeepTheText) {
    const SaveData played = PlayedRecord();
    Json text = Json::parse(played.ToJson());
    text["SomethingFromALaterVersion"] = 5;
    StoreText(text.dump());

    SaveManager::LoadGame();

    EXPECT_EQ(SaveManager::Data(), played);
    EXPECT_EQ(_store->Get("saveData.damaged.1"), text.dump());
    EXPECT_TRUE(_log.Contains(LogLevel::error, "\"SomethingFromALaterVersion\" is not one of the game's"))
        << _log.Text();
    AppNotices::RaisePause(true);
    EXPECT_EQ(_store->Get("saveData.damaged.1"), text.dump()) << "saving leaves the kept copy";
}

// LoadOnLaunch only arranges the load, which happens inside FinishBuild. The probe therefore finds
// 0 in SetUp, before the stored record is in, and 1234 in Start, with no frame run in between.
TEST_F(SaveManagerTest, LoadOnLaunchRunsAfterSetUpAndBeforeStart) {
    StoreText(PlayedRecord().ToJson());
    // Statics keep their values if the test is repeated in one process, so old readings are wiped
    // first.
    LaunchOrderProbe::seenAtSetUp = LaunchOrderProbe::seenAtStart = -1;

    SaveManager::LoadOnLaunch(_world);
    _world.BeginBuild();
    // A pool manager fills its pools while it is set up; the loader still waits
    // for the whole scene.
    _world.CreateObject("Pools")->AddComponent<PoolManager>()->poolList = {
        MakePool("Money", MakeTemplate<Money>("Money"), 3)};
    _world.CreateObject("Reader")->AddComponent<LaunchOrderProbe>();
    EXPECT_EQ(_world.FindByName("SaveManager Events"), nullptr) << "not before the scene is built";
    _world.FinishBuild();

    EXPECT_EQ(LaunchOrderProbe::seenAtSetUp, 0);
    EXPECT_EQ(LaunchOrderProbe::seenAtStart, 1234);
    EXPECT_NE(_world.FindByName("SaveManager Events"), nullptr);
}

TEST_F(SaveManagerTest, EventsObjectSurvivesSceneChanges) {
    SaveManager::LoadGame();
    Object* events = _world.FindByName("SaveManager Events");
    ASSERT_NE(events, nullptr);
    // The raw pointer cannot tell whether its object is still alive, so the Ref is checked after
    // the scene changes, before the pointer is compared.
    const Ref<GameEvent> listener(events->GetComponent<GameEvent>());
    ASSERT_TRUE(listener);
    EXPECT_TRUE(_world.IsKeptAcrossScenes(events));
    // The counterpart to the events object: it must be gone at the end, which proves that the
    // scene changes really clear a scene.
    _world.CreateObject("Scene object");

    _world.BeginScene("Map");
    RunFrames(1);
    _world.BeginScene("Building2");
    RunFrames(1);

    EXPECT_TRUE(listener);
    EXPECT_EQ(_world.FindByName("SaveManager Events"), events);
    EXPECT_EQ(_world.FindByName("Scene object"), nullptr);
    AppNotices::RaisePause(true);
    EXPECT_EQ(Stored(), SaveManager::Data().ToJson()) << "pause notices still reach the save";
}

// RaisePause(true) is the pause and RaisePause(false) the resume. Of the four notices raised here
// only the two pauses may write, hence two debug lines at the end.
TEST_F(SaveManagerTest, PauseSavesTheWholeRecordEachTimeAndResumeWritesNothing) {
    SaveManager::LoadGame();
    SaveManager::Data() = PlayedRecord();

    AppNotices::RaisePause(false);
    EXPECT_EQ(Stored(), std::nullopt);
    EXPECT_TRUE(DebugLines(_log, "Save Data: ").empty());

    AppNotices::RaisePause(true);
    EXPECT_EQ(StoredRecord(), SaveManager::Data());
    // The texts can match because a save clears FirstGame in the live record as well as in what it
    // stores.
    EXPECT_EQ(Stored(), SaveManager::Data().ToJson());

    SaveManager::Data().Money = 77;
    SaveManager::Data().Zone2UnlockWorkers = {true};
    AppNotices::RaisePause(true);
    EXPECT_EQ(StoredRecord(), SaveManager::Data());
    const std::string afterSecondPause = Stored().value_or("");

    // A balance that differs from the saved 77, so a resume that wrote anything would change the
    // stored text.
    SaveManager::Data().Money = 78;
    AppNotices::RaisePause(false);
    EXPECT_EQ(Stored(), afterSecondPause);
    EXPECT_EQ(DebugLines(_log, "Save Data: ").size(), 2u);
}

TEST_F(SaveManagerTest, QuitSaves) {
    SaveManager::LoadGame();
    SaveManager::Data() = PlayedRecord();
    // Starts with no quit raised, so the single save counted below belongs to this test's own
    // notice.
    AppNotices::ResetQuit();

    AppNotices::RaiseQuit();

    EXPECT_EQ(StoredRecord(), SaveManager::Data());
    EXPECT_EQ(DebugLines(_log, "Save Data: ").size(), 1u);
}

TEST_F(SaveManagerTest, EverySaveWritesFirstGameFalse) {
    // The second round sets the flag again after a save, to show that clearing it is not a
    // one-time step.
    for (int save = 0; save < 2; ++save) {
        SaveManager::Data().FirstGame = true;
        SaveManager::SaveGame();
        EXPECT_FALSE(SaveManager::Data().FirstGame);
        // Both fallbacks lead to true, so a missing save or a missing member fails the check
        // instead of passing as false.
        EXPECT_EQ(Json::parse(Stored().value_or("{}")).value("FirstGame", true), false);
    }
}

TEST_F(SaveManagerTest, SaveLogsExactlyTheStoredText) {
    SaveManager::Data() = PlayedRecord();
    SaveManager::SaveGame();

    const std::vector<std::string> lines = DebugLines(_log, "Save Data: ");
    ASSERT_EQ(lines.size(), 1u) << _log.Text();
    ASSERT_TRUE(Stored());
    EXPECT_EQ(lines[0], "Save Data: " + *Stored());
    // This searches the whole text, string values included, so it holds only while the record has
    // no text with a space in it.
    EXPECT_EQ(Stored()->find_first_of(" \n\t"), std::string::npos) << "written without whitespace";
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

TEST_F(SaveManagerTest, UnreadableTextStartsANewRecordAndIsKept) {
    // Covers text that is cut short, text that is not JSON at all, and valid JSON that is not an
    // object. Each must be kept under a number of its own.
    const char* texts[] = {"{\"Money\":12", "not a save", "[1,2,3]", "42", "\"text\"", "null\n", ""};
    int kept = 0;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        StoreText(text);
        SaveManager::Data() = PlayedRecord();
        _log.Clear();

        SaveManager::LoadGame();

        // Numbers start at 1 and go up with each damaged load: the first text is kept as
        // saveData.damaged.1 and the seventh as saveData.damaged.7.
        ++kept;
        const std::string key = "saveData.damaged." + std::to_string(kept);
        EXPECT_EQ(SaveManager::Data(), SaveData());
        EXPECT_EQ(_log.Count(LogLevel::error), 1) << _log.Text();
        EXPECT_TRUE(_log.Contains(LogLevel::error, key)) << _log.Text();
        EXPECT_EQ(SaveManager::KeptDamagedKey(), key);
        EXPECT_EQ(_store->Get(key), text);
        EXPECT_EQ(KeptKeys().size(), static_cast<std::size_t>(kept)) << "no earlier copy is overwritten";
        EXPECT_EQ(_store->Get("saveData.damaged.1"), texts[0]);
    }
    // The next save replaces the damaged text; the kept copies stay.
    SaveManager::SaveGame();
    EXPECT_EQ(StoredRecord(), SaveManager::Data());
    EXPECT_EQ(KeptKeys().size(), static_cast<std::size_t>(kept));
}

TEST_F(SaveManagerTest, MemberOfTheWrongTypeKeepsItsNewValueAndTheRestLoads) {
    const SaveData played = PlayedRecord();
    // Nothing is converted to fit: 1.5 is not cut to 1, and 1 is not taken as true. One bad
    // element costs the whole list, so [1, "two"] does not keep its 1.
    const struct {
        const char* member;
        Json value;
    } cases[] = {
        {"Money", "lots"},
        {"Level", 1.5},
        {"CompleteTutorial", 1},
        {"LeftPriceToUnlockCarBoxing1", nullptr},
        {"LeftPriceToUnlockCarBoxing1", Json::array({1, "two"})},
        {"Zone1UnlockWorkers", Json::object()},
    };
    int kept = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.value.dump());
        Json text = Json::parse(played.ToJson());
        text[c.member] = c.value;
        StoreText(text.dump());
        _log.Clear();

        SaveManager::LoadGame();

        // Back to the new value for that one member: the rest is the played record.
        Json expected = Json::parse(played.ToJson());
        // Built as JSON so the member can be picked by name. In the first case Money takes a new
        // record's balance while Level stays 17.
        expected[c.member] = Json::parse(SaveData().ToJson())[c.member];
        EXPECT_EQ(Json::parse(SaveManager::Data().ToJson()), expected);
        ASSERT_EQ(_log.Count(LogLevel::error), 1) << _log.Text();
        EXPECT_TRUE(_log.Contains(LogLevel::error, c.member)) << _log.Text();
        const std::string key = "saveData.damaged." + std::to_string(++kept);
        EXPECT_TRUE(_log.Contains(LogLevel::error, key)) << _log.Text();
        EXPECT_EQ(_store->Get(key), text.dump());
    }
}

// The store holds a saved game it cannot hand out (another program keeps it locked
// past the store's wait): the launch plays a new game, says why on screen, and
// never saves over the player's.
TEST_F(SaveManagerTest, AStoredGameThatCannotBeReadIsNeverSavedOver) {
    const std::string played = PlayedRecord().ToJson();
    StoreText(played);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((_folder / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    // The exclusive transaction keeps the store's own connection from reading, so the load below
    // fails although the text is intact.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    SaveManager::LoadGame();
    // The lock is released before the save points below. What stops those saves is the block set
    // by the failed load, not the lock.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(SaveManager::Data(), SaveData());
    EXPECT_TRUE(_log.Contains(LogLevel::error, "cannot be read")) << _log.Text();
    EXPECT_FALSE(SaveManager::SavingBlockedReason().empty());
    Object* banner = _world.FindByName("Save Warning");
    ASSERT_NE(banner, nullptr);
    // Saving stays blocked for the rest of the run, so the warning has to outlast the scene it
    // appeared in.
    EXPECT_TRUE(_world.IsKeptAcrossScenes(banner));
    const Object* message = banner->Find("Panel/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->GetComponent<ui::Label>()->Text().find("could not be read"), std::string::npos);

    // Makes the live record differ from the player's, so a save that slipped through would show in
    // the stored text.
    SaveManager::Data().Money = 5;
    AppNotices::RaisePause(true);
    AppNotices::RaiseQuit();
    EXPECT_EQ(Stored(), played);
    EXPECT_TRUE(KeptKeys().empty());
    EXPECT_TRUE(_log.Contains(LogLevel::error, "was not saved")) << _log.Text();
}

// ---------------------------------------------------------------- saves that fail

// A save that fails says why in the red banner and is tried again at the next
// save point; the banner goes when a save works again. The full disk is SQLite's
// own file layer with writes refused, in a child process of its own.
TEST_F(SaveManagerTest, AFailedSaveNamesItsCauseOnScreenAndTheNextSavePointTriesAgain) {
    // One full round: a save that works, one that fails after cause(), then one that works after
    // mend(). The failure text must be the same in LastSaveFailure, the banner and the log.
    const auto failAndMend = [this](const std::function<void()>& cause, const std::function<void()>& mend,
                                    const std::string& failure) {
        // The store is opened anew in each round, so in the second one it goes through the file
        // layer FullDisk has just installed.
        ReopenStore();
        StoreText(PlayedRecord().ToJson());
        SaveManager::LoadGame();
        EXPECT_EQ(Banner(), "");
        AppNotices::RaisePause(true);
        EXPECT_EQ(SaveManager::LastSaveFailure(), "");

        // The stored balance is 1234, so reading 1234 or 4321 later tells whether this change was
        // saved.
        SaveManager::Data().Money = 4321;
        cause();
        AppNotices::RaisePause(true);
        EXPECT_EQ(SaveManager::LastSaveFailure(), failure);
        EXPECT_EQ(Banner(), failure);
        EXPECT_TRUE(_log.Contains(LogLevel::error, failure)) << _log.Text();
        // Mended before the stored record is read, since the exclusive lock would stop the test's
        // own read as well.
        mend();
        EXPECT_EQ(StoredRecord().Money, 1234) << "the failed save changed nothing";
        RunFrames(1);
        EXPECT_EQ(Banner(), failure) << "it stays until a save works";

        AppNotices::RaisePause(true);
        // The same notice now succeeds: the failure text is cleared, 4321 reaches the store, and
        // the banner is gone a frame later.
        EXPECT_EQ(SaveManager::LastSaveFailure(), "");
        EXPECT_EQ(StoredRecord().Money, 4321);
        RunFrames(1);
        EXPECT_EQ(_world.FindByName("Save Warning"), nullptr);
    };

    sqlite3* other = nullptr;
    failAndMend(
        [&] {
            ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        },
        [&] {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        },
        "The game could not be saved: another program has locked the file");

    // The child process keeps the replaced SQLite layer out of the other tests. Its failed
    // expectations reach the parent only through the exit code, 1 if there were any. It inherits
    // the first round's world, so the old events object is destroyed before another load creates
    // its own, and FullDisk is made before failAndMend reopens the store.
    EXPECT_EXIT(
        {
            Object* events = _world.FindByName("SaveManager Events");
            _world.Destroy(events);
            RunFrames(1);
            FullDisk disk;
            failAndMend([&] { disk.SetFull(true); }, [&] { disk.SetFull(false); },
                        "The game could not be saved: the disk is full");
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// One damaged header byte makes a store that can only be read: the launch loads
// the saved game, says at once that this game cannot be saved, and never changes
// the file.
TEST_F(SaveManagerTest, AStoreThatCanOnlyBeReadLoadsTheGameAndSaysAtOnceItCannotBeSaved) {
    StoreText(PlayedRecord().ToJson());
    std::string bytes = StoreBytes();
    // Offset 18 of an SQLite header holds the write version. SQLite treats a file with a value
    // above 2 as read-only.
    bytes[18] = 3;
    WriteStoreBytes(bytes);
    ReopenStore();

    SaveManager::LoadGame();

    EXPECT_EQ(SaveManager::Data(), PlayedRecord());
    // This is the launch's warning, before any save is tried. The pause below then records a
    // failure of its own, with the cause in brackets.
    EXPECT_EQ(Banner(), "The game cannot be saved: its file can only be read");
    EXPECT_TRUE(_log.Contains(LogLevel::error, "can only be read")) << _log.Text();
    SaveManager::Data().Money = 5;
    AppNotices::RaisePause(true);
    EXPECT_EQ(SaveManager::LastSaveFailure(),
              "The game could not be saved: the file can only be read (its header allows reading only (write "
              "version 3))");
    EXPECT_NE(Banner(), "");
    EXPECT_EQ(StoreBytes(), bytes);
}

// The store was sound when it opened, but its index has since lost the saved
// game: the lookup finds no key, the table still holds the row. That is damage,
// never a first launch: nothing is saved over it, and the banner names the way back.
TEST_F(SaveManagerTest, ASavedGameTheIndexHasLostIsNeverTakenForAFirstLaunch) {
    StoreText(PlayedRecord().ToJson());
    ASSERT_TRUE(Store().Set("settings", "{}"));
    std::string bytes = StoreBytes();
    // One byte off the end of the file is the whole damage: it hits the index and leaves the
    // table's row alone.
    bytes.pop_back();
    // The counter is a big-endian number in bytes 24 to 27, so byte 27 is its lowest. Without the
    // change the open store could go on using the pages it has cached.
    ++bytes[27];  // a new change counter: the store reads the file again
    // Bytes 92 to 95 hold the counter value for which the header's page count is valid. SQLite
    // compares the two, so they move together.
    ++bytes[95];
    // Written underneath the open store, without ReopenStore, because the damage has to appear
    // after a sound opening.
    WriteStoreBytes(bytes);

    SaveManager::LoadGame();

    EXPECT_FALSE(_log.Contains(LogLevel::info, "New saves")) << _log.Text();
    EXPECT_TRUE(_log.Contains(LogLevel::error, "wrenchworks save recover")) << _log.Text();
    EXPECT_EQ(Banner(),
              "Your saved game is damaged; nothing is saved over it. Quit and run wrenchworks save recover");
    AppNotices::RaisePause(true);
    AppNotices::RaiseQuit();
    EXPECT_EQ(StoreBytes(), bytes) << "left byte for byte as it was";
    EXPECT_NE(SaveManager::LastSaveFailure(), "");
}

// ---------------------------------------------------------------- saves during play

TEST_F(SaveManagerTest, PlaySavesEveryMinuteWithoutAPause) {
    // The minute is counted in frame time from the load. Frames of 0.25 s add up exactly in
    // binary, so the checks can sit half a second either side of 60 s and 120 s.
    SaveManager::LoadGame();
    SaveManager::Data() = PlayedRecord();
    RunFrames(238, 0.25f);  // 59.5 s
    EXPECT_EQ(Stored(), std::nullopt);
    RunFrames(4, 0.25f);  // 60.5 s
    EXPECT_EQ(StoredRecord(), PlayedRecord());

    SaveManager::Data().Money = 99;
    RunFrames(236, 0.25f);  // 119.5 s
    EXPECT_EQ(StoredRecord().Money, 1234);
    RunFrames(4, 0.25f);  // 120.5 s
    EXPECT_EQ(StoredRecord().Money, 99);
    // Two minutes of play give exactly two saves, so the frames between them wrote nothing.
    EXPECT_EQ(DebugLines(_log, "Save Data: ").size(), 2u);
}

// No pause is raised and no frame run after a report, so the stored balances 40 and 30 can only
// come from the reports themselves.
TEST_F(SaveManagerTest, ACompletedPurchaseSavesAtOnce) {
    // Before the launch's loader has run there is no record of the launch to save.
    PurchaseReports::Bought("office", 10);
    EXPECT_EQ(Stored(), std::nullopt);

    SaveManager::LoadGame();
    SaveManager::Data().Money = 40;
    PurchaseReports::Unlock("zone2", 500);
    EXPECT_EQ(StoredRecord().Money, 40);
    SaveManager::Data().Money = 30;
    PurchaseReports::Bought("passive_box1_1", 10);
    EXPECT_EQ(StoredRecord().Money, 30);
}

}  // namespace
}  // namespace ww::test
