#pragma once
// The player's settings: volumes, full screen and the window's size, and the
// advertisements' pacing with the play time it counts. They are not part of the
// saved game: they live in the same store under their own key "settings", as one
// line of JSON, so that resetting, importing or damaging a saved game never
// touches them and the other way round (a player who starts over has still
// played, and is not shown more advertisements for it).
//
//   {"version":1,"soundVolume":0.8,"effectsVolume":1,"fullscreen":false,
//    "windowWidth":1280,"windowHeight":720,"graphics":"auto",
//    "interstitialQuietSeconds":600,"interstitialGapSeconds":180,"playSeconds":0,
//    "lastInterstitialAt":-1}
//
// A member that is missing (settings of an older game) takes its default.
// A stored value that cannot be read, or that is not our settings (another
// version, not an object), gives the defaults; a member of the wrong kind or out
// of range gives that member's default. Either way one line goes to the log, the
// text is kept under "settings.damaged.N" and the mended settings are written back.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"

struct GameSettings {
    static constexpr int kVersion = 1;
    static constexpr int kMinWindowWidth = 640;
    static constexpr int kMinWindowHeight = 360;
    static constexpr int kMaxWindowSide = 16384;

    float soundVolume = 0.8f;    // everything the game plays, 0..1
    float effectsVolume = 1.0f;  // the effects within it (the engines are not effects), 0..1
    bool fullscreen = false;
    int windowWidth = 1280;  // the window's size when not full screen
    int windowHeight = 720;
    // "auto" (the renderer's level follows the frame rate), "high", "medium" or "low".
    std::string graphics = "auto";
    // The interstitials' frequency caps, seconds of play time: none before the
    // first interstitialQuietSeconds, then at most one in any interstitialGapSeconds.
    double interstitialQuietSeconds = 600.0;
    double interstitialGapSeconds = 180.0;
    // What the caps count, across launches: game seconds played, and when in them
    // the last interstitial came (negative: none yet).
    double playSeconds = 0.0;
    double lastInterstitialAt = -1.0;

    static constexpr double kMaxPacingSeconds = 86400.0;  // a day
    static constexpr double kMaxPlaySeconds = 1e9;

    bool operator==(const GameSettings&) const = default;

    std::string ToJson() const;
    // Reads a stored text. `problem` is empty when everything was read; otherwise
    // it says, in one line, what was wrong (the unreadable parts are defaults).
    static GameSettings FromJson(std::string_view text, std::string& problem);
    static bool IsGraphicsChoice(std::string_view name);
    // The next choice in the menu's order: auto, high, medium, low, auto...
    static std::string NextGraphicsChoice(std::string_view name);
};

class Settings {
public:
    Settings() = delete;

    static constexpr const char* kKey = "settings";

    // The settings of this launch.
    static GameSettings& Current();
    // Reads them from the store (defaults when there is none or no store).
    static void Load();
    // Writes them to the store; false (logged) when that fails.
    static bool Save();
    // Announces a change of Current() (the runner applies volumes and full screen).
    static ww::Event<>& OnChanged();
    static void RaiseChanged() { OnChanged().Raise(); }
};
