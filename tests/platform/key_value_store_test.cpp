/*
 * Exercises the key-value store against real SQLite files in a temporary folder: round trips,
 * files it must refuse, writers killed midway and changes that fail. Many tests go behind the
 * store's back, through a raw SQLite connection or by editing the file's bytes, and then check
 * both what the store reports and what is left on disk. Tests share one file path per folder, and
 * a helper opens the store there and records the reason if that fails. A store is usually closed,
 * by leaving its scope, before the file is inspected or reopened.
 */
#include "platform/store/key_value_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

#include "platform/core/log.h"
#include "support/full_disk.h"

namespace ww {
namespace {

namespace fs = std::filesystem;

// Each test works in a fresh folder of its own, removed afterwards.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests running at the same time out of each
        // other's folders.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            // Names of parameterised tests contain slashes, which would create subfolders, so
            // anything but a letter or digit becomes a dash. The cast matters because isalnum is
            // undefined for negative char values.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        }
        _folder = fs::temp_directory_path() / ("wrench-kv-" + std::to_string(getpid()) + "-" + name);
        // A run that crashed earlier may have left a folder with the same process id behind.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Log::SetQuiet(true);
    }

    void TearDown() override {
        Log::SetQuiet(false);
        fs::remove_all(_folder);
    }

    fs::path File() const { return _folder / "prefs.sqlite3"; }
    const fs::path& Folder() const { return _folder; }

    // Uses EXPECT because ASSERT needs a function that returns void. A failed open is recorded and
    // null returned, so callers must still check the pointer before using it.
    std::unique_ptr<KeyValueStore> OpenOrFail() const {
        std::string error;
        auto store = KeyValueStore::Open(File(), &error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

private:
    fs::path _folder;
};

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators take every byte, including whitespace and zeros. A file that cannot
    // be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    // Replaces the whole content. The temporary stream is closed at the end of the statement, so
    // the bytes are out before the function returns.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A sorted set of bare names, so two listings compare equal whatever order the folder is read in.
// Comparing before and after reveals journals or other files left beside the store.
std::set<fs::path> Listing(const fs::path& folder) {
    std::set<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename());
    }
    return names;
}

// Builds a database behind the store's back, as another program would.
void MakeDatabase(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // Copies SQLite's message before freeing it, and the connection is closed before the result is
    // asserted, so a failing statement does not leave the file open.
    const std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << text;
}

TEST_F(KeyValueStoreTest, StoresReplacesAndRemovesValues) {
    auto store = OpenOrFail();
    ASSERT_NE(store, nullptr);

    // A missing key is an empty optional, which differs from a key stored with an empty value
    // further down.
    EXPECT_FALSE(store->Get("saveData").has_value());
    EXPECT_FALSE(store->Has("saveData"));
    EXPECT_TRUE(store->Keys().empty());

    EXPECT_TRUE(store->Set("saveData", "{\"Money\":5}"));
    EXPECT_TRUE(store->Set("saveData", "{\"Money\":10}"));
    EXPECT_EQ(store->Get("saveData"), "{\"Money\":10}");
    EXPECT_TRUE(store->Has("saveData"));

    // Text that would break hand-built SQL, an empty value and a zero byte all
    // come back exactly as given.
    const std::string awkwardKey = "x'); DROP TABLE kv; --";
    // The length is given because construction from a plain C string would stop at the zero byte
    // and keep just "a".
    const std::string zeroByte("a\0b", 3);
    EXPECT_TRUE(store->Set(awkwardKey, "it's \"quoted\" \xc3\xa9"));
    EXPECT_TRUE(store->Set("empty", ""));
    EXPECT_TRUE(store->Set("zero", zeroByte));
    EXPECT_EQ(store->Get(awkwardKey), "it's \"quoted\" \xc3\xa9");
    EXPECT_EQ(store->Get("empty"), "");
    EXPECT_EQ(store->Get("zero"), zeroByte);
    // Keys come back sorted, not in the order they were set: saveData went in first but stands
    // behind empty.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"empty", "saveData", awkwardKey, "zero"}));

    EXPECT_TRUE(store->Remove("saveData"));
    // Removing a key that does not exist counts as success, since the wanted state is already
    // there.
    EXPECT_TRUE(store->Remove("never there"));
    EXPECT_FALSE(store->Has("saveData"));
    EXPECT_EQ(store->Keys().size(), 3u);
}

