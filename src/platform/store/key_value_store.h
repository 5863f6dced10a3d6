#pragma once
// The persistent key-value store of strings. The game keeps the player's progress
// in one small SQLite file ("prefs.sqlite3" in the data directory) holding the single
// table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL).
//
// Every write is durable when it returns and atomic: a process killed at any moment
// leaves either the old or the new value, never a damaged file.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// SQLite's connection type, declared here so that users of the store do not pull
// the library's header in.
struct sqlite3;

namespace ww {

class KeyValueStore {
public:
    // Opens the store in `file`, creating the file and its table when the file does
    // not exist yet. A file that is not a database, whose table is not the one
    // above, or that fails SQLite's integrity check (a damaged page, an index that
    // no longer finds every row), is refused and left exactly as it was. On failure
    // returns null and puts a message naming the file and the problem into `error`;
    // when `error` is null the message goes to the debug log instead. `damaged`, when
    // given, tells a damaged file (one for `Salvage`) from the other refusals.
    //
    // A sound file that can only be read (write-protected, or its header forbids
    // writing) opens, and says so through ReadOnly(): lookups work, changes fail.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file, std::string* error,
                                               bool* damaged = nullptr);

    // Every row SQLite can still read from a damaged store's table, by the table's
    // own pages and by its index, each key once. The file is only read. `error`
    // says what could not be read (empty when everything could).
    struct Row {
        std::string key;
        std::string value;
    };
    static std::vector<Row> Salvage(const std::filesystem::path& file, std::string& error);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // One lookup, telling a key that is not there from one that could not be read
    // (the file locked by another program past the wait, an I/O error, a damaged
    // page): a caller that would write over a failed key must not take it as absent.
    // A key the index does not find is looked for once more through the table's
    // own rows: found there, the index is damaged, and the lookup fails.
    struct ReadResult {
        enum class Status { found, absent, failed };
        Status status = Status::absent;
        std::string value;  // when found
        std::string error;  // when failed: SQLite's description
        bool Found() const { return status == Status::found; }
        bool Failed() const { return status == Status::failed; }
    };
    ReadResult Read(std::string_view key) const;

    // Lookups and changes report SQLite failures to the debug log; a failed lookup
    // reads as a missing key here (use Read to tell them apart) and a failed change
    // returns false.
    std::optional<std::string> Get(std::string_view key) const;
    bool Has(std::string_view key) const;
    bool Set(std::string_view key, std::string_view value);
    bool Remove(std::string_view key);
    std::vector<std::string> Keys() const;  // in ascending byte order

    // Runs SQLite's full integrity check; true when the file is sound. `report`, when
    // given, receives the check's findings ("ok" when sound).
    bool CheckIntegrity(std::string* report = nullptr) const;

    // Whether changes are refused because the file can only be read, and why.
    bool ReadOnly() const { return !_readOnlyReason.empty(); }
    const std::string& ReadOnlyReason() const { return _readOnlyReason; }

    // Why the last failed change failed, in a player's words ("the disk is full",
    // "another program has locked the file"); empty after a change that succeeded.
    const std::string& LastWriteFailure() const { return _lastWriteFailure; }

    const std::filesystem::path& File() const { return _file; }

    // The game's own store, reached from anywhere. Not owned: whoever opens the
    // store keeps it alive while it is installed here, and clears it before closing.
    static KeyValueStore* Prefs();
    static void SetPrefs(KeyValueStore* store);

private:
    KeyValueStore(std::filesystem::path file, sqlite3* db, std::string readOnlyReason);

    void LogFailure(std::string_view what) const;
    void NoteWrite(bool succeeded);

    std::filesystem::path _file;
    sqlite3* _db;
    std::string _readOnlyReason;
    std::string _lastWriteFailure;
};

}  // namespace ww
