// `wrenchworks save show | export FILE | import FILE | reset | recover`: the saved
// game for players and QA. Nothing here ever loses a saved game: import and reset
// keep the previous one in the store under a backup key (the last ten imports'),
// and recover keeps the damaged file aside before it puts a rebuilt one in its place.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include <fcntl.h>
#include <unistd.h>

#include "app/session.h"
#include "platform/core/json_reading.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "state/save_data.h"
#include "state/save_manager.h"

namespace app {
namespace {

// A stored "null" counts as no saved game, so the commands below treat it like a missing key:
// nothing to show, export or back up.
std::optional<std::string> StoredGame(const ww::KeyValueStore& store) {
    std::optional<std::string> text = store.Get(SaveManager::kSaveKey);
    if (text && *text == "null") {
        return std::nullopt;
    }
    return text;
}

// What stands in the way of writing a saved game to file, before anything is written.
std::string ExportTargetProblem(const std::filesystem::path& file) {
    // The error-code overloads do not throw. A target that does not exist yet passes both tests
    // below, and links are followed, so a link to a folder counts as a folder.
    std::error_code code;
    const auto status = std::filesystem::status(file, code);
    if (std::filesystem::is_directory(status)) {
        return "it is a folder";
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return "it is not a regular file (a device, pipe or socket), and is left as it is";
    }
    // A bare name such as "save.json" has an empty parent path, which means the working directory
    // and needs no check.
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, code)) {
        return "the folder " + folder.string() + " does not exist";
    }
    return {};
}

// A fresh temporary file beside the target, then a rename over it: a reader never
// sees half a file, and a special file is never replaced (checked first).
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& error) {
    if (const std::string problem = ExportTargetProblem(file); !problem.empty()) {
        error = "cannot write " + file.string() + ": " + problem;
        return false;
    }
    // Beside the target, so the rename stays within one file system; the process id keeps two
    // exports running at once apart.
    const std::filesystem::path temporary = file.string() + ".tmp" + std::to_string(getpid());
    // O_EXCL makes the open fail when the name is already taken, so an existing file or link is
    // not written through.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temporary.string() + ": " + std::strerror(errno);
        return false;
    }
    const std::string content = text + "\n";
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. A call
    // interrupted by a signal is repeated; any other failure leaves written short, which the test
    // below notices.
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    const bool complete = written == content.size() && ::fsync(fd) == 0;
    // Saved at once because close may change errno before the message is made.
    const int writeErrno = errno;
    ::close(fd);
    std::error_code code;
    if (!complete) {
        std::filesystem::remove(temporary, code);
        error = "cannot write " + temporary.string() + ": " + std::strerror(writeErrno);
        return false;
    }
    std::filesystem::rename(temporary, file, code);
    if (code) {
        std::filesystem::remove(temporary, code);
        error = "cannot write " + file.string() + ": " + code.message();
        return false;
    }
    return true;
}

// A saved game is a few kilobytes; anything far larger is not one, and a device
// such as /dev/zero would never end.
constexpr std::size_t kMaxImportBytes = std::size_t{1} << 20;

// Fills text with at most the allowed size and changes nothing in the store. On failure error
// holds a reason that the caller puts after the file's name.
bool ReadImportFile(const std::string& file, std::string& text, std::string& error) {
    std::error_code code;
    const auto status = std::filesystem::status(file, code);
    if (!std::filesystem::is_regular_file(status)) {
        error = std::filesystem::is_directory(status) ? "it is a folder" : "it is not a regular file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "it cannot be read";
        return false;
    }
    // One byte more than the limit is asked for: a file of 1048576 bytes fits, while 1048577 bytes
    // read show that it is too large, without relying on a size reported beforehand.
    text.assign(kMaxImportBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file sets the stream's fail state, which is the normal case here; gcount tells how
    // much arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxImportBytes) {
        error = "it is larger than " + std::to_string(kMaxImportBytes) + " bytes, far more than a saved game";
        return false;
    }
    return true;
}

