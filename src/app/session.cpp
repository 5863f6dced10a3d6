/*
 * Prepares the data directory, then optionally the log, then the store, which is published through
 * a global pointer while the session keeps ownership. A failed step returns false with a message,
 * and the destructor releases whatever had been opened by then.
 */
#include "app/session.h"

#include <system_error>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "state/save_manager.h"

namespace app {

Session::~Session() {
    // The global pointer is cleared before the store is destroyed, so it can't dangle, and only if
    // it still points to this session's store.
    if (_store && ww::KeyValueStore::Prefs() == _store.get()) {
        ww::KeyValueStore::SetPrefs(nullptr);
    }
    _store.reset();
    if (_logOpen) {
        ww::Log::CloseFile();
    }
}

// Leaves the store unopened: StoreFile() is usable afterwards, but Store() would dereference null.
bool Session::OpenDataDir(const Options& options, std::string& error) {
    _dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code code;
    std::filesystem::create_directories(_dataDir, code);
    if (code || !std::filesystem::is_directory(_dataDir)) {
        error = "cannot use the data directory " + _dataDir.string() + ": " +
                (code ? code.message() : std::string("it is not a directory"));
        return false;
    }
    return true;
}

bool Session::Open(const Options& options, bool withLog, std::string& error) {
    _dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code code;
    std::filesystem::create_directories(_dataDir, code);
    if (code || !std::filesystem::is_directory(_dataDir)) {
        error = "cannot use the data directory " + _dataDir.string() + ": " +
                (code ? code.message() : std::string("it is not a directory"));
        return false;
    }
    if (withLog) {
        ww::Log::OpenFile(_dataDir / "wrenchworks.log");
        // Set before the store is opened, so the destructor closes the log even when that fails.
        _logOpen = true;
    }
    std::string storeError;
    bool damaged = false;
    _store = ww::KeyValueStore::Open(StoreFile(), &storeError, &damaged);
    if (!_store) {
        // The recover command is suggested only for damage; other failures get just the store's
        // own message.
        error = storeError + " (the file was left as it is)";
        if (damaged) {
            error +=
                "; to get the saved game back from it, run: " + std::string(SaveManager::kRecoverCommand);
        }
        return false;
    }
    ww::KeyValueStore::SetPrefs(_store.get());
    return true;
}

}  // namespace app
