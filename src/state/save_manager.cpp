/*
 * Keeps the one live progress record in memory and moves it between the key-value store and the
 * running game. Loading fills the record from the stored text, first copying aside a text that a
 * later save would change, and then creates a GameEvent object that saves on pause and on quit.
 * When the stored game cannot be read, or its copy cannot be made, a blocking reason is set that
 * SaveGame checks before writing. The record, the backup key and that reason are shared by the
 * whole program, and LoadGame resets all three.
 */
#include "state/save_manager.h"

#include "platform/app/app_notices.h"
#include "platform/content/resources.h"
#include "platform/core/json_reading.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"

WW_REGISTER_COMPONENT(GameEvent)
WW_REGISTER_COMPONENT(Game)

namespace {

// Built on first use, so the tuning prices behind a new record are read then and not during static
// initialization.
SaveData& LiveRecord() {
    static SaveData record;
    return record;
}

// The key of the copy made by the latest load; empty when none was needed or when making it
// failed.
std::string& KeptKey() {
    static std::string key;
    return key;
}

// Why this launch must not save, empty while it may: the stored game could not be
// read, or a text that loading changes could not be kept first. Saving then would
// write a new game over the player's.
std::string& BlockedReason() {
    static std::string reason;
    return reason;
}

void BlockSaving(const std::string& reason) {
    BlockedReason() = reason;
    ww::Log::Error(reason);
}

// Only meaningful after a copy was attempted, because it takes an empty key to mean that the
// attempt failed.
std::string KeptNote() {
    return KeptKey().empty() ? "it could not be kept elsewhere, so this launch will not save over it"
                             : "the stored text is kept under \"" + KeptKey() + "\"";
}

// The stored text as a record. A text the next save would not write back as it
// is (unreadable, a damaged member, members the record does not have) is kept
// under a backup key first.
SaveData RecordFromStoredText(const std::string& stored) {
    SaveLoadReport report;
    SaveData record = SaveData::FromJson(stored, report);
    if (report.unreadable || !report.problems.empty() || !report.unknownMembers.empty()) {
        // The copy comes before the messages below, since KeptNote reads its outcome from KeptKey.
        KeptKey() = SaveManager::KeepCopy(std::string(SaveManager::kSaveKey) + ".damaged", stored);
        if (KeptKey().empty()) {
            BlockSaving("The saved game needs changes to load and could not be kept as it is first; "
                        "this launch will not save over it");
        }
    }
    if (report.unreadable) {
        ww::Log::Error("Save data cannot be read (" + report.reason + "); starting from a new record; " +
                       KeptNote());
        record = SaveData();
    }
    for (const std::string& problem : report.problems) {
        ww::Log::Error("Save data member kept its new value: " + problem + " (" + KeptNote() + ")");
    }
    for (const std::string& name : report.unknownMembers) {
        ww::Log::Error("Save data member " + ww::Quoted(name) + " is not one of the game's and is dropped (" +
                       KeptNote() + ")");
    }
    return record;
}

// The player sees why nothing is saved: a banner over every scene.
void ShowSavingBlocked(ww::World& world) {
    // Without the template there is no banner, but saving stays blocked all the same.
    ww::Object* source = ww::Resources::LoadTemplate("SaveWarning");
    if (!source) {
        return;
    }
    ww::Object* banner = world.Instantiate(*source, nullptr);
    banner->SetName("Save Warning");
    world.KeepAcrossScenes(banner);
    if (ww::Object* message = banner->Find("Panel/Message")) {
        if (auto* label = message->GetComponent<ww::ui::Label>()) {
            label->SetText("Your saved game could not be read. It is kept as it is; this game will not be saved.");
        }
    }
}

}  // namespace

SaveData& SaveManager::Data() {
    return LiveRecord();
}

const std::string& SaveManager::KeptDamagedKey() {
    return KeptKey();
}

const std::string& SaveManager::SavingBlockedReason() {
    return BlockedReason();
}