// Export adds a line feed after the JSON, and editors may add more. All of them at the end are
// removed; line breaks inside the text stay.
std::string TrimLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// Having no saved game is a normal answer here, with status 0, whereas Export returns 1 because it
// has nothing to write.
int Show(const Session& session) {
    const auto text = StoredGame(session.Store());
    if (!text) {
        std::cout << "No saved game in " << session.DataDir().string() << "\n";
        return 0;
    }
    std::cout << *text << "\n";
    return 0;
}

int Export(const Session& session, const std::string& file) {
    const auto text = StoredGame(session.Store());
    if (!text) {
        std::cerr << "wrenchworks: no saved game to export in " << session.DataDir().string() << "\n";
        return 1;
    }
    std::string error;
    if (!WriteFileAtomically(file, *text, error)) {
        std::cerr << "wrenchworks: " << error << "\n";
        return 1;
    }
    std::cout << "Exported the saved game to " << file << "\n";
    return 0;
}

// Returns the exit status so that Import can hand it on directly. It may be called only before the
// store is changed, or its last sentence would be untrue.
int RefuseImport(const std::string& file, const std::string& why) {
    std::cerr << "wrenchworks: " << file << " is not a saved game: " << why
              << "\nThe saved game was left as it was.\n";
    return 1;
}

// What a saved game's text holds, checked as the game will load it: empty when it
// holds a saved game, else why not. Damaged and unknown members are listed on
// stderr, each under `source`.
std::string CheckRecord(const std::string& source, const std::string& text, SaveData& record) {
    SaveLoadReport report;
    record = SaveData::FromJson(text, report);
    if (report.unreadable) {
        return report.reason;
    }
    // "{}" or another program's settings would import as a new game over the player's.
    if (report.membersFound == 0) {
        return "it holds none of a saved game's members (such as \"Money\" or \"Level\")";
    }
    for (const std::string& problem : report.problems) {
        std::cerr << source << ": " << problem << " (the new-game value is used)\n";
    }
    for (const std::string& name : report.unknownMembers) {
        std::cerr << source << ": " << ww::Quoted(name)
                  << " is not a member of the saved game and is left out\n";
    }
    return {};
}