TEST_F(KeyValueStoreTest, ReopeningKeepsValuesInTheExpectedTable) {
    {
        // The inner scope closes this store, so the values read below come from the file and not
        // from memory.
        auto store = OpenOrFail();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->Set("saveData", "first"));
        ASSERT_TRUE(store->Set("other", "second"));
    }
    auto store = OpenOrFail();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Get("saveData"), "first");
    EXPECT_EQ(store->Get("other"), "second");
    std::string report;
    EXPECT_TRUE(store->CheckIntegrity(&report));
    EXPECT_EQ(report, "ok");

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // Joins the names of all tables with commas. The result equals "kv" just when that is the
    // single table; a second one would give something like "kv,other".
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "kv");
    // The column text belongs to the statement, so the comparison above has to happen before this
    // call.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// One file the store must not take over: how to make it, and a part of the reason the refusal has
// to give.
struct RefusedFile {
    const char* label;
    std::function<void(const fs::path&)> make;
    const char* problem;
};

TEST_F(KeyValueStoreTest, RefusesFilesThatAreNotOursAndLeavesThemAlone) {
    const std::vector<RefusedFile> cases = {
        {"text file", [](const fs::path& f) { WriteBytes(f, "milk\neggs\nspark plugs\n"); },
         "it is not a SQLite database"},
        {"binary junk",
         [](const fs::path& f) {
             std::string junk(8192, '\0');
             for (size_t i = 0; i < junk.size(); ++i) {
                 // Scrambled but identical in every run: index 0 gives 0 and index 1 gives 7919 %
                 // 251 = 138. The result does not begin with SQLite's header text.
                 junk[i] = static_cast<char>(i * 7919 % 251);
             }
             WriteBytes(f, junk);
         },
         "it is not a SQLite database"},
        {"other columns",
         [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE kv(k INTEGER PRIMARY KEY, v TEXT)"); },
         "its table kv has the wrong columns: found (k INTEGER PRIMARY KEY, v TEXT), expected (key TEXT "
         "PRIMARY "
         "KEY, value TEXT NOT NULL)"},
        {"value may be null",
         [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT)"); },
         "its table kv has the wrong columns"},
        {"extra column",
         [](const fs::path& f) {
             MakeDatabase(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL, stamp INTEGER)");
         },
         "its table kv has the wrong columns"},
        {"someone else's database",
         [](const fs::path& f) {
             // The tables are created as scores, then laps, but the message must list them sorted,
             // which keeps its text stable.
             MakeDatabase(f, "CREATE TABLE scores(name TEXT); CREATE TABLE laps(t REAL)");
         },
         "it is a database without a table kv (it holds the tables laps, scores)"},
        {"folder", [](const fs::path& f) { fs::create_directory(f); }, "it is a folder, not a file"},
    };
    for (const RefusedFile& refused : cases) {
        SCOPED_TRACE(refused.label);
        // Clears away whatever the previous case made; remove_all copes with a folder as well as a
        // file.
        fs::remove_all(File());
        refused.make(File());
        // A folder has no bytes to compare, so for that case the listing alone shows whether
        // anything changed.
        const std::string before = fs::is_regular_file(File()) ? ReadBytes(File()) : "";
        const auto listingBefore = Listing(Folder());

        std::string error;
        EXPECT_EQ(KeyValueStore::Open(File(), &error), nullptr);
        // The message must open with the full path, so that a player can tell which file is meant.
        EXPECT_NE(error.find("Cannot open the key-value store " + File().string() + ": "), std::string::npos)
            << error;
        EXPECT_NE(error.find(refused.problem), std::string::npos) << error;
        if (fs::is_regular_file(File())) {
            EXPECT_EQ(ReadBytes(File()), before);
        }
        EXPECT_EQ(Listing(Folder()), listingBefore);
    }
}

TEST_F(KeyValueStoreTest, MissingFolderIsNamedAndWithoutErrorTargetTheLogGetsIt) {
    const fs::path file = Folder() / "no-such-folder" / "prefs.sqlite3";
    LogCapture capture;
    // With nowhere to put the error text, the reason has to reach the log instead of being lost.
    EXPECT_EQ(KeyValueStore::Open(file, nullptr), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::error, "Cannot open the key-value store " + file.string() +
                                                      ": the folder " + file.parent_path().string() +
                                                      " does not exist"))
        << capture.Text();
    // A failed open must not create the missing folder on the way.
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

TEST_F(KeyValueStoreTest, PrefsAccessorForgetsAClosedStore) {
    auto store = OpenOrFail();
    ASSERT_NE(store, nullptr);
    // Hands over a plain pointer; the unique_ptr remains the owner. Closing the store has to clear
    // the accessor, or Prefs() would point at a destroyed object.
    KeyValueStore::SetPrefs(store.get());
    EXPECT_EQ(KeyValueStore::Prefs(), store.get());
    store.reset();
    EXPECT_EQ(KeyValueStore::Prefs(), nullptr);
}

// Large enough to span several pages, so that a kill often lands inside a write.
std::string CrashValue(int number) {
    // The whole text follows from the number, so a reader can rebuild it and compare. Number 8
    // gives "save 8 " and then 21000 times the letter i: 8 % 7 is 1, which adds 1000, and i is 8
    // letters after a.
    return "save " + std::to_string(number) + " " +
           std::string(20000 + number % 7 * 1000, static_cast<char>('a' + number % 26));
}

// The child writes new values as fast as it can; it reports the first finished write
// through the pipe so the kill cannot come before it has started.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int readyPipe) {
    // The child opens a connection of its own after the fork, because an SQLite connection must
    // not be carried into a child process.
    auto store = KeyValueStore::Open(file, nullptr);
    if (store == nullptr) {
        // _exit leaves without running the exit handlers or flushing the output buffers copied
        // from the test process. The codes 2, 3 and 4 tell a failed open, write and report apart.
        _exit(2);
    }
    for (int number = 1;; ++number) {
        if (!store->Set("saveData", CrashValue(number))) {
            _exit(3);
        }
        // Sent after the first Set has returned, so once the byte arrives at least one value from
        // this child is stored.
        if (number == 1 && write(readyPipe, "x", 1) != 1) {
            _exit(4);
        }
    }
}

