// Shows the game in its window, for screenshots and for looking at it: each
// subcommand starts a scene from a save record made for one picture (zone 1 at
// work, the repair loop, the idle layer, the cash desk, the pause menu, the
// garage bought out, the office, the tuning shop, an advertisement card, a stage
// of the lesson) and runs it in the window until --seconds of game time, writing
// --screenshot from the last frame.
//
//   wrench_showcase SUBCOMMAND [OPTIONS]      (wrench_showcase --help lists them)
//
// Every subcommand goes through the same steps: the command line read against
// what the subcommand takes, the seed, the record, the launch hooks, the scene,
// the subcommand's own set-up, the input script, the window. The save record is
// made in memory; nothing is written to disk.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/windowed_runner.h"
#include "platform/app/app_notices.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "shot_support.h"
#include "showcase_shots.h"
#include "state/save_manager.h"

namespace {

using showcase::Options;
using showcase::Shot;

constexpr const char* kTool = "wrench_showcase";

// ------------------------------------------------------------------ reading values

bool ReadNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    // The whole text has to be one finite number: "" and "abc" stop at the start, "3s" leaves a
    // rest, and "inf", "nan" or an overflowing "1e999" fail the last test.
    return end != text && *end == '\0' && std::isfinite(value);
}

// Digits only, because strtoul itself would skip leading spaces and take a sign, turning "-1" into
// a huge value. Nine characters at most keeps the largest, 999999999, inside a 32-bit unsigned
// long, so the conversion cannot overflow. A refused text leaves the value untouched.
bool ReadWhole(const char* text, unsigned long& value) {
    if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 9) {
        return false;
    }
    value = std::strtoul(text, nullptr, 10);
    return true;
}

// Each reader takes its option's values and answers what is wrong with them ("" when nothing).
using Reader = std::string (*)(const char* const* values, const Shot& shot, Options& options);

// The lower limit belongs to the subcommand, not to the option, which is why readers are handed
// the shot; the other readers ignore it.
std::string ReadSeconds(const char* const* values, const Shot& shot, Options& options) {
    double seconds = 0.0;
    if (!ReadNumber(values[0], seconds) || seconds < shot.minSeconds) {
        return "needs a number of seconds, " + std::to_string(static_cast<int>(shot.minSeconds)) + " or more";
    }
    options.window.seconds = seconds;
    return "";
}

std::string ReadFile(const char* text, std::string& path) {
    // A leading "--" is taken as the next flag, so "--screenshot --stats" reports a forgotten file
    // name instead of writing to a file called "--stats". The file itself is not opened here.
    if (*text == '\0' || std::strncmp(text, "--", 2) == 0) {
        return "needs a file name";
    }
    path = text;
    return "";
}

std::string ReadScreenshot(const char* const* values, const Shot&, Options& options) {
    return ReadFile(values[0], options.window.screenshotPath);
}

std::string ReadInputScript(const char* const* values, const Shot&, Options& options) {
    return ReadFile(values[0], options.inputScript);
}

std::string ReadStats(const char* const*, const Shot&, Options& options) {
    options.window.stats = true;
    return "";
}

std::string ReadFrameTime(const char* const* values, const Shot&, Options& options) {
    double frameTime = 0.0;
    // Zero is refused along with negative values, so each frame moves game time forward; 0.33
    // passes and 0.34 does not.
    if (!ReadNumber(values[0], frameTime) || !(frameTime > 0.0 && frameTime <= 1.0 / 3.0)) {
        return "needs seconds above 0, at most 1/3";
    }
    options.window.frameTime = frameTime;
    return "";
}

std::string ReadSeed(const char* const* values, const Shot&, Options& options) {
    return ReadWhole(values[0], options.seed) ? "" : "needs a whole number, 0 or more";
}

std::string ReadMechanic(const char* const* values, const Shot&, Options& options) {
    // ReadFloorPlace accepts what strtof accepts, "inf" and "nan" included, so finiteness is
    // tested here. A failure can leave X already overwritten, but the flag below stays unset and
    // ParseArguments stops the run.
    if (!shots::ReadFloorPlace(values[0], values[1], options.mechanicX, options.mechanicZ) ||
        !std::isfinite(options.mechanicX) || !std::isfinite(options.mechanicZ)) {
        return "needs two numbers, X and Z on the floor";
    }
    options.moveMechanic = true;
    return "";
}

std::string ReadStage(const char* const* values, const Shot&, Options& options) {
    unsigned long stage = 0;
    // ReadWhole has already refused a minus sign, so only the upper end needs a test.
    if (!ReadWhole(values[0], stage) || stage > 8) {
        return "needs a stage of the lesson, a whole number from 0 to 8";
    }
    options.stage = static_cast<int>(stage);
    return "";
}

std::string ReadStacked(const char* const* values, const Shot&, Options& options) {
    unsigned long stacked = 0;
    if (!ReadWhole(values[0], stacked) || stacked < 1 || stacked > 1000) {
        return "needs a number of notes from 1 to 1000";
    }
    options.stacked = static_cast<int>(stacked);
    return "";
}