// The number of a kept copy "<prefix>.N", or 0 for any other key.
int CopyNumber(const std::string& key, const std::string& prefix) {
    if (!key.starts_with(prefix + ".")) {
        return 0;
    }
    const std::string digits = key.substr(prefix.size() + 1);
    if (digits.empty() || digits.size() > 9 || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    return std::stoi(digits);
}

// Only the newest copies kept before imports stay: a player who imports every
// day would otherwise grow the store for ever.
constexpr std::size_t kImportCopiesKept = 10;

void DropOldImportCopies(ww::KeyValueStore& store, const std::string& prefix) {
    std::map<int, std::string> copies;
    for (const std::string& key : store.Keys()) {
        if (const int number = CopyNumber(key, prefix); number > 0) {
            copies[number] = key;
        }
    }
    while (copies.size() > kImportCopiesKept) {
        store.Remove(copies.begin()->second);
        copies.erase(copies.begin());
    }
}

std::string ReadOnlyRefusal(const ww::KeyValueStore& store) {
    return "wrenchworks: the store " + store.File().string() + " can only be read (" +
           store.ReadOnlyReason() + "); nothing was changed\n";
}

int Import(const Session& session, const std::string& file) {
    std::string content;
    std::string error;
    if (!ReadImportFile(file, content, error)) {
        std::cerr << "wrenchworks: cannot import " << file << ": " << error
                  << "\nThe saved game was left as it was.\n";
        return 1;
    }
    SaveData record;
    if (const std::string why = CheckRecord(file, TrimLineEnd(content), record); !why.empty()) {
        return RefuseImport(file, why);
    }
    ww::KeyValueStore& store = session.Store();
    if (store.ReadOnly()) {
        std::cerr << ReadOnlyRefusal(store);
        return 1;
    }
    const std::string prefix = std::string(SaveManager::kSaveKey) + ".beforeImport";
    if (const auto previous = StoredGame(store)) {
        const std::string kept = SaveManager::KeepCopy(prefix, *previous);
        if (kept.empty()) {
            std::cerr << "wrenchworks: cannot keep a copy of the current saved game ("
                      << store.LastWriteFailure() << "); nothing was imported\n";
            return 1;
        }
        std::cout << "The previous saved game is kept under \"" << kept << "\"\n";
    }
    if (!store.Set(SaveManager::kSaveKey, record.ToJson())) {
        std::cerr << "wrenchworks: the saved game could not be written (" << store.LastWriteFailure()
                  << ")\n";
        return 1;
    }
    DropOldImportCopies(store, prefix);
    std::cout << "Imported " << file << "\n";
    return 0;
}

int Reset(const Session& session) {
    ww::KeyValueStore& store = session.Store();
    const auto previous = StoredGame(store);
    if (!previous) {
        std::cout << "No saved game to reset in " << session.DataDir().string() << "\n";
        return 0;
    }
    if (store.ReadOnly()) {
        std::cerr << ReadOnlyRefusal(store);
        return 1;
    }
    const std::string kept =
        SaveManager::KeepCopy(std::string(SaveManager::kSaveKey) + ".beforeReset", *previous);
    if (kept.empty() || !store.Remove(SaveManager::kSaveKey)) {
        std::cerr << "wrenchworks: the saved game could not be reset\n";
        return 1;
    }
    std::cout << "The saved game was reset; the old one is kept under \"" << kept << "\"\n";
    return 0;
}

// ---------------------------------------------------------------- recover

namespace fs = std::filesystem;

// A name beside `file` that nothing uses yet: "<file>.damaged.N".
fs::path AsideName(const fs::path& file) {
    for (int n = 1;; ++n) {
        fs::path aside = file.string() + ".damaged." + std::to_string(n);
        std::error_code code;
        if (!fs::exists(aside, code) && !fs::exists(aside.string() + "-journal", code)) {
            return aside;
        }
    }
}

// The damaged file under a second name, the first name still its own: if the
// command is stopped half-way, the store is where it was.
bool KeepAside(const fs::path& file, const fs::path& aside, std::string& error) {
    if (::link(file.c_str(), aside.c_str()) == 0) {
        return true;
    }
    std::error_code code;
    if (!fs::copy_file(file, aside, fs::copy_options::none, code)) {
        error = "cannot keep it as " + aside.string() + ": " + code.message();
        return false;
    }
    return true;
}

// A new store beside the damaged one holding the rows that were read.
bool BuildStore(const fs::path& file, const std::vector<ww::KeyValueStore::Row>& rows, std::string& error) {
    std::error_code code;
    fs::remove(file, code);
    fs::remove(file.string() + "-journal", code);
    std::unique_ptr<ww::KeyValueStore> store = ww::KeyValueStore::Open(file, &error);
    if (!store) {
        return false;
    }
    for (const ww::KeyValueStore::Row& row : rows) {
        if (!store->Set(row.key, row.value)) {
            error = "cannot write the rebuilt store " + file.string() + ": " + store->LastWriteFailure();
            return false;
        }
    }
    if (std::string report; !store->CheckIntegrity(&report)) {
        error = "the rebuilt store " + file.string() + " fails its check: " + report;
        return false;
    }
    return true;
}

void Discard(const fs::path& file) {
    std::error_code code;
    fs::remove(file, code);
    fs::remove(file.string() + "-journal", code);
}

int Recover(const Options& options) {
    Session session;
    std::string error;
    if (!session.OpenDataDir(options, error)) {
        std::cerr << "wrenchworks: " << error << "\n";
        return 1;
    }
    const fs::path file = session.StoreFile();
    std::error_code code;
    if (!fs::exists(file, code)) {
        std::cout << "There is no store in " << session.DataDir().string() << ": nothing to recover\n";
        return 0;
    }
    bool damaged = false;
    if (ww::KeyValueStore::Open(file, &error, &damaged)) {
        std::cout << "The store " << file.string() << " is sound: nothing to recover\n";
        return 0;
    }
    if (!damaged) {
        std::cerr << "wrenchworks: " << error
                  << "\nThat is not damage that recover can mend; the file was left as it is.\n";
        return 1;
    }
    std::string salvageError;
    const std::vector<ww::KeyValueStore::Row> rows = ww::KeyValueStore::Salvage(file, salvageError);
    const auto saved = std::find_if(rows.begin(), rows.end(),
                                    [](const auto& row) { return row.key == SaveManager::kSaveKey; });
    SaveData record;
    std::string why = saved == rows.end() ? "there is no saved game among the rows that could be read"
                                          : CheckRecord(file.string(), saved->value, record);

    const fs::path rebuilt = file.string() + ".rebuilt" + std::to_string(getpid());
    if (!BuildStore(rebuilt, rows, error)) {
        Discard(rebuilt);
        std::cerr << "wrenchworks: " << error << "\nThe damaged store was left as it is.\n";
        return 1;
    }
    const fs::path aside = AsideName(file);
    if (!KeepAside(file, aside, error)) {
        Discard(rebuilt);
        std::cerr << "wrenchworks: " << error << "\nThe damaged store was left as it is.\n";
        return 1;
    }
    // A journal left by the damaged file belongs to it, never to the rebuilt one.
    if (fs::exists(file.string() + "-journal", code)) {
        fs::rename(file.string() + "-journal", aside.string() + "-journal", code);
    }
    fs::rename(rebuilt, file, code);
    if (code) {
        Discard(rebuilt);
        std::cerr << "wrenchworks: cannot put the rebuilt store in place of " << file.string() << ": "
                  << code.message() << "\nThe damaged store was left as it is (also kept as "
                  << aside.string() << ").\n";
        return 1;
    }
    std::cout << "The damaged store is kept as " << aside.string() << "\n";
    if (rows.empty()) {
        // Kept aside and replaced by an empty store: the next launch starts a new
        // game instead of refusing the same file for ever.
        std::cerr << "wrenchworks: nothing could be read from it"
                  << (salvageError.empty() ? "" : " (" + salvageError + ")") << "; " << file.string()
                  << " is now an empty store, and the next launch starts a new game\n";
        return 1;
    }
    std::cout << "Rebuilt " << file.string() << " from the " << rows.size()
              << (rows.size() == 1 ? " row" : " rows") << " that could still be read"
              << (salvageError.empty() ? "" : " (" + salvageError + ")") << "\n";
    if (!why.empty()) {
        std::cerr << "wrenchworks: no saved game came back: " << why << "\n";
        return 1;
    }
    std::cout << "The saved game came back: " << record.Money << " money, level " << record.Level
              << (record.CompleteTutorial ? ", the tutorial done" : ", in the tutorial") << ", building "
              << record.CurrentBuildingId + 1 << "\n";
    return 0;
}

}  // namespace

int RunSaveCommand(const Options& options) {
    ww::Log::SetQuiet(true);
    if (options.save == SaveCommand::recover) {
        return Recover(options);
    }
    Session session;
    std::string error;
    if (!session.Open(options, false, error)) {
        std::cerr << "wrenchworks: " << error << "\n";
        return 1;
    }
    switch (options.save) {
        case SaveCommand::show:
            return Show(session);
        case SaveCommand::exportTo:
            return Export(session, options.saveFile);
        case SaveCommand::importFrom:
            return Import(session, options.saveFile);
        case SaveCommand::reset:
            return Reset(session);
        case SaveCommand::recover:
        case SaveCommand::none:
            break;
    }
    return 2;
}

}  // namespace app
