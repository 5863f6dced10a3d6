#pragma once
// The one save record of the launch and its trips to and from the key-value
// store: read once at launch, written on pause and on quit.

#include <string>

#include "platform/core/fields.h"
#include "state/save_data.h"

namespace ww {
class World;
}

class SaveManager {
public:
    SaveManager() = delete;

    static constexpr const char* kSaveKey = "saveData";

    // The live record.
    static SaveData& Data();

    // Writes the live record to the store under "saveData" (FirstGame set to false first).
    static void SaveGame();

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

    // Keeps text under a new key "<prefix>.1", "<prefix>.2", ... that is not yet
    // used, so that no earlier kept copy is overwritten. Returns the key, or "" on failure.
    static std::string KeepCopy(const std::string& prefix, const std::string& text);
};

// Carries the platform's pause and quit notices to the save routine. Lives on
// the object "SaveManager Events", which survives every scene load.
class GameEvent : public ww::Component {
    WW_COMPONENT(GameEvent, ww::Component)
public:
    void SetUp() override;
    void OnDestroy() override;

private:
    void OnPause(bool paused);
    void OnQuit();
};

// An empty marker component.
class Game : public ww::Component {
    WW_COMPONENT(Game, ww::Component)
};