TEST_F(KeyValueStoreTest, AKilledWriterLeavesASoundFileWithAWholeValue) {
    {
        // Gives the file a whole value even if a round's child gets nothing further done, and
        // closes the store before the first fork.
        auto store = OpenOrFail();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->Set("saveData", CrashValue(0)));
    }
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            WriteUntilKilled(File(), pipeEnds[1]);
        }
        // The parent must give up its copy of the write end. Otherwise a child that died early
        // would leave read() waiting forever instead of returning 0.
        close(pipeEnds[1]);
        char ready = 0;
        const ssize_t got = read(pipeEnds[0], &ready, 1);
        close(pipeEnds[0]);
        // Waits from 1 ms in round 0 up to 9.5 ms in round 5, so the kills fall at different
        // points of the child's writing.
        usleep(static_cast<useconds_t>(1000 + round * 1700));
        kill(child, SIGKILL);
        int status = 0;
        // The child is fully gone, and its file locks with it, before the store is opened again.
        // The checks come after this, so a failed round leaves no writer running.
        waitpid(child, &status, 0);
        ASSERT_EQ(got, 1) << "the writer stopped before its first write, exit status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, exit status " << WEXITSTATUS(status);

        // Opening is also where SQLite rolls back a write the kill cut short.
        auto store = OpenOrFail();
        ASSERT_NE(store, nullptr);
        std::string report;
        EXPECT_TRUE(store->CheckIntegrity(&report)) << report;
        const std::optional<std::string> value = store->Get("saveData");
        ASSERT_TRUE(value.has_value());
        // Skips the five characters of "save " and reads up to the next space, so "save 12 mmm"
        // gives 12.
        const int number = std::atoi(value->c_str() + 5);
        EXPECT_GE(number, 0);
        // A mix of an old and a new value would differ from the rebuilt text in length or letter.
        EXPECT_EQ(*value, CrashValue(number));
    }
}

// ---------------------------------------------------------------- absent or failed

// Another program holds the file past the store's wait: the key is neither found
// nor absent, and saying "absent" would let a new game be saved over it.
TEST_F(KeyValueStoreTest, ReadTellsAMissingKeyFromOneThatCouldNotBeRead) {
    auto store = OpenOrFail();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Set("saveData", "{\"Money\":5}"));
    EXPECT_EQ(store->Read("saveData").status, KeyValueStore::ReadResult::Status::found);
    EXPECT_EQ(store->Read("saveData").value, "{\"Money\":5}");
    EXPECT_EQ(store->Read("other").status, KeyValueStore::ReadResult::Status::absent);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection keeps other connections from reading as well
    // as writing until it is rolled back.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const KeyValueStore::ReadResult locked = store->Read("saveData");
    EXPECT_EQ(locked.status, KeyValueStore::ReadResult::Status::failed);
    EXPECT_THAT(locked.error, ::testing::HasSubstr("locked"));
    // Even a key that really is missing must report failed here, since the store could not look.
    EXPECT_EQ(store->Read("other").status, KeyValueStore::ReadResult::Status::failed);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The same store works again once the lock is gone, without being reopened.
    EXPECT_EQ(store->Read("saveData").value, "{\"Money\":5}");
}

