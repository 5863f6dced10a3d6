#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace ww {
namespace {

namespace fs = std::filesystem;

KeyValueStore* prefsStore = nullptr;

// In the browser the store's file lives in memory over the page's IndexedDB:
// each committed write is copied there (one copy at a time; a write during a copy
// asks for another), so a reload finds it. On the desktop the commit is on disk.
void PersistWrite() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        const sync = () = > {
            Module.wrenchSyncing = true;
            Module.wrenchSyncAgain = false;
            FS.syncfs(
                false, (error) = > {
                    Module.wrenchSyncing = false;
                    if (error)
                        console.error('Saving to the browser storage failed: ' + error);
                    if (Module.wrenchSyncAgain)
                        sync();
                    else if (Module.onWrenchSynced)
                        Module.onWrenchSynced();
                });
        };
        if (Module.wrenchSyncing)
            Module.wrenchSyncAgain = true;
        else
            sync();
    });
#endif
}

constexpr std::string_view expectedColumns = "(key TEXT PRIMARY KEY, value TEXT NOT NULL)";

// One prepared statement, finalised when it goes out of scope so that no early
// return can leave the connection busy.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) {
        _result = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return _result == SQLITE_OK; }

    // Binds by copy. An empty view may carry a null pointer, which SQLite would
    // store as NULL rather than as the empty string, hence the substitute.
    bool BindText(int index, std::string_view text) {
        const char* data = text.data() != nullptr ? text.data() : "";
        _result = sqlite3_bind_text64(_statement, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return _result == SQLITE_OK;
    }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() {
        _result = sqlite3_step(_statement);
        return _result;
    }

    std::string ColumnText(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
        const int size = sqlite3_column_bytes(_statement, column);
        return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
    }

    int ColumnInt(int column) const { return sqlite3_column_int(_statement, column); }

private:
    sqlite3_stmt* _statement = nullptr;
    int _result = SQLITE_OK;
};

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Uppercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) {
            joined += separator;
        }
        joined += part;
    }
    return joined;
}

// Runs a statement that returns no rows we care about; empty on success, else
// SQLite's message.
std::string Execute(sqlite3* db, std::string_view sql) {
    Statement statement(db, sql);
    if (!statement.Prepared()) {
        return sqlite3_errmsg(db);
    }
    int result = statement.Step();
    while (result == SQLITE_ROW) {
        result = statement.Step();
    }
    return result == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(db));
}

// What stands in the way of opening `file` before SQLite even sees it.
std::string CheckPath(const fs::path& file, bool& exists) {
    std::error_code code;
    const fs::file_status status = fs::status(file, code);
    exists = fs::exists(status);
    if (exists) {
        if (fs::is_directory(status)) {
            return "it is a folder, not a file";
        }
        return fs::is_regular_file(status) ? std::string() : "it is not a regular file";
    }
    const fs::path folder = file.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, code)) {
        return "the folder " + folder.string() + " does not exist";
    }
    return {};
}

std::string ReadProblem(sqlite3* db) {
    if ((sqlite3_errcode(db) & 0xFF) == SQLITE_CORRUPT) {
        return std::string("it is damaged (") + sqlite3_errmsg(db) + ")";
    }
    if (sqlite3_errcode(db) == SQLITE_NOTADB) {
        return std::string("it is not a SQLite database (") + sqlite3_errmsg(db) + ")";
    }
    return std::string("it cannot be read (") + sqlite3_errmsg(db) + ")";
}

