/*
 * Moves the one live record between memory and the key-value store and decides when it must not be
 * written. LoadGame clears what the last load left, reads the stored text and sets a blocked
 * reason if the entry cannot be read, or if a text that loading alters cannot be copied aside
 * first; SaveGame checks that reason before it writes. LoadGame also creates the object whose
 * GameEvent calls SaveGame on pause, on quit and on a timer. Failures go to the log and, where a
 * banner is shown, stay on screen until a save succeeds.
 */
#include "state/save_manager.h"

#include <algorithm>

#include "platform/app/app_notices.h"
#include "platform/content/resources.h"
#include "platform/core/json_reading.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"

WW_DEFINE_COMPONENT(GameEvent)
WW_DEFINE_COMPONENT(Game)

namespace {

constexpr const char* kBannerName = "Save Warning";

// The player sees why the game is not being saved: a red banner over every scene,
// made once and kept until a save succeeds. The template's own component
// (menu/save_warning.h) shows the text.
void ShowBanner(const std::string& text) {
    // With no current world or no template the text is not shown; the callers have logged it
    // already.
    ww::World* world = ww::World::Current();
    if (!world) {
        return;
    }
    // Looking it up by name keeps the banner to one object: a second failure finds the first
    // banner and only replaces its text.
    ww::Object* banner = world->FindByName(kBannerName);
    if (!banner) {
        ww::Object* source = ww::Resources::LoadTemplate("SaveWarning");
        if (!source) {
            return;
        }
        banner = world->Instantiate(*source, nullptr);
        banner->SetName(kBannerName);
        world->KeepAcrossScenes(banner);
    }
    if (ISaveWarning* warning = banner->GetComponent<ISaveWarning>()) {
        warning->ShowMessage(text);
    }
}

void HideBanner() {
    ww::World* world = ww::World::Current();
    // A missing world yields null here, so Destroy is reached only with both a world and a banner.
    if (ww::Object* banner = world ? world->FindByName(kBannerName) : nullptr) {
        world->Destroy(banner);
    }
}

// Judges by words in the store's error text, and case matters. An error with neither word counts
// as a plain read failure, and LoadGame then leaves the recover command out of its messages.
bool IsDamage(const std::string& error) {
    return error.find("damaged") != std::string::npos || error.find("malformed") != std::string::npos;
}

}  // namespace

// The reason doubles as the flag: SaveGame refuses while it is not empty, and only the next
// LoadGame clears it.
void SaveManager::BlockSaving(const std::string& reason) {
    _blockedReason = reason;
    ww::Log::Error(reason);
}

// Depends on _keptKey, so the copy must have been tried before a log line is built with this.
std::string SaveManager::KeptNote() {
    return _keptKey.empty() ? "it could not be kept elsewhere, so this launch will not save over it"
                            : "the stored text is kept under \"" + _keptKey + "\"";
}

