// Fuzzes the reading of a stored saved game: the record reader and the launch's
// loader on a store that holds the text. What loading accepts must save and read
// back as the same record, and loading never changes the stored text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "state/save_data.h"
#include "state/save_manager.h"

namespace {

// A real store file, in memory-backed /dev/shm where there is one: the store syncs
// every write, which costs nothing there.
std::filesystem::path StoreFile() {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path folder =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return folder / ("wrench_fuzz_save_record_" + std::to_string(getpid()) + ".sqlite3");
}

ww::KeyValueStore& Store() {
    static const std::filesystem::path file = StoreFile();
    static std::unique_ptr<ww::KeyValueStore> store = [] {
        ww::Log::SetQuiet(true);
        std::filesystem::remove(file);
        auto opened = ww::KeyValueStore::Open(file, nullptr);
        if (!opened) {
            std::abort();
        }
        std::atexit([] { std::filesystem::remove(file); });
        return opened;
    }();
    return *store;
}

void CheckRoundTrip(const std::string& text) {
    SaveLoadReport report;
    const SaveData record = SaveData::FromJson(text, report);
    if (report.unreadable) {
        return;
    }
    SaveLoadReport again;
    if (SaveData::FromJson(record.ToJson(), again) != record || again.unreadable || !again.problems.empty()) {
        std::abort();
    }
}

void CheckLoadKeepsStoredText(const std::string& text) {
    ww::KeyValueStore& store = Store();
    for (const std::string& key : store.Keys()) {
        store.Remove(key);
    }
    if (!store.Set(SaveManager::kSaveKey, text)) {
        return;  // not text SQLite takes (never the case for bytes bound as a blob of text)
    }
    ww::KeyValueStore::SetPrefs(&store);
    SaveManager::LoadGame();
    ww::KeyValueStore::SetPrefs(nullptr);
    if (store.Get(SaveManager::kSaveKey) != text) {
        std::abort();
    }
}

}  // namespace

// Every store round costs a few synced writes. Texts that are objects take every
// path of the loader (kept copies of damaged members, unknown names); any other
// text takes the one path of an unreadable record, so only one in sixteen of
// those goes through the store.
bool WorthAStoreRound(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '{') {
        return true;
    }
    return std::hash<std::string>{}(text) % 16 == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip(text);
    if (WorthAStoreRound(text)) {
        CheckLoadKeepsStoredText(text);
    }
    return 0;
}