// Reads the names of the tables. This is also the first read of the file, so it is
// where SQLite notices a file that is not a database, and where it rolls back a
// write that a killed process left half done.
std::string ReadTableNames(sqlite3* db, std::vector<std::string>& names) {
    Statement statement(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    if (!statement.Prepared()) {
        return ReadProblem(db);
    }
    int result = statement.Step();
    for (; result == SQLITE_ROW; result = statement.Step()) {
        names.push_back(statement.ColumnText(0));
    }
    if (result != SQLITE_DONE) {
        return ReadProblem(db);
    }
    return {};
}

// The existing kv table must be exactly ours: a text key that is the primary key
// and a text value that may not be null.
std::string CheckTable(sqlite3* db) {
    Statement statement(db, "PRAGMA table_info(kv)");
    if (!statement.Prepared()) {
        return std::string("its table kv cannot be read (") + sqlite3_errmsg(db) + ")";
    }
    std::vector<std::string> found;
    bool matches = true;
    int result = statement.Step();
    for (; result == SQLITE_ROW; result = statement.Step()) {
        // Columns of table_info: cid, name, type, notnull, dflt_value, pk.
        const std::string name = statement.ColumnText(1);
        const std::string type = Uppercase(statement.ColumnText(2));
        const bool notNull = statement.ColumnInt(3) != 0;
        const bool primaryKey = statement.ColumnInt(5) != 0;
        std::string column = name + (type.empty() ? "" : " " + type);
        column += primaryKey ? " PRIMARY KEY" : "";
        column += notNull ? " NOT NULL" : "";
        found.push_back(column);

        const size_t index = found.size() - 1;
        const std::string lowerName = Lowercase(name);
        if (index == 0) {
            matches = matches && lowerName == "key" && type == "TEXT" && primaryKey;
        } else if (index == 1) {
            matches = matches && lowerName == "value" && type == "TEXT" && notNull && !primaryKey;
        }
    }
    if (result != SQLITE_DONE) {
        return std::string("its table kv cannot be read (") + sqlite3_errmsg(db) + ")";
    }
    if (!matches || found.size() != 2) {
        return "its table kv has the wrong columns: found (" + Joined(found, ", ") + "), expected " +
               std::string(expectedColumns);
    }
    return {};
}

std::string CheckOrCreateTable(sqlite3* db) {
    std::vector<std::string> tables;
    if (std::string problem = ReadTableNames(db, tables); !problem.empty()) {
        return problem;
    }
    if (std::find(tables.begin(), tables.end(), "kv") != tables.end()) {
        return CheckTable(db);
    }
    // A database that holds other things belongs to someone else: leave it alone.
    if (!tables.empty()) {
        return "it is a database without a table kv (it holds the tables " + Joined(tables, ", ") + ")";
    }
    if (std::string problem =
            Execute(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        !problem.empty()) {
        return "cannot create the table kv (" + problem + ")";
    }
    return {};
}

// A rollback journal is what makes a killed write come back as the old value.
// "EXTRA" is "FULL" plus a sync of the folder when the journal is deleted, which is
// the moment a write commits; without it a power cut could undo a finished save.
std::string SetDurability(sqlite3* db) {
    Statement journal(db, "PRAGMA journal_mode = DELETE");
    if (!journal.Prepared() || journal.Step() != SQLITE_ROW) {
        return std::string("cannot select the rollback journal (") + sqlite3_errmsg(db) + ")";
    }
    const std::string mode = Lowercase(journal.ColumnText(0));
    if (mode != "delete") {
        return "cannot leave the journal mode " + mode + " (is another program using the file?)";
    }
    if (std::string problem = Execute(db, "PRAGMA synchronous = EXTRA"); !problem.empty()) {
        return "cannot make writes durable (" + problem + ")";
    }
    return {};
}

// Damage found now is a store refused by name; found later, in the middle of the
// launch, it could pass for a missing saved game. The full check, not the quick
// one: only it compares the index with the table, and a file cut short by a byte
// can lose the saved game's entry from the index while its row is still there.
// The file is a few pages, so reading all of it costs nothing.
std::string CheckPages(sqlite3* db, bool& damaged) {
    Statement statement(db, "PRAGMA integrity_check(5)");
    if (!statement.Prepared()) {
        damaged = (sqlite3_errcode(db) & 0xFF) == SQLITE_CORRUPT;
        return ReadProblem(db);
    }
    std::vector<std::string> findings;
    int result = statement.Step();
    for (; result == SQLITE_ROW; result = statement.Step()) {
        findings.push_back(statement.ColumnText(0));
    }
    if (result != SQLITE_DONE) {
        damaged = (sqlite3_errcode(db) & 0xFF) == SQLITE_CORRUPT;
        return ReadProblem(db);
    }
    if (findings.size() != 1 || findings.front() != "ok") {
        damaged = true;
        return "it is damaged (SQLite's check found: " + Joined(findings, "; ") + ")";
    }
    return {};
}

// SQLite finds out that a file may only be read on its first read of it: a file
// the system will not let us write, or a header that forbids writing (its write
// version above 2, which one damaged byte can do).
std::string ReadOnlyReason(sqlite3* db, const fs::path& file) {
    if (sqlite3_db_readonly(db, "main") != 1) {
        return {};
    }
    char header[19] = {};
    std::ifstream in(file, std::ios::binary);
    if (in.read(header, sizeof header) && static_cast<unsigned char>(header[18]) > 2) {
        return "its header allows reading only (write version " +
               std::to_string(static_cast<unsigned char>(header[18])) + ")";
    }
    return "the system does not let the game write it (write-protected, or on a disk that can only be read)";
}

std::string Configure(sqlite3* db, const fs::path& file, std::string& readOnly, bool& damaged) {
    sqlite3_extended_result_codes(db, 1);
    // Tooling may read the file while the game runs; wait a little rather than fail.
    sqlite3_busy_timeout(db, 2000);
    if (std::string problem = CheckOrCreateTable(db); !problem.empty()) {
        damaged = (sqlite3_errcode(db) & 0xFF) == SQLITE_CORRUPT;
        return problem;
    }
    if (std::string problem = CheckPages(db, damaged); !problem.empty()) {
        return problem;
    }
    readOnly = ReadOnlyReason(db, file);
    return readOnly.empty() ? SetDurability(db) : std::string();
}

// A failed change in a player's words: what to do about it differs.
std::string WriteFailure(sqlite3* db, const std::string& readOnly) {
    const int code = sqlite3_errcode(db);
    const int system = sqlite3_system_errno(db);
    const std::string detail =
        std::string(sqlite3_errmsg(db)) + (system != 0 ? std::string(": ") + std::strerror(system) : "");
    switch (code & 0xFF) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program has locked the file";
        case SQLITE_READONLY:
            return "the file can only be read (" + (readOnly.empty() ? detail : readOnly) + ")";
        case SQLITE_IOERR:
            return system == ENOSPC ? "the disk is full" : "the disk reported an error (" + detail + ")";
        case SQLITE_CORRUPT:
            return "the file is damaged (" + detail + ")";
        default:
            return detail;
    }
}

// Reads key and value pairs with `sql` until the end or the first error; a key
// already taken is not taken twice. Returns SQLite's message on an error.
std::string CollectRows(sqlite3* db, const char* sql, std::vector<KeyValueStore::Row>& rows,
                        std::set<std::string>& keys) {
    Statement statement(db, sql);
    if (!statement.Prepared()) {
        return sqlite3_errmsg(db);
    }
    int result = statement.Step();
    for (; result == SQLITE_ROW; result = statement.Step()) {
        std::string key = statement.ColumnText(0);
        if (keys.insert(key).second) {
            rows.push_back({std::move(key), statement.ColumnText(1)});
        }
    }
    return result == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(db));
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file, std::string* error, bool* damaged) {
    std::string problem;
    bool exists = false;
    bool foundDamage = false;
    std::string readOnly;
    problem = CheckPath(file, exists);

    sqlite3* db = nullptr;
    if (problem.empty()) {
        // Without CREATE for an existing file, so that a file removed meanwhile is
        // reported rather than quietly replaced by an empty store.
        const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            problem = std::string("SQLite cannot open it (") +
                      (db != nullptr ? sqlite3_errmsg(db) : "out of memory") + ")";
        } else {
            problem = Configure(db, file, readOnly, foundDamage);
        }
    }
    if (damaged != nullptr) {
        *damaged = foundDamage;
    }
    if (problem.empty()) {
        return std::unique_ptr<KeyValueStore>(new KeyValueStore(file, db, std::move(readOnly)));
    }

    sqlite3_close(db);
    const std::string message = "Cannot open the key-value store " + file.string() + ": " + problem;
    if (error != nullptr) {
        *error = message;
    } else {
        Log::Error(message);
    }
    return nullptr;
}