std::string ReadZone2(const char* const*, const Shot&, Options& options) {
    options.zone2 = true;
    return "";
}

std::string ReadInterstitial(const char* const*, const Shot&, Options& options) {
    options.interstitial = true;
    return "";
}

// One row holds all that parsing and the usage text know about an option. The count has to match
// the number of values the reader indexes, because ParseArguments checks only that many arguments
// exist before calling it.
struct OptionRule {
    showcase::Option option;
    const char* flag;
    const char* values;  // as the usage writes them; "" for a switch
    int count;           // how many values follow the flag
    const char* what;
    Reader read;
};

// The order of the rows is the order in the usage text, and also the order in which missing
// required options are looked for.
const OptionRule kOptions[] = {
    {showcase::kSeconds, "--seconds", "N", 1, "game seconds before the picture (default: until closed)",
     ReadSeconds},
    {showcase::kScreenshot, "--screenshot", "FILE", 1, "the PNG written from the last frame", ReadScreenshot},
    {showcase::kStats, "--stats", "", 0, "print the frame figures at the end", ReadStats},
    {showcase::kFrameTime, "--frame-time", "S", 1, "every frame that much game time (a repeatable run)",
     ReadFrameTime},
    {showcase::kInputScript, "--input-script", "FILE", 1, "play a file of timed input steps",
     ReadInputScript},
    {showcase::kSeed, "--seed", "N", 1, "the random seed", ReadSeed},
    {showcase::kMechanic, "--mechanic", "X Z", 2, "the mechanic stands there first", ReadMechanic},
    {showcase::kStage, "--stage", "N", 1, "the stage of the lesson, 0 to 8", ReadStage},
    {showcase::kStacked, "--stacked", "N", 1, "notes on the desk before the picture (default 36)",
     ReadStacked},
    {showcase::kZone2, "--zone2", "", 0, "the tuning shop's second hall bought too", ReadZone2},
    {showcase::kInterstitial, "--interstitial", "", 0, "an interstitial instead of the video's card",
     ReadInterstitial},
};

// Matches the whole argument, so "--seconds=5" is unknown; a value has to be an argument of its
// own.
const OptionRule* FindOption(const std::string& flag) {
    for (const OptionRule& rule : kOptions) {
        if (flag == rule.flag) {
            return &rule;
        }
    }
    return nullptr;
}

const Shot* FindShot(const std::string& name) {
    for (const Shot& shot : showcase::Shots()) {
        if (name == shot.name) {
            // The pointer is used long after this loop, through the whole of Show, so Shots() has
            // to refer to a table that outlives the call.
            return &shot;
        }
    }
    return nullptr;
}

// ------------------------------------------------------------------ usage

std::string Written(const OptionRule& rule) {
    return std::string(rule.flag) + (rule.count > 0 ? std::string(" ") + rule.values : "");
}

// Optional options stand in brackets and required ones bare: a shot that takes both seconds and
// stage, with stage required, gives "[--seconds N] --stage N". The required bits have to be a
// subset of the shot's options; one outside them would be missing here, and ParseArguments would
// both demand it and refuse it.
std::string OptionsOf(const Shot& shot) {
    std::string list;
    for (const OptionRule& rule : kOptions) {
        if (shot.options & rule.option) {
            const bool required = (shot.required & rule.option) != 0;
            list += std::string(list.empty() ? "" : " ") + (required ? "" : "[") + Written(rule) +
                    (required ? "" : "]");
        }
    }
    return list;
}

void PrintUsage(std::ostream& out) {
    out << "usage: " << kTool << " SUBCOMMAND [OPTIONS]\n"
        << "Shows the game in its window (under Xvfb for screenshots); the save record is made\n"
        << "in memory and nothing is written to disk.\n\nsubcommands:\n";
    for (const Shot& shot : showcase::Shots()) {
        out << "  " << shot.name << "  " << shot.what << "\n      " << OptionsOf(shot) << "\n";
    }
    out << "\noptions:\n";
    for (const OptionRule& rule : kOptions) {
        out << "  " << Written(rule) << "  " << rule.what << "\n";
    }
}

std::string ShotNames() {
    std::string names;
    for (const Shot& shot : showcase::Shots()) {
        names += std::string(names.empty() ? "" : ", ") + shot.name;
    }
    return names;
}

// ------------------------------------------------------------------ the command line

