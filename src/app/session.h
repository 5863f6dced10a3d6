#pragma once
// What one run of the program owns: the data directory, its log file and the
// key-value store of the player's progress.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/options.h"
#include "platform/store/key_value_store.h"

namespace ww {
class World;
}

namespace app {

class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Creates the data directory if needed, opens the log file (withLog) and the
    // store, and installs the store as the game's. False with a message on failure.
    bool Open(const Options& options, bool withLog, std::string& error);

    // Only the data directory (made if needed), for commands that open the store
    // file themselves.
    bool OpenDataDir(const Options& options, std::string& error);

    const std::filesystem::path& DataDir() const { return _dataDir; }
    std::filesystem::path StoreFile() const { return _dataDir / "prefs.sqlite3"; }
    ww::KeyValueStore& Store() const { return *_store; }

private:
    std::filesystem::path _dataDir;
    std::unique_ptr<ww::KeyValueStore> _store;
    bool _logOpen = false;
};

// Runs the game (windowed or headless) and returns the exit status.
int RunGame(const Options& options);

// Called before every headless frame with the game's world, for tools and tests
// that play (or watch) the program's own run through the input path. None: unset.
void SetHeadlessFrameHook(std::function<void(ww::World&)> hook);

// Runs `save show | export | import | reset | recover` and returns the exit status.
int RunSaveCommand(const Options& options);

// Runs `content check`: 0 when every scene, template and animation controller
// loads, else 1 with each fault named on stderr.
int RunContentCheck(const Options& options);

}  // namespace app