std::vector<KeyValueStore::Row> KeyValueStore::Salvage(const fs::path& file, std::string& error) {
    std::vector<Row> rows;
    error.clear();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = std::string("SQLite cannot open it (") +
                (db != nullptr ? sqlite3_errmsg(db) : "out of memory") + ")";
        sqlite3_close(db);
        return rows;
    }
    sqlite3_extended_result_codes(db, 1);
    std::set<std::string> keys;
    // The table's own pages first, then the index, which may still lead to rows
    // that a damaged page of the table hides from a plain scan.
    const std::string byTable = CollectRows(db, "SELECT key, value FROM kv NOT INDEXED", rows, keys);
    // The index's own copy of a key may be the damaged part: each row it leads to
    // is read from the table.
    const std::string byIndex = CollectRows(db,
                                            "SELECT kv.key, kv.value FROM (SELECT rowid AS id FROM kv "
                                            "INDEXED BY sqlite_autoindex_kv_1) AS listed "
                                            "CROSS JOIN kv NOT INDEXED ON kv.rowid = listed.id",
                                            rows, keys);
    if (!byTable.empty()) {
        error = "reading its rows stopped at: " + byTable;
    } else if (!byIndex.empty() && rows.empty()) {
        error = "reading its index stopped at: " + byIndex;
    }
    sqlite3_close(db);
    return rows;
}

KeyValueStore::KeyValueStore(fs::path file, sqlite3* db, std::string readOnlyReason)
    : _file(std::move(file)), _db(db), _readOnlyReason(std::move(readOnlyReason)) {}

