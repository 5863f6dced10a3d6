#include "state/save_manager.h"

#include "platform/app/app_notices.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"

WW_REGISTER_COMPONENT(GameEvent)
WW_REGISTER_COMPONENT(Game)

namespace {

SaveData& LiveRecord() {
    static SaveData record;
    return record;
}

std::string& KeptKey() {
    static std::string key;
    return key;
}

// Set when a damaged stored text could not be kept: saving over it would lose it.
bool gSavingBlocked = false;

std::string KeptNote() {
    return KeptKey().empty() ? "it could not be kept elsewhere, so this launch will not save over it"
                             : "the stored text is kept under \"" + KeptKey() + "\"";
}

}  // namespace

SaveData& SaveManager::Data() {
    return LiveRecord();
}

const std::string& SaveManager::KeptDamagedKey() {
    return KeptKey();
}

std::string SaveManager::KeepCopy(const std::string& prefix, const std::string& text) {
    ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    if (!store) {
        return "";
    }
    for (int n = 1; n < 1000000; ++n) {
        const std::string key = prefix + "." + std::to_string(n);
        if (!store->Has(key)) {
            return store->Set(key, text) ? key : "";
        }
    }
    return "";
}

bool SaveManager::ReadRecord(const std::string& text, SaveData& record, std::string* reason) {
    SaveLoadReport report;
    record = SaveData::FromJson(text, report);
    if (report.unreadable) {
        if (reason) {
            *reason = report.reason;
        }
        record = SaveData();
        return false;
    }
    for (const std::string& problem : report.problems) {
        ww::Log::Error("Save data member kept its new value: " + problem);
    }
    return true;
}

void SaveManager::LoadGame() {
    KeptKey().clear();
    gSavingBlocked = false;
    ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    const std::optional<std::string> stored = store ? store->Get(kSaveKey) : std::nullopt;
    if (!store) {
        ww::Log::Error("No key-value store: the game cannot be saved this time");
    }
    if (stored && *stored != "null") {
        SaveLoadReport report;
        SaveData record = SaveData::FromJson(*stored, report);
        if (report.unreadable || !report.problems.empty()) {
            // The next save replaces "saveData": keep the player's text so nothing is lost.
            KeptKey() = KeepCopy(std::string(kSaveKey) + ".damaged", *stored);
            gSavingBlocked = KeptKey().empty();
        }
        if (report.unreadable) {
            ww::Log::Error("Save data cannot be read (" + report.reason + "); starting from a new record; " +
                           KeptNote());
            record = SaveData();
        }
        for (const std::string& problem : report.problems) {
            ww::Log::Error("Save data member kept its new value: " + problem + " (" + KeptNote() + ")");
        }
        LiveRecord() = record;
    } else {
        ww::Log::Info("New saves");
        LiveRecord() = SaveData();
    }

    ww::World* world = ww::World::Current();
    if (world) {
        ww::Object* events = world->CreateObject("SaveManager Events");
        events->AddComponent<GameEvent>();
    }
}

void SaveManager::SaveGame() {
    SaveData& record = LiveRecord();
    record.FirstGame = false;
    ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    if (!store) {
        ww::Log::Error("No key-value store: the game was not saved");
        return;
    }
    if (gSavingBlocked) {
        ww::Log::Error("The game was not saved: the damaged saved game could not be kept and would be lost");
        return;
    }
    if (!store->Set(kSaveKey, record.ToJson())) {
        ww::Log::Error("The game could not be saved");
        return;
    }
    ww::Log::Info("Save Data: " + store->Get(kSaveKey).value_or(""));
}

void SaveManager::LoadOnLaunch(ww::World& world) {
    world.AddLaunchHook([] { LoadGame(); });
}

void GameEvent::SetUp() {
    GetWorld().KeepAcrossScenes(ObjectPtr());
    ww::AppNotices::OnPause().Subscribe(this, [this](bool paused) { OnPause(paused); });
    ww::AppNotices::OnQuit().Subscribe(this, [this] { OnQuit(); });
}

void GameEvent::OnDestroy() {
    ww::AppNotices::OnPause().UnsubscribeAll(this);
    ww::AppNotices::OnQuit().UnsubscribeAll(this);
}

void GameEvent::OnPause(bool paused) {
    if (paused) {
        SaveManager::SaveGame();
    }
}

void GameEvent::OnQuit() {
    SaveManager::SaveGame();
}
