#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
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
        const sync = () => {
            Module.wrenchSyncing = true;
            Module.wrenchSyncAgain = false;
            FS.syncfs(false, (error) => {
                Module.wrenchSyncing = false;
                if (error) console.error('Saving to the browser storage failed: ' + error);
                if (Module.wrenchSyncAgain) sync();
                else if (Module.onWrenchSynced) Module.onWrenchSynced();
            });
        };
        if (Module.wrenchSyncing) Module.wrenchSyncAgain = true;
        else sync();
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

// A damaged page found now is a store refused by name; found later, in the middle
// of the launch, it could pass for a missing saved game. The quick check reads
// every page once, which for the game's small file is quick indeed.
std::string CheckPages(sqlite3* db) {
    Statement statement(db, "PRAGMA quick_check(1)");
    if (!statement.Prepared()) {
        return ReadProblem(db);
    }
    const int result = statement.Step();
    if (result != SQLITE_ROW) {
        return ReadProblem(db);
    }
    const std::string finding = statement.ColumnText(0);
    if (finding != "ok") {
        return "it is damaged (SQLite's check found: " + finding + ")";
    }
    return {};
}

std::string Configure(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    // Tooling may read the file while the game runs; wait a little rather than fail.
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) {
        return "it is read-only";
    }
    if (std::string problem = CheckOrCreateTable(db); !problem.empty()) {
        return problem;
    }
    if (std::string problem = CheckPages(db); !problem.empty()) {
        return problem;
    }
    return SetDurability(db);
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file, std::string* error) {
    std::string problem;
    bool exists = false;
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
            problem = Configure(db);
        }
    }
    if (problem.empty()) {
        return std::unique_ptr<KeyValueStore>(new KeyValueStore(file, db));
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

KeyValueStore::KeyValueStore(fs::path file, sqlite3* db) : _file(std::move(file)), _db(db) {}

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
        LogFailure("cannot write the key \"" + std::string(key) + "\"");
        return false;
    }
    PersistWrite();
    return true;
}

// Removing a key that is not there succeeds: afterwards the key is absent either way.
bool KeyValueStore::Remove(std::string_view key) {
    Statement statement(_db, "DELETE FROM kv WHERE key = ?1");
    if (!statement.Prepared() || !statement.BindText(1, key) || statement.Step() != SQLITE_DONE) {
        LogFailure("cannot remove the key \"" + std::string(key) + "\"");
        return false;
    }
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

void KeyValueStore::LogFailure(std::string_view what) const {
    Log::Error("Key-value store " + _file.string() + ": " + std::string(what) + ": " + sqlite3_errmsg(_db));
}

}  // namespace ww
