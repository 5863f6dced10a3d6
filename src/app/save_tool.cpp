// `wrenchworks save show | export FILE | import FILE | reset`: the saved game for
// players and QA. Nothing here ever loses a saved game: import and reset keep the
// previous one in the store under a backup key.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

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

// Goes from harmless to final: read, parse, judge, keep a copy, then write. Every return before
// the Set leaves the current game under its key.
int Import(const Session& session, const std::string& file) {
    std::string content;
    std::string error;
    if (!ReadImportFile(file, content, error)) {
        std::cerr << "wrenchworks: cannot import " << file << ": " << error
                  << "\nThe saved game was left as it was.\n";
        return 1;
    }
    const std::string text = TrimLineEnd(content);
    SaveLoadReport report;
    const SaveData record = SaveData::FromJson(text, report);
    if (report.unreadable) {
        return RefuseImport(file, report.reason);
    }
    // "{}" or another program's settings would import as a new game over the player's.
    if (report.membersFound == 0) {
        return RefuseImport(file, "it holds none of a saved game's members (such as \"Money\" or \"Level\")");
    }
    // These are warnings and do not stop the import: a file with one bad value and one unknown
    // member still goes in, with the rest of its values.
    for (const std::string& problem : report.problems) {
        std::cerr << file << ": " << problem << " (the new-game value is used)\n";
    }
    for (const std::string& name : report.unknownMembers) {
        std::cerr << file << ": " << ww::Quoted(name) << " is not a member of the saved game and is left out\n";
    }
    ww::KeyValueStore& store = session.Store();
    // The copy must exist before the key is overwritten, so an empty name from KeepCopy ends the
    // import. With no previous game there is nothing to keep, and this step is passed over.
    if (const auto previous = StoredGame(store)) {
        const std::string kept =
            SaveManager::KeepCopy(std::string(SaveManager::kSaveKey) + ".beforeImport", *previous);
        if (kept.empty()) {
            std::cerr << "wrenchworks: cannot keep a copy of the current saved game; nothing was imported\n";
            return 1;
        }
        std::cout << "The previous saved game is kept under \"" << kept << "\"\n";
    }
    // Stores the parsed record written out again, not the file's own text, so what was warned
    // about above does not get into the store.
    if (!store.Set(SaveManager::kSaveKey, record.ToJson())) {
        std::cerr << "wrenchworks: the saved game could not be written\n";
        return 1;
    }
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
    const std::string kept =
        SaveManager::KeepCopy(std::string(SaveManager::kSaveKey) + ".beforeReset", *previous);
    // The order of the two conditions matters: the key is removed only after a copy was kept. If
    // the removal fails, the copy remains beside the game.
    if (kept.empty() || !store.Remove(SaveManager::kSaveKey)) {
        std::cerr << "wrenchworks: the saved game could not be reset\n";
        return 1;
    }
    std::cout << "The saved game was reset; the old one is kept under \"" << kept << "\"\n";
    return 0;
}

}  // namespace

// Opens the session without a log file, so a save command leaves the game's log as it is. The
// session lives until the command returns, and its destructor then closes the store.
int RunSaveCommand(const Options& options) {
    ww::Log::SetQuiet(true);
    Session session;
    std::string error;
    if (!session.Open(options, false, error)) {
        std::cerr << "wrenchworks: " << error << "\n";
        return 1;
    }
    // Without a default case, compilers can warn when a new SaveCommand is not handled. The final
    // 2 is for none, which main does not pass here.
    switch (options.save) {
        case SaveCommand::show:
            return Show(session);
        case SaveCommand::exportTo:
            return Export(session, options.saveFile);
        case SaveCommand::importFrom:
            return Import(session, options.saveFile);
        case SaveCommand::reset:
            return Reset(session);
        case SaveCommand::none:
            break;
    }
    return 2;
}

}  // namespace app