KeyValueStore::~KeyValueStore() {
    // Never leave the game's accessor pointing at a closed store.
    if (prefsStore == this) {
        prefsStore = nullptr;
    }
    sqlite3_close(_db);
}

KeyValueStore::ReadResult KeyValueStore::Read(std::string_view key) const {
    ReadResult read;
    Statement statement(_db, "SELECT value FROM kv WHERE key = ?1");
    const int result = statement.Prepared() && statement.BindText(1, key) ? statement.Step() : SQLITE_ERROR;
    if (result == SQLITE_ROW) {
        read.status = ReadResult::Status::found;
        read.value = statement.ColumnText(0);
        // A row whose later pages are damaged fails on the way to the end.
        if (statement.Step() == SQLITE_DONE) {
            return read;
        }
    } else if (result == SQLITE_DONE) {
        // Absent by the index: a damaged index may have lost the row, which a new
        // saved game would then be written beside. The table itself says.
        Statement scan(_db, "SELECT 1 FROM kv NOT INDEXED WHERE key = ?1");
        const int scanned = scan.Prepared() && scan.BindText(1, key) ? scan.Step() : SQLITE_ERROR;
        if (scanned == SQLITE_DONE) {
            return read;
        }
        read.status = ReadResult::Status::failed;
        read.error = scanned == SQLITE_ROW
                         ? "the file is damaged: the key is in its table, but its index does not find it"
                         : sqlite3_errmsg(_db);
        LogFailure("cannot read the key \"" + std::string(key) + "\"");
        return read;
    }
    read.status = ReadResult::Status::failed;
    read.value.clear();
    read.error = sqlite3_errmsg(_db);
    LogFailure("cannot read the key \"" + std::string(key) + "\"");
    return read;
}

std::optional<std::string> KeyValueStore::Get(std::string_view key) const {
    ReadResult read = Read(key);
    if (!read.Found()) {
        return std::nullopt;
    }
    return std::move(read.value);
}

bool KeyValueStore::Has(std::string_view key) const {
    return Get(key).has_value();
}

// One statement is one transaction: the new value is on disk when this returns.
bool KeyValueStore::Set(std::string_view key, std::string_view value) {
    Statement statement(_db,
                        "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!statement.Prepared() || !statement.BindText(1, key) || !statement.BindText(2, value) ||
        statement.Step() != SQLITE_DONE) {
        NoteWrite(false);
        LogFailure("cannot write the key \"" + std::string(key) + "\"");
        return false;
    }
    NoteWrite(true);
    PersistWrite();
    return true;
}

// Removing a key that is not there succeeds: afterwards the key is absent either way.
bool KeyValueStore::Remove(std::string_view key) {
    Statement statement(_db, "DELETE FROM kv WHERE key = ?1");
    if (!statement.Prepared() || !statement.BindText(1, key) || statement.Step() != SQLITE_DONE) {
        NoteWrite(false);
        LogFailure("cannot remove the key \"" + std::string(key) + "\"");
        return false;
    }
    NoteWrite(true);
    PersistWrite();
    return true;
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    Statement statement(_db, "SELECT key FROM kv ORDER BY key");
    if (!statement.Prepared()) {
        LogFailure("cannot list the keys");
        return keys;
    }
    int result = statement.Step();
    for (; result == SQLITE_ROW; result = statement.Step()) {
        keys.push_back(statement.ColumnText(0));
    }
    if (result != SQLITE_DONE) {
        LogFailure("cannot list the keys");
    }
    return keys;
}

bool KeyValueStore::CheckIntegrity(std::string* report) const {
    std::vector<std::string> findings;
    Statement statement(_db, "PRAGMA integrity_check");
    int result = statement.Prepared() ? statement.Step() : SQLITE_ERROR;
    for (; result == SQLITE_ROW; result = statement.Step()) {
        findings.push_back(statement.ColumnText(0));
    }
    if (result != SQLITE_DONE) {
        findings.push_back(sqlite3_errmsg(_db));
    }
    const bool sound = findings.size() == 1 && findings.front() == "ok" && result == SQLITE_DONE;
    if (report != nullptr) {
        *report = Joined(findings, "\n");
    }
    return sound;
}

KeyValueStore* KeyValueStore::Prefs() {
    return prefsStore;
}

void KeyValueStore::SetPrefs(KeyValueStore* store) {
    prefsStore = store;
}

void KeyValueStore::NoteWrite(bool succeeded) {
    _lastWriteFailure = succeeded ? std::string() : WriteFailure(_db, _readOnlyReason);
}

void KeyValueStore::LogFailure(std::string_view what) const {
    Log::Error("Key-value store " + _file.string() + ": " + std::string(what) + ": " + sqlite3_errmsg(_db));
}

}  // namespace ww