// Writes text under the first unused numbered key and returns that key, or an empty string on
// failure. With prefix.1 and prefix.2 taken, the copy goes to prefix.3.
std::string SaveManager::KeepCopy(const std::string& prefix, const std::string& text) {
    ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    if (!store) {
        return "";
    }
    for (int n = 1; n < 1000000; ++n) {
        const std::string key = prefix + "." + std::to_string(n);
        const ww::KeyValueStore::ReadResult used = store->Read(key);
        if (used.Failed()) {
            return "";  // an unreadable key may hold an earlier copy: never write over it
        }
        if (!used.Found()) {
            return store->Set(key, text) ? key : "";
        }
    }
    return "";
}

// Parses a text without touching the live record or the store. Damaged members are logged and
// still give true; only an unreadable text gives false, with record set to a new one. reason may
// be null and is written only on failure.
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
    BlockedReason().clear();
    // Assigns into the same object, so a reference from Data() stays valid across a reload;
    // references to elements of its arrays may not.
    LiveRecord() = SaveData();
    ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    if (!store) {
        ww::Log::Error("No key-value store: the game cannot be saved this time");
        ww::Log::Info("New saves");
    } else if (const ww::KeyValueStore::ReadResult stored = store->Read(kSaveKey); stored.Failed()) {
        BlockSaving("The saved game in " + store->File().string() + " cannot be read (" +
                    ww::ShortText(stored.error, 120) +
                    "); it is left as it is and this launch will not save over it");
    } else if (stored.Found() && stored.value != "null") {
        LiveRecord() = RecordFromStoredText(stored.value);
    } else {
        // An absent key and the stored text "null" both count as a first launch: no copy is made
        // and saving stays allowed.
        ww::Log::Info("New saves");
    }

    ww::World* world = ww::World::Current();
    // With no current world the record is still loaded, but no GameEvent exists to save it on
    // pause or quit.
    if (world) {
        ww::Object* events = world->CreateObject("SaveManager Events");
        events->AddComponent<GameEvent>();
        if (!BlockedReason().empty()) {
            ShowSavingBlocked(*world);
        }
    }
}

void SaveManager::SaveGame() {
    SaveData& record = LiveRecord();
    // Cleared in the live record even when one of the checks below refuses the save.
    record.FirstGame = false;
    ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    if (!store) {
        ww::Log::Error("No key-value store: the game was not saved");
        return;
    }
    if (!BlockedReason().empty()) {
        ww::Log::Error("The game was not saved: the stored saved game is kept as it is (" + BlockedReason() + ")");
        return;
    }
    if (!store->Set(kSaveKey, record.ToJson())) {
        ww::Log::Error("The game could not be saved");
        return;
    }
    // Logs the text read back from the store rather than the one passed in.
    ww::Log::Info("Save Data: " + store->Get(kSaveKey).value_or(""));
}

// Only registers the load; the record keeps its present values until the world runs its launch
// hooks.
void SaveManager::LoadOnLaunch(ww::World& world) {
    world.AddLaunchHook([] { LoadGame(); });
}

void GameEvent::SetUp() {
    GetWorld().KeepAcrossScenes(ObjectPtr());
    ww::AppNotices::OnPause().Subscribe(this, [this](bool paused) { OnPause(paused); });
    ww::AppNotices::OnQuit().Subscribe(this, [this] { OnQuit(); });
}

// The subscribed lambdas capture this, so they must be removed before the component is gone.
void GameEvent::OnDestroy() {
    ww::AppNotices::OnPause().UnsubscribeAll(this);
    ww::AppNotices::OnQuit().UnsubscribeAll(this);
}

// Resuming arrives here too, with paused false, and saves nothing.
void GameEvent::OnPause(bool paused) {
    if (paused) {
        SaveManager::SaveGame();
    }
}

void GameEvent::OnQuit() {
    SaveManager::SaveGame();
}