// The subcommand's options over its defaults; false, with a message naming the
// argument, when one is unknown, not the subcommand's, without its value or wrong.
bool ParseArguments(int argc, char** argv, const Shot& shot, Options& options) {
    const std::string where = std::string(kTool) + " " + shot.name + ": ";
    unsigned given = 0;
    // Starts at 2 because argv[1] is the subcommand.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const OptionRule* rule = FindOption(arg);
        if (!rule) {
            std::cerr << where << "unknown argument \"" << arg << "\"\n";
            std::cerr << "usage: " << kTool << " " << shot.name << " " << OptionsOf(shot) << "\n";
            return false;
        }
        if (!(shot.options & rule->option)) {
            std::cerr << where << arg << " is not an option of " << shot.name << "; it takes "
                      << OptionsOf(shot) << "\n";
            return false;
        }
        // Checks that the last value is still inside argv. With "SUBCOMMAND --mechanic 3", argc is
        // 4 and i is 2, so 2 + 2 >= 4 refuses it; a second number makes argc 5 and it passes. A
        // switch, with count 0, cannot fail here.
        if (i + rule->count >= argc) {
            std::cerr << where << arg << " needs " << rule->values << " after it\n";
            return false;
        }
        // For a switch at the end of the line this points at the null that closes argv, so readers
        // with count 0 must not look at their values.
        const std::string problem = rule->read(argv + i + 1, shot, options);
        if (!problem.empty()) {
            std::cerr << where << arg;
            for (int v = 1; v <= rule->count; ++v) {
                std::cerr << " " << argv[i + v];
            }
            std::cerr << ": " << problem << "\n";
            return false;
        }
        given |= rule->option;
        // Steps over the values, and the loop's own increment steps over the flag. An option given
        // twice is read twice, and the later value stays.
        i += rule->count;
    }
    // Required options can be checked only after the whole line is read, since they may come in
    // any order. The first one missing is reported.
    for (const OptionRule& rule : kOptions) {
        if ((shot.required & rule.option) && !(given & rule.option)) {
            std::cerr << where << Written(rule) << " is needed\n";
            return false;
        }
    }
    return true;
}

// Filled in before parsing, so that whatever the command line gives replaces the shot's own
// figures; fields not set here keep the initial values of Options.
Options Defaults(const Shot& shot) {
    Options options;
    options.window.seconds = shot.seconds;
    options.window.frameTime = shot.frameTime;
    options.seed = shot.seed;
    return options;
}

// ------------------------------------------------------------------ the one set-up path

int Show(const Shot& shot, const Options& options) {
    // The script is read before the seed, the record and the world, so a bad file ends the run
    // before any scene is loaded. It returns 2, as a wrong command line does, while a failed
    // set-up returns 1.
    ww::input::InputScript script;
    if (!options.inputScript.empty()) {
        std::vector<std::string> problems;
        if (!ww::input::InputScript::Load(options.inputScript, script, problems)) {
            std::cerr << kTool << " " << shot.name << ": the input script cannot be played:\n";
            for (const std::string& problem : problems) {
                std::cerr << "  " << problem << "\n";
            }
            return 2;
        }
    }
    // Seeded before the record, the hooks and the scene, so that anything they draw from
    // ww::Random follows from the seed.
    ww::Random::Seed(options.seed);
    // The record has to be in place before the scene loads, because the restore opens bays and
    // removes price pads according to it. It is built from the parsed options, so it can depend on
    // them.
    SaveManager::Data() = shot.record(options);
    ww::World world;
    // Optional hook for what must exist in the world before loading. It also runs ahead of the
    // game's start-up, which shots::LoadScene performs.
    if (shot.beforeLoad) {
        shot.beforeLoad(world, options);
    }
    if (!shots::LoadScene(world, shot.scene, kTool)) {
        return 1;
    }
    if (shot.stage && !shot.stage(world, options)) {
        return 1;
    }
    // Tests the path and not the script, and plays it only after the shot's own set-up, so the
    // timed steps start from the finished scene. The script is moved away here and must not be
    // used below.
    if (!options.inputScript.empty()) {
        world.System<ww::input::InputScriptPlayer>().Play(std::move(script));
    }
    ww::AppNotices::InstallSignalHandlers();
    // A shot without its own run function uses the ordinary windowed loop; either way the result
    // becomes the exit status.
    return shot.run ? shot.run(world, options) : app::RunWindowed(world, options.window);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kTool << ": name the picture to show, one of: " << ShotNames() << "\n";
        std::cerr << "(" << kTool << " --help lists them with their options)\n";
        return 2;
    }
    const std::string name = argv[1];
    // Handled before the shots are searched, so no subcommand can be called "help". Only the first
    // argument counts: "SUBCOMMAND --help" ends in ParseArguments as an unknown argument, with
    // that subcommand's usage. Help asked for goes to stdout with status 0, unlike the errors,
    // which go to stderr with 2.
    if (name == "--help" || name == "help") {
        PrintUsage(std::cout);
        return 0;
    }
    const Shot* shot = FindShot(name);
    if (!shot) {
        std::cerr << kTool << ": unknown subcommand \"" << name << "\"; the subcommands are " << ShotNames()
                  << "\n";
        return 2;
    }
    Options options = Defaults(*shot);
    if (!ParseArguments(argc, argv, *shot, options)) {
        return 2;
    }
    return Show(*shot, options);
}
