#pragma once
// The one save record of the launch and its trips to and from the key-value
// store: read once at launch, written on pause, on quit, every minute of play and
// after each completed purchase. A save that fails says why on screen and is tried
// again at the next of those points.

#include <string>

#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"
#include "state/save_data.h"

namespace ww {
class World;
}

// The banner that tells the player why the game is not being saved, as the save
// manager sees it: the template "SaveWarning" carries a component (on the menu
// floor, above) that shows the text.
class ISaveWarning {
public:
    virtual ~ISaveWarning() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

class SaveManager {
public:
    SaveManager() = delete;

    static constexpr const char* kSaveKey = "saveData";

    // Game time between two saves during play: a crash or a killed process loses
    // no more than that.
    static constexpr float kSecondsBetweenSaves = 60.0f;

    // What the player is told to run when the store is damaged.
    static constexpr const char* kRecoverCommand = "wrenchworks save recover";

    // The live record.
    static SaveData& Data();

    // Writes the live record to the store under "saveData" (FirstGame set to false
    // first). False when it could not; LastSaveFailure then says why.
    static bool SaveGame();

    // The save after a completed purchase: made while the launch's save listener
    // is live (the loader has run), skipped otherwise.
    static void SaveAfterPurchase();

    // Why the last save failed ("The game could not be saved: the disk is full"),
    // empty after a save that succeeded and before the first.
    static const std::string& LastSaveFailure();

    // Asks the world to run the loader once, after the first scene's objects have
    // been set up and before any of them starts.
    static void LoadOnLaunch(ww::World& world);

    // The loader itself; public for the launch hook and for tests.
    static void LoadGame();

    // Where an unreadable or damaged stored text was kept, if the last load kept one.
    static const std::string& KeptDamagedKey();

    // Why this launch does not save (the stored game could not be read, or could not
    // be kept before loading changed it); empty when it saves as usual.
    static const std::string& SavingBlockedReason();

    // Reads a stored text into a record, logging what it ran into. Returns false
    // when the text cannot be read at all (the record is then a new one).
    static bool ReadRecord(const std::string& text, SaveData& record, std::string* reason = nullptr);

    // Keeps text under a new key "<prefix>.N", N one past the highest copy kept
    // under that prefix (1 for the first), so that no earlier copy is overwritten and
    // the newest has the highest number. Returns the key, or "" on failure.
    static std::string KeepCopy(const std::string& prefix, const std::string& text);

private:
    static void BlockSaving(const std::string& reason);
    static std::string KeptNote();
    static SaveData RecordFromStoredText(const std::string& stored);
    static void FailSave(const std::string& failure);

    static inline std::string _keptKey;
    // Why this launch must not save, empty while it may: the stored game could not be
    // read, or a text that loading changes could not be kept first. Saving then would
    // write a new game over the player's.
    static inline std::string _blockedReason;
    static inline std::string _failureOfLastSave;
    // What the red banner says, set by the loader before the banner can be made.
    static inline std::string _bannerText;
};

// Carries the platform's pause and quit notices to the save routine. Lives on
// the object "SaveManager Events", which survives every scene load.
class GameEvent : public ww::Component {
    WW_COMPONENT(GameEvent, ww::Component)
public:
    void SetUp() override;
    void Start() override;
    void OnDestroy() override;

    // The listener of this launch, if the loader has made it.
    static GameEvent* Live() { return _live; }

private:
    void OnPause(bool paused);
    void OnQuit();
    ww::Routine SaveEveryMinute();

    static inline GameEvent* _live = nullptr;
    ww::Subscription _onPause;
    ww::Subscription _onQuit;
};

// An empty marker component.
class Game : public ww::Component {
    WW_COMPONENT(Game, ww::Component)
};