// A store as the game leaves it: the saved game and the settings.
void MakeGameStore(const fs::path& file) {
    // The store closes when the function returns, so callers can edit the bytes of a finished
    // file.
    auto store = KeyValueStore::Open(file, nullptr);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Set("saveData", "{\"Money\":1234,\"Level\":17}"));
    ASSERT_TRUE(store->Set("settings", "{\"soundVolume\":0.5}"));
}

struct DamagedStore {
    const char* label;
    std::function<void(std::string&)> damage;
    std::vector<std::string> salvagedKeys;  // what can still be read from it
};

// Damage is found when the store opens, so that the launch refuses the file by
// name instead of taking an unreadable saved game for none. The quick check
// passes a file cut short by one byte, whose index has lost the saved game.
TEST_F(KeyValueStoreTest, DamagedStoresAreRefusedLeftAloneAndTheirRowsCanBeSalvaged) {
    const std::vector<DamagedStore> cases = {
        {"last byte cut off", [](std::string& bytes) { bytes.pop_back(); }, {"saveData", "settings"}},
        {"index page overwritten",
         [](std::string& bytes) {
             // Overwrites bytes 8292 to 12287, the third page except for its first 100 bytes. The
             // table's page is untouched, which is why both rows can still be salvaged.
             for (std::size_t i = 2 * 4096 + 100; i < 3 * 4096; ++i) {
                 bytes[i] = static_cast<char>(0xA5);
             }
         },
         {"saveData", "settings"}},
    };
    for (const DamagedStore& damaged : cases) {
        SCOPED_TRACE(damaged.label);
        fs::remove(File());
        MakeGameStore(File());
        std::string bytes = ReadBytes(File());
        // The offsets used for the damage hold just for a file of three 4096-byte pages, so the
        // layout is checked first.
        ASSERT_EQ(bytes.size(), 3u * 4096) << "the table's page, then the index's";
        damaged.damage(bytes);
        WriteBytes(File(), bytes);
        const auto listing = Listing(Folder());

        std::string error;
        // Starts false here and true in the last check below, so Open has to set the flag itself
        // in both directions.
        bool isDamage = false;
        EXPECT_EQ(KeyValueStore::Open(File(), &error, &isDamage), nullptr);
        EXPECT_TRUE(isDamage);
        EXPECT_THAT(error, ::testing::HasSubstr(File().string()));
        EXPECT_THAT(error, ::testing::HasSubstr("it is damaged"));
        EXPECT_EQ(ReadBytes(File()), bytes) << "left byte for byte as it was";
        EXPECT_EQ(Listing(Folder()), listing);

        std::string salvageError;
        // Works on the path directly, without an open store, because Open has just refused this
        // file.
        const std::vector<KeyValueStore::Row> rows = KeyValueStore::Salvage(File(), salvageError);
        std::vector<std::string> keys;
        for (const KeyValueStore::Row& row : rows) {
            keys.push_back(row.key);
            if (row.key == "saveData") {
                EXPECT_EQ(row.value, "{\"Money\":1234,\"Level\":17}");
            }
        }
        // Comparing the keys also catches a lost saveData row, which the value check inside the
        // loop would silently pass over.
        EXPECT_EQ(keys, damaged.salvagedKeys) << salvageError;
        EXPECT_EQ(ReadBytes(File()), bytes) << "salvage only reads";
    }

    // Other refusals are not damage that salvage could mend.
    WriteBytes(File(), "milk\neggs\n");
    bool isDamage = true;
    EXPECT_EQ(KeyValueStore::Open(File(), nullptr, &isDamage), nullptr);
    EXPECT_FALSE(isDamage);
}

