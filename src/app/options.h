#pragma once
// The program's command line.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/publishing/offline_publisher.h"

namespace app {

enum class SaveCommand { none, show, exportTo, importFrom, reset, recover };

struct Options {
    bool headless = false;
    double seconds = -1.0;  // game seconds before quitting; negative runs until closed
    double frameTime = 1.0 / 60.0;
    bool frameTimeGiven = false;  // in the window too: each frame this long, whatever the clock says
    std::string quality;          // given: the graphics level, kept in the settings ("auto", "high", ...)
    double frameDelay = 0.0;      // in the window: real seconds waited after each drawn frame
    std::string dataDir;          // empty: the default data directory
    std::string contentDir;
    std::optional<std::uint64_t> seed;
    std::string scene = "Loading";
    std::string dumpScene;
    std::string screenshot;
    bool stats = false;
    bool fingerprint = false;  // print the run's fingerprint at quit
    double holdLoading = 0.0;  // real seconds each loading screen stays up at least
    ww::publishing::AdsReadiness ads = ww::publishing::AdsReadiness::ready;
    // The service's frequency caps on interstitials; off only for `--ads ready` given.
    bool adsCapped = true;
    bool mute = false;              // no sound this run (the saved volumes stay as they are)
    std::string recordSound;        // write what the game plays to this WAV file
    std::string inputScript;        // a file of timed input steps played into the game
    bool autoplay = false;          // the bot plays (through the input path)
    bool carelessAutoplay = false;  // --autoplay careless: like a new player who does not know the rules
    bool watch = false;             // the watchman checks the game's promises every game-second
    std::string report;             // write the run's JSON report to this file at the end
    SaveCommand save = SaveCommand::none;
    bool contentCheck = false;  // `content check`: load every content file and name each fault
    std::string saveFile;
};

struct ParseResult {
    Options options;
    int exitCode = -1;  // >= 0: stop now with this status (help shown or a bad argument)
};

ParseResult ParseCommandLine(int argc, const char* const* argv);

// $XDG_DATA_HOME/wrenchworks, else ~/.local/share/wrenchworks.
std::string DefaultDataDir();

}  // namespace app