// The stored text as a record. A text the next save would not write back as it
// is (unreadable, a damaged member, members the record does not have) is kept
// under a backup key first.
SaveData SaveManager::RecordFromStoredText(const std::string& stored) {
    SaveLoadReport report;
    SaveData record = SaveData::FromJson(stored, report);
    if (report.unreadable || !report.problems.empty() || !report.unknownMembers.empty()) {
        // Copied before any save can run, because the next save replaces the entry under kSaveKey
        // and loses whatever did not load. The first copy gets the key "saveData.damaged.1".
        _keptKey = SaveManager::KeepCopy(std::string(SaveManager::kSaveKey) + ".damaged", stored);
        if (_keptKey.empty()) {
            BlockSaving(
                "The saved game needs changes to load and could not be kept as it is first; "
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

// For a write that the store refused. The text left in _failureOfLastSave is also what makes the
// next successful SaveGame take the banner down.
void SaveManager::FailSave(const std::string& failure) {
    _failureOfLastSave = failure;
    ww::Log::Error(failure);
    ShowBanner(failure);
}

SaveData& SaveManager::Data() {
    // LoadGame assigns into this object, so a reference to the record outlives a load, but
    // references to elements of its vectors must not be held across one.
    static SaveData record;
    return record;
}

const std::string& SaveManager::KeptDamagedKey() {
    return _keptKey;
}

const std::string& SaveManager::SavingBlockedReason() {
    return _blockedReason;
}

const std::string& SaveManager::LastSaveFailure() {
    return _failureOfLastSave;
}

// Numbered past the highest copy there is, so that the newest copy always has the
// highest number, also once older ones have been removed.
std::string SaveManager::KeepCopy(const std::string& prefix, const std::string& text) {
    ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    if (!store) {
        return "";
    }
    const std::string stem = prefix + ".";
    long highest = 0;
    for (const std::string& key : store->Keys()) {
        // The min keeps substr in range for keys shorter than the stem, where it would otherwise
        // throw. With the stem "saveData.damaged.", the key "saveData.damaged.12" leaves the
        // digits 12.
        const std::string_view digits = std::string_view(key).substr(std::min(key.size(), stem.size()));
        // At most nine digits fit a 32-bit long, so stol cannot throw on a longer number; such
        // keys are passed over.
        if (key.starts_with(stem) && !digits.empty() && digits.size() <= 9 &&
            digits.find_first_not_of("0123456789") == std::string_view::npos) {
            highest = std::max(highest, std::stol(std::string(digits)));
        }
    }
    // Copies 1 and 3 give a highest of 3, so the new one becomes 4 and the gap at 2 stays.
    // Ten-digit numbers are not counted above, so past 999999999 the loop itself steps over keys
    // in use.
    for (long n = highest + 1; n < highest + 1000000; ++n) {
        const std::string key = stem + std::to_string(n);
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

// Changes none of the manager's own state: no copy is kept, saving is not blocked and unknown
// members are not logged. Damaged members still count as success, and `reason` is written only on
// failure.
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
    // A blocked reason left from an earlier load would make every later save refuse.
    _keptKey.clear();
    _blockedReason.clear();
    _failureOfLastSave.clear();
    _bannerText.clear();
    Data() = SaveData();
    ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    if (!store) {
        ww::Log::Error("No key-value store: the game cannot be saved this time");
        ww::Log::Info("New saves");
    } else if (const ww::KeyValueStore::ReadResult stored = store->Read(kSaveKey); stored.Failed()) {
        // A failed read is not a missing entry: a game may still be stored there, so saving is
        // blocked instead of treating this as a first launch.
        const bool damaged = IsDamage(stored.error);
        BlockSaving(
            "The saved game in " + store->File().string() + " cannot be read (" +
            ww::ShortText(stored.error, 120) +
            "); it is left as it is and this launch will not save over it" +
            (damaged ? std::string("; to get it back, quit and run ") + kRecoverCommand : std::string()));
        _bannerText =
            damaged ? std::string("Your saved game is damaged; nothing is saved over it. Quit and run ") +
                          kRecoverCommand
                    : "Your saved game could not be read. It is kept as it is; this game will not be saved.";
    } else {
        // A stored text of "null" is handled like a missing entry: a new record, no copy and no
        // block.
        if (stored.Found() && stored.value != "null") {
            Data() = RecordFromStoredText(stored.value);
        } else {
            ww::Log::Info("New saves");
        }
        // Only the failure text is set, not the blocked reason, so SaveGame still tries to write,
        // and a try that succeeds clears both text and banner.
        if (store->ReadOnly()) {
            // Said at once: the player should not play an hour to learn it at the quit.
            _failureOfLastSave = "The game cannot be saved: the file " + store->File().string() +
                                 " can only be read (" + store->ReadOnlyReason() + ")";
            ww::Log::Error(_failureOfLastSave);
            _bannerText = "The game cannot be saved: its file can only be read";
        }
    }
    // Covers a block set in RecordFromStoredText, which chooses no banner text. A text chosen
    // above, such as the read-only one, is kept.
    if (!_blockedReason.empty() && _bannerText.empty()) {
        _bannerText = "Your saved game could not be read. It is kept as it is; this game will not be saved.";
    }

    ww::World* world = ww::World::Current();
    if (world) {
        ww::Object* events = world->CreateObject("SaveManager Events");
        events->AddComponent<GameEvent>();
        if (!_bannerText.empty()) {
            ShowBanner(_bannerText);
        }
    }
}

bool SaveManager::SaveGame() {
    SaveData& record = Data();
    // Set on the live record before the checks, so it stays false even if the save is then
    // refused.
    record.FirstGame = false;
    ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    if (!store) {
        _failureOfLastSave = "No key-value store: the game was not saved";
        ww::Log::Error(_failureOfLastSave);
        return false;
    }
    if (!_blockedReason.empty()) {
        // The banner already says why; it stays as it is.
        _failureOfLastSave =
            "The game was not saved: the stored saved game is kept as it is (" + _blockedReason + ")";
        ww::Log::Error(_failureOfLastSave);
        return false;
    }
    if (!store->Set(kSaveKey, record.ToJson())) {
        FailSave("The game could not be saved: " + store->LastWriteFailure());
        return false;
    }
    // Not empty means that an earlier save failed or the load found the store read-only; ordinary
    // saves skip the search for a banner.
    if (!_failureOfLastSave.empty()) {
        _failureOfLastSave.clear();
        HideBanner();
    }
    ww::Log::Debug("Save Data: " + store->Get(kSaveKey).value_or(""));
    return true;
}

void SaveManager::SaveAfterPurchase() {
    // Before the load has filled the record, a save here would put a new record over the stored
    // game.
    if (GameEvent::Live()) {
        SaveGame();
    }
}

void SaveManager::LoadOnLaunch(ww::World& world) {
    world.AddLaunchHook([] { LoadGame(); });
}

void GameEvent::SetUp() {
    _live = this;
    GetWorld().KeepAcrossScenes(ObjectPtr());
    // Both handlers capture `this`, so the subscriptions are held as members and end with the
    // component.
    _onPause = ww::AppNotices::OnPause().Subscribe([this](bool paused) { OnPause(paused); });
    _onQuit = ww::AppNotices::OnQuit().Subscribe([this] { OnQuit(); });
}

void GameEvent::Start() {
    StartRoutine(SaveEveryMinute());
}

void GameEvent::OnDestroy() {
    // Each load in a world creates another listener, so an older one that is destroyed later must
    // not clear the pointer to the newer.
    if (_live == this) {
        _live = nullptr;
    }
}

// A crash, a power cut or a killed process loses at most the minute since.
ww::Routine GameEvent::SaveEveryMinute() {
    while (true) {
        // The wait comes first, so the first timed save is made 60 seconds after Start. A failed
        // save does not end the loop; the next try follows a minute later.
        co_await ww::WaitSeconds(SaveManager::kSecondsBetweenSaves);
        SaveManager::SaveGame();
    }
}

void GameEvent::OnPause(bool paused) {
    // Only entering the pause saves; the notice with false is passed over.
    if (paused) {
        SaveManager::SaveGame();
    }
}

void GameEvent::OnQuit() {
    SaveManager::SaveGame();
}