// The file is damaged under a store that is already open (the check at open saw
// it sound): a key whose index entry is gone is a failed lookup, not an absent key.
TEST_F(KeyValueStoreTest, AKeyTheIndexHasLostIsAFailedLookupNotAMissingKey) {
    MakeGameStore(File());
    auto store = OpenOrFail();
    ASSERT_NE(store, nullptr);
    std::string bytes = ReadBytes(File());
    bytes.pop_back();
    // A new change counter, as another writer would leave, so that the store reads
    // the file again instead of its cached pages.
    ++bytes[27];
    // The header holds a second number that has to agree with the change counter, so both move on
    // together.
    ++bytes[95];
    WriteBytes(File(), bytes);

    // Finding nothing through the index is not enough to call a key absent: the row is still in
    // the table, and the lookup has to notice that.
    const KeyValueStore::ReadResult lost = store->Read("saveData");
    EXPECT_EQ(lost.status, KeyValueStore::ReadResult::Status::failed);
    EXPECT_THAT(lost.error, ::testing::HasSubstr("index does not find it"));
    // A key that is in neither the table nor the index remains plainly absent, even in the damaged
    // file.
    EXPECT_EQ(store->Read("never there").status, KeyValueStore::ReadResult::Status::absent);
}

// One damaged header byte (the write version) leaves a sound file that SQLite
// will only read: it opens, says so, hands out its values and refuses changes
// with the reason, and the file is left as it was.
TEST_F(KeyValueStoreTest, AStoreThatCanOnlyBeReadOpensAndSaysWhy) {
    MakeGameStore(File());
    std::string bytes = ReadBytes(File());
    // SQLite reads but does not write a file whose write version is above 2.
    bytes[18] = 3;
    WriteBytes(File(), bytes);

    auto store = OpenOrFail();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->ReadOnly());
    EXPECT_THAT(store->ReadOnlyReason(), ::testing::HasSubstr("header allows reading only"));
    EXPECT_EQ(store->Get("saveData"), "{\"Money\":1234,\"Level\":17}");
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"saveData", "settings"}));
    EXPECT_FALSE(store->Set("saveData", "{}"));
    EXPECT_THAT(store->LastWriteFailure(),
                ::testing::HasSubstr("can only be read (its header allows reading only"));
    EXPECT_FALSE(store->Remove("settings"));
    // Closes the store first, so that anything written on closing would show up in the comparison.
    store.reset();
    EXPECT_EQ(ReadBytes(File()), bytes);

    // Write-protected: only where the protection holds (not for root).
    if (geteuid() != 0) {
        fs::remove(File());
        MakeGameStore(File());
        fs::permissions(File(), fs::perms::owner_read);
        auto guarded = OpenOrFail();
        ASSERT_NE(guarded, nullptr);
        EXPECT_TRUE(guarded->ReadOnly());
        EXPECT_THAT(guarded->ReadOnlyReason(), ::testing::HasSubstr("does not let the game write it"));
        fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    }
}

// Why a change failed, in the player's words, and nothing left of it after one
// that worked. The full disk is SQLite's own file layer with writes refused, in a
// child process of its own (the layer is the whole process's).
TEST_F(KeyValueStoreTest, AFailedChangeSaysWhy) {
    // Runs one kind of failure from start to end: a good write, the cause, a refused write, the
    // mend, then a write that works. Both causes therefore have to meet the same promises.
    const auto failAndMend = [this](const std::function<void()>& cause, const std::function<void()>& mend,
                                    const char* failure) {
        auto store = OpenOrFail();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->Set("saveData", "first"));
        EXPECT_EQ(store->LastWriteFailure(), "");
        cause();
        // The 9000 bytes do not fit into two 4096-byte pages, so the change has to make the file
        // grow.
        EXPECT_FALSE(store->Set("saveData", std::string(9000, 'x')));
        EXPECT_EQ(store->LastWriteFailure(), failure);
        // The cause has to be lifted before the value is read back, because an exclusive lock
        // would make the read fail too.
        mend();
        EXPECT_EQ(store->Get("saveData"), "first") << "the failed change left nothing behind";
        EXPECT_TRUE(store->Set("saveData", "again"));
        EXPECT_EQ(store->LastWriteFailure(), "");
        std::string report;
        EXPECT_TRUE(store->CheckIntegrity(&report)) << report;
    };

    // Declared outside the two lambdas because one opens the connection and the other ends it.
    sqlite3* other = nullptr;
    failAndMend(
        [&] {
            ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        },
        [&] {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        },
        "another program has locked the file");

    // Checks that fail in the child process are not counted by the parent, so the child turns them
    // into exit code 1, and the parent accepts just 0.
    EXPECT_EXIT(
        {
            test::FullDisk disk;
            failAndMend([&] { disk.SetFull(true); }, [&] { disk.SetFull(false); }, "the disk is full");
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ww
