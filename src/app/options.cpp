/*
 * Turns the command line into an Options record and an exit code that tells main whether to go on.
 * ParseCommandLine declares each option with the field or local string it fills, parses once, then
 * settles what the parser cannot decide alone: whether an option was given at all, the seed's
 * exact value, and which options clash. The small check functions above it return an empty text to
 * accept a value and a message to refuse it. A refusal leaves exit code 2, while a usable command
 * line leaves it at -1. DefaultDataDir stands apart and reads only the environment.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <set>

#include "app/version.h"
#include "platform/app/command_line.h"
#include "platform/core/json_reading.h"

namespace app {

// Takes the first variable that is set and not empty. An empty one counts as unset, since joining
// it would give "/wrenchworks" at the root of the disk. With HOME=/home/me and no XDG_DATA_HOME
// the result is /home/me/.local/share/wrenchworks.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/wrenchworks";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/wrenchworks";
    }
    // With neither variable the folder is relative, so the saves found depend on the directory the
    // game is started from.
    return ".wrenchworks";
}

namespace {

// A value for a message: the start of what was given, printable.
std::string Given(const std::string& text) {
    return ww::Quoted(text, 40);
}

// Times are written in decimal: digits with an optional point and exponent
// ("90", "0.5", ".25", "1e3"). The library would also take "0x10", "inf" and "nan".
bool ReadDecimalSeconds(const std::string& text, double& value) {
    std::size_t i = 0;
    // Moves i past a run of digits and returns how many there were; the checks below all share
    // this one position. The cast to unsigned char is needed because isdigit is undefined for
    // negative char values, which bytes above 127 can be.
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        return i - from;
    };
    // Digits on both sides of the point are counted together, so "5." and ".5" both pass while "."
    // alone has none and fails. A sign stops here too: "-1" yields no digits at all, so no
    // negative number gets through.
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        // An exponent mark must be followed by digits: "1e3" passes, "1e" and "1e+" do not.
        if (digits() == 0) {
            return false;
        }
    }
    // Anything left over refuses the whole text. "0x10" stops at the x after one digit, and "5s"
    // at the s.
    if (i != text.size()) {
        return false;
    }
    // strtod sets errno on a range error but does not clear it on success, so an old error would
    // otherwise refuse a good number. "1e999" has the right shape and is caught only here. By then
    // value has been written, so callers must test the result before using it.
    errno = 0;
    value = std::strtod(text.c_str(), nullptr);
    return errno == 0 && std::isfinite(value);
}

// The library's own check would print its whole range, up to the largest double,
// and lets "nan" and "inf" through: a run that never ends.
std::string NonNegativeSeconds(const std::string& text) {
    double value = 0.0;
    // The number itself needs no test: the reader accepts no sign, so whatever it reads is 0 or
    // more.
    if (!ReadDecimalSeconds(text, value)) {
        return "give a number of seconds in decimal, 0 or more, not " + Given(text);
    }
    return "";
}

// Zero must be refused as well as negative lengths: game time would not advance and a headless run
// with --seconds would never reach its end. The upper limit is one third exactly, so 0.3333 passes
// and 0.334 does not.
std::string FrameTime(const std::string& text) {
    double value = 0.0;
    if (!ReadDecimalSeconds(text, value) || value < 1e-4 || value > 1.0 / 3.0) {
        return "give a frame time in decimal from 0.0001 to 0.333 seconds, not " + Given(text);
    }
    return "";
}

// Zero is allowed and is also the default, meaning no wait. Only the upper limit needs a test, as
// the reader lets no negative number through.
std::string FrameDelay(const std::string& text) {
    double value = 0.0;
    if (!ReadDecimalSeconds(text, value) || value > 2.0) {
        return "give a delay in decimal from 0 to 2 seconds, not " + Given(text);
    }
    return "";
}

// Digits only, within 64 bits: "-1" must not wrap round to the largest seed.
bool ParseSeed(const std::string& text, std::uint64_t& seed) {
    // The largest 64-bit number has 20 digits, so anything longer is refused, even when it is
    // padded with leading zeros. Checking for digits first also keeps out the spaces and signs
    // that strtoull would accept.
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return false;
    }
    // Twenty digits can still be too many: 18446744073709551615 fits, and one more sets ERANGE.
    // errno is cleared first because success leaves it as it was.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0') {
        return false;
    }
    seed = value;
    return true;
}

// The parser reports a save command it does not know as a missing one.
std::string UnknownSaveCommand(int argc, const char* const* argv) {
    static const std::set<std::string> known = {"show", "export", "import", "reset"};
    // The loop stops one short of the end so that argv[i + 1] is an argument.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "save") {
            const std::string next = argv[i + 1];
            if (!next.starts_with("-") && !known.contains(next)) {
                return next;
            }
            return "";
        }
    }
    return "";
}

// The save commands live one level down, where --help alone does not show them.
constexpr const char* kSaveCommandsHelp =
    "Saved game (in the data directory):\n"
    "  save show                   Print the saved game\n"
    "  save export FILE            Write the saved game to FILE\n"
    "  save import FILE            Replace the saved game with FILE (a bad file is refused)\n"
    "  save reset                  Start over (the old game is kept in the store as a backup)\n"
    "  save recover                Rebuild a damaged store from what can still be read (the damaged\n"
    "                              file is kept aside)\n"
    "Content:\n"
    "  content check               Load every scene and template and name each fault\n";

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult result;
    // The parser and the handlers below write through this reference into result, so result must
    // outlive the call to Parse, as must the local strings given to the parser.
    Options& o = result.options;
    ww::cli::Parser cli(std::string(kGameName) + " " + Version() +
                            " - run a car-repair garage. Without arguments the game opens in a window.",
                        Version());

    cli.Flag("--headless", o.headless,
             "Run without a window: the same game with a fixed frame time, as fast as "
             "the CPU allows");
    // The check refuses negative numbers, so the default of -1 can only mean that the option was
    // not given. The tests at the end rely on this.
    cli.Value("--seconds", o.seconds, "Quit (and save) after this many seconds of game time")
        .Check(NonNegativeSeconds, "SECONDS");
    const ww::cli::Option frameTime =
        cli.Value("--frame-time", o.frameTime,
                  "Frame length in seconds: headless (default 1/60), and in the window when given, "
                  "each frame that much game time whatever the clock says (a run the same on any machine)")
            .Check(FrameTime, "SECONDS");
    cli.Value("--quality", o.quality,
              "Graphics: auto (follows the frame rate, the default), high, medium or low; kept in "
              "the settings, as the pause menu's choice is")
        .OneOf({"auto", "high", "medium", "low"});
    cli.Value("--frame-delay", o.frameDelay,
              "In the window: wait this long after each drawn frame, to try the game at a slow "
              "frame rate (a debugging aid; the game keeps to real time)")
        .Check(FrameDelay, "SECONDS");
    // Unlike --content-dir, the folder is not required to exist at this point. An empty value is
    // refused after parsing.
    cli.Value("--data-dir", o.dataDir,
              "Where saves and logs live (default $XDG_DATA_HOME/wrenchworks or ~/.local/share/wrenchworks)");
    cli.Value("--content-dir", o.contentDir, "Where the scenes and templates are (default: the game's own)")
        .ExistingDirectory();
    // Read as text so that ParseSeed, and not the parser's own number reading, decides what counts
    // as a seed.
    std::string seedText;
    cli.Value("--seed", seedText,
              "Seed of the random numbers, 0 to 18446744073709551615 (the same seed and inputs "
              "give the same run)");
    cli.Value("--scene", o.scene, "Start in this scene instead of \"Loading\"");
    cli.Value("--dump-scene", o.dumpScene, "At quit, write the live scene as JSON to this file");
    cli.Value("--screenshot", o.screenshot, "With --seconds: write a PNG of the window at quit");
    cli.Flag("--stats", o.stats, "At quit, print frame figures");
    cli.Flag("--fingerprint", o.fingerprint,
             "At quit, print the run's fingerprint (the same seed and input give the same one, "
             "in the browser too)");
    cli.Value("--hold-loading", o.holdLoading,
              "Keep every loading screen up for at least this many real seconds (to look at it)")
        .Check(NonNegativeSeconds, "SECONDS");
    std::string ads = "ready";
    cli.Value("--ads", ads,
              "Advertisements of the offline publishing service. Without it they are paced as a "
              "real service paces them: no interstitial in the first 10 minutes of play, then at most "
              "one in 3 minutes. ready: one always available, no pacing (tests, demonstrations); "
              "never: none; random: availability and failures drawn from the seed, within the pacing")
        .OneOf({"ready", "never", "random"});
    cli.Flag("--mute", o.mute, "No sound this run (the volumes in the settings stay as they are)");
    cli.Value("--record-sound", o.recordSound,
              "Write what the game plays to this WAV file (with --headless: mixed silently, "
              "the game then runs at real-time pace)");
    cli.Value("--input-script", o.inputScript,
              "Play the game from a file of timed input steps (see the README), as a player would")
        .ExistingFile();

    std::string autoplayStyle;
    const ww::cli::Option autoplay =
        cli.Value("--autoplay", autoplayStyle,
                  "The game plays itself through the joystick and the HUD's buttons, as a player would "
                  "(in the window, touch the joystick to take over; it waits until you have been idle "
                  "a few seconds). STYLE: sensible (the default) or careless (stands in the way, buys "
                  "in any order, taps everything, pauses and wanders off, handing over to the sensible "
                  "style now and then)")
            .ValueOptional("[STYLE]")
            .OneOf({"sensible", "careless"});
    cli.Flag("--watch", o.watch,
             "Check the game's promises every game-second (cars leave their bays, the wallet adds up, "
             "nobody falls through the floor ...); each broken one goes in the log and the --report, "
             "and the run exits with status 3");
    cli.Value("--report", o.report,
              "Write a JSON report of the run to this file at the end (the wallet each minute, purchases, "
              "repairs, earnings, the tutorial's stages, stuck episodes of --autoplay, speed)");

    cli.Footer(kSaveCommandsHelp);

    // Fallthrough: "save show --data-dir D" works as well as "--data-dir D save show".
    ww::cli::Command save =
        cli.Subcommand("save", "Look at or change the saved game (in the data directory)");
    // A bare "save" is refused. Let through, it would leave the command at none, and main would
    // start the game instead.
    save.RequireSubcommand();
    save.Subcommand("show", "Print the saved game").OnChosen([&] { o.save = SaveCommand::show; });
    // Export and import share saveFile, and the command chosen tells which way it is used. Only
    // import demands that the file exists.
    ww::cli::Command exporter = save.Subcommand("export", "Write the saved game to FILE");
    exporter.Value("FILE", o.saveFile, "File to write").Required();
    exporter.OnChosen([&] { o.save = SaveCommand::exportTo; });
    ww::cli::Command importer =
        save.Subcommand("import", "Replace the saved game with FILE (checked first; a bad file is refused)");
    importer.Value("FILE", o.saveFile, "File to read").Required().ExistingFile();
    importer.OnChosen([&] { o.save = SaveCommand::importFrom; });
    save.Subcommand("reset", "Start over: the saved game is set aside (kept in the store as a backup)")
        .OnChosen([&] { o.save = SaveCommand::reset; });
    save.Subcommand("recover",
                    "Rebuild a damaged store from the rows that can still be read (the damaged file is kept "
                    "aside)")
        .OnChosen([&] { o.save = SaveCommand::recover; });

    ww::cli::Command content =
        cli.Subcommand("content", "Look at the game's content (scenes, templates, animations)");
    content.RequireSubcommand();
    content
        .Subcommand("check",
                    "Load every scene, template and animation controller (of --content-dir, or the game's "
                    "own) and name each fault; exit status 1 when there is any")
        .OnChosen([&] { o.contentCheck = true; });

    // Fields and local strings hold their final values only from here on, so everything derived
    // from them comes after this call.
    const ww::cli::Parsed parsed = cli.Parse(argc, argv);
    if (parsed.outcome == ww::cli::Parsed::Outcome::shown) {
        result.exitCode = parsed.exitCode;
        return result;
    }
    if (parsed.outcome == ww::cli::Parsed::Outcome::refused) {
        if (const std::string unknown = UnknownSaveCommand(argc, argv); !unknown.empty()) {
            std::cerr << "wrenchworks: there is no save command " << Given(unknown)
                      << "; use save show, save export FILE, save import FILE, save reset or save recover\n"
                      << "Run with --help to see the options.\n";
        } else {
            std::cerr << "wrenchworks: " << ww::ShortText(parsed.error, 300) << "\n"
                      << "Run with --help to see the options.\n";
        }
        result.exitCode = 2;
        return result;
    }
    // A given 1/60 looks the same as the default, so the value alone cannot tell. In the window
    // the frame length is passed on only when this is true.
    o.frameTimeGiven = frameTime.Given();
    // Being given is what turns the bot on, since the style may be left out. Only the word
    // careless changes the style; no word means sensible.
    o.autoplay = autoplay.Given();
    o.carelessAutoplay = o.autoplay && autoplayStyle == "careless";
    // An empty dataDir stands for the default folder, so an explicit empty value, say from an
    // unset shell variable, would quietly use the player's real saves.
    if (cli.Given("--data-dir") && o.dataDir.empty()) {
        std::cerr << "wrenchworks: --data-dir needs a folder; it was given as empty\n"
                  << "Run with --help to see the options.\n";
        result.exitCode = 2;
        return result;
    }
    // The parser has already held the text to the three words listed with --ads, so no failure is
    // handled here. A word added there needs its match in AdsReadiness.
    ww::ParseEnum(ads, o.ads);
    // The default is also ready, so the value alone does not lift the caps. No --ads gives ready
    // with caps, --ads ready gives ready without them, and --ads random or never keeps them on.
    o.adsCapped = !(cli.Given("--ads") && o.ads == ww::publishing::AdsReadiness::ready);
    // Asked by presence, not by whether the text is empty, so that an empty --seed is refused
    // instead of being replaced by a random one.
    if (cli.Given("--seed")) {
        std::uint64_t seed = 0;
        if (!ParseSeed(seedText, seed)) {
            std::cerr << "wrenchworks: --seed takes a whole number from 0 to 18446744073709551615, not "
                      << Given(seedText) << "\n"
                      << "Run with --help to see the options.\n";
            result.exitCode = 2;
            return result;
        }
        o.seed = seed;
    }
    // Only the first clash found is told, so the order matters: --screenshot with --headless and
    // no --seconds gets the message about the window, not the one about the time.
    if (!o.screenshot.empty() && o.headless) {
        std::cerr << "wrenchworks: --screenshot needs the window; it cannot be used with --headless\n";
        result.exitCode = 2;
    } else if (!o.recordSound.empty() && o.mute) {
        std::cerr << "wrenchworks: --record-sound needs the sound on; it cannot be used with --mute\n";
        result.exitCode = 2;
    } else if (!o.recordSound.empty() && o.headless && o.seconds < 0) {
        std::cerr << "wrenchworks: --record-sound with --headless needs --seconds N (how long to record)\n";
        result.exitCode = 2;
    } else if (o.autoplay && !o.inputScript.empty()) {
        std::cerr << "wrenchworks: --autoplay and --input-script both want the controls; give one of them\n";
        result.exitCode = 2;
    } else if (cli.Given("--report") && o.report.empty()) {
        // RunGame takes an empty report name as no report wanted, so without this test the run
        // would finish and write nothing.
        std::cerr << "wrenchworks: --report needs a file name; it was given as empty\n";
        result.exitCode = 2;
    } else if (!o.screenshot.empty() && o.seconds < 0) {
        std::cerr << "wrenchworks: --screenshot needs --seconds N (when to take it)\n";
        result.exitCode = 2;
    }
    return result;
}

}  // namespace app
