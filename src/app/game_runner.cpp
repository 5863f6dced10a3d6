// Running the game, in its steps: the input script read, the data directory and
// store opened, the seed and settings, the sound, the world made with the saved
// game, the first scene loaded, the players and watchers started, the windowed or
// the headless frame loop until the quit notice, then what the run leaves and tells.

#include <chrono>
#include <iostream>
#include <random>

#include "ads/ads_manager.h"
#include "app/frame_stats.h"
#include "app/run_fingerprint.h"
#include "app/session.h"
#include "app/windowed_runner.h"
#include "autoplay/autoplayer.h"
#include "autoplay/run_report.h"
#include "autoplay/watchman.h"
#include "menu/pause_menu.h"
#include "platform/app/app_notices.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/sound_system.h"
#include "platform/content/resources.h"
#include "platform/content/scene_loader.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/publishing/offline_publisher.h"
#include "roads/car_customizer.h"
#include "sound/game_sounds.h"
#include "state/save_manager.h"
#include "state/settings.h"

namespace app {
namespace {

// The exit status of a run in which the watchman saw a promise broken (2 is a bad
// command line, 1 a file or scene that could not be read or written).
constexpr int kBrokenPromiseStatus = 3;

std::uint64_t ChooseSeed(const Options& options) {
    if (options.seed) {
        return *options.seed;
    }
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// Game time adds up float frame lengths, each rounded by up to one part in 2^24
// (1/60 a little up, 0.01 a little down): the tolerance grows with the time run, so
// that --seconds 1 --frame-time 0.01 stops after 100 frames, not 101.
bool TimeIsUp(const Options& options) {
    const double tolerance = 1e-9 + options.seconds * 1e-6;
    return options.seconds >= 0.0 && ww::Time::TimeSinceStart() >= options.seconds - tolerance;
}

// A headless recording's mix is held between frames: each frame lets it run
// until it has caught up with the game, so what is heard lines up with what
// happened, and the recording is as long as the game's time (within a mixer
// buffer), however long the scene took to load or a frame took to run.
void WaitForTheMix(const ww::World& world, ww::audio::AudioOutput* recorder) {
    if (recorder) {
        recorder->MixUntil(world.GetTime().unscaledTime);
    }
}

std::function<void(ww::World&)>& HeadlessFrameHook() {
    static std::function<void(ww::World&)> hook;
    return hook;
}

int RunHeadless(ww::World& world, const Options& options, FrameStats& stats,
                ww::audio::AudioOutput* recorder) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    while (!TimeIsUp(options) && !ww::AppNotices::QuitRaised() && !ww::AppNotices::QuitSignalled()) {
        const auto frameStart = Clock::now();
        if (const auto& hook = HeadlessFrameHook()) {
            hook(world);
        }
        world.RunFrame(static_cast<float>(options.frameTime));
        WaitForTheMix(world, recorder);
        // Only kept when asked for: a run without --seconds makes a million frames a second.
        if (options.stats) {
            stats.AddFrame(std::chrono::duration<double>(Clock::now() - frameStart).count());
        }
    }
    stats.SetWallSeconds(std::chrono::duration<double>(Clock::now() - start).count());
    stats.SetGameSeconds(ww::Time::TimeSinceStart());
    ww::AppNotices::RaiseQuit();
    return 0;
}

// Sound plays in the window unless muted; a headless run is silent and makes
// nothing for sound, unless it records, which mixes without a device.
std::unique_ptr<ww::audio::AudioOutput> OpenSound(const Options& options) {
    if (options.mute || (options.headless && options.recordSound.empty())) {
        return nullptr;
    }
    ww::audio::OutputOptions output;
    output.recordFile = options.recordSound;
    output.silentDevice = options.headless;
    return ww::audio::AudioOutput::Open(output);
}

void ApplyVolumes(ww::audio::AudioOutput& output) {
    output.SetVolumes(Settings::Current().soundVolume, Settings::Current().effectsVolume);
}

bool WriteDump(const ww::World& world, const std::string& file) {
    std::string why;
    if (!ww::WriteWholeFile(file, ww::DumpScene(world).dump(2) + "\n", why)) {
        std::cerr << "wrenchworks: cannot write the scene dump to " << file << ": " << why << "\n";
        return false;
    }
    return true;
}

// Our offline publishing service, and the ad scheduler's start-up with the first scene.
void StartPublishing(ww::World& world, const Options& options, const Session& session) {
    ww::publishing::OfflineSettings settings;
    settings.readiness = options.ads;
    // The pacing and the play time it counts are the player's settings, kept across launches.
    const GameSettings& kept = Settings::Current();
    settings.caps.on = options.adsCapped;
    settings.caps.quietSeconds = kept.interstitialQuietSeconds;
    settings.caps.gapSeconds = kept.interstitialGapSeconds;
    settings.played = {kept.playSeconds, kept.lastInterstitialAt};
    settings.keepPlayRecord = [](const ww::publishing::PlayRecord& played) {
        Settings::Current().playSeconds = played.playSeconds;
        Settings::Current().lastInterstitialAt = played.lastInterstitialAt;
        Settings::Save();
    };
    // Nobody taps the cards of a headless or a timed run: they close themselves.
    settings.closeByItself = options.headless || options.seconds >= 0.0 || options.autoplay;
    settings.analyticsFile = session.DataDir() / "analytics.jsonl";
    ww::publishing::OfflinePublisher::Install(world, settings);
    AdsManager::StartUpOnLaunch(world);
}

// The run's figures: the speed on the terminal, the whole report in its file.
bool FinishReport(ww::World& world, const Options& options, double wallSeconds) {
    autoplay::RunReport& report = world.System<autoplay::RunReport>();
    report.SetWallSeconds(wallSeconds);
    const double gameSeconds = ww::Time::TimeSinceStart();
    std::cout << "Run: " << gameSeconds << " game seconds in " << wallSeconds << " s of wall-clock time ("
              << (wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0) << " simulated seconds per second)";
    if (options.autoplay) {
        std::cout << ", " << world.System<autoplay::Autoplayer>().StuckEpisodes().size() << " stuck episodes";
    }
    std::cout << "\n";
    if (options.report.empty()) {
        return true;
    }
    std::string error;
    if (!report.Write(options.report, error)) {
        std::cerr << "wrenchworks: " << error << "\n";
        return false;
    }
    return true;
}

// The watchman's finds, one a line, on the terminal: false when there were any.
bool TellBrokenPromises(ww::World& world) {
    const std::vector<autoplay::BrokenPromise>& broken = world.System<autoplay::Watchman>().Broken();
    if (broken.empty()) {
        std::cout << "Watch: no promise broken in " << ww::Time::TimeSinceStart() << " game seconds\n";
        return true;
    }
    std::cerr << "wrenchworks: " << broken.size() << " broken promise" << (broken.size() == 1 ? "" : "s")
              << ":\n";
    for (const autoplay::BrokenPromise& promise : broken) {
        std::cerr << "  at " << promise.time << " s (seed " << promise.seed << "): \"" << promise.promise
                  << "\": " << promise.detail;
        for (std::size_t i = 0; i < promise.objects.size(); ++i) {
            std::cerr << (i == 0 ? " [" : ", ") << promise.objects[i];
        }
        std::cerr << (promise.objects.empty() ? "" : "]") << "\n";
    }
    return false;
}

// A bad script is refused before anything starts.
bool LoadInputScript(const Options& options, ww::input::InputScript& script) {
    if (options.inputScript.empty()) {
        return true;
    }
    std::vector<std::string> problems;
    if (ww::input::InputScript::Load(options.inputScript, script, problems)) {
        return true;
    }
    std::cerr << "wrenchworks: the input script cannot be played:\n";
    for (const std::string& problem : problems) {
        std::cerr << "  " << problem << "\n";
    }
    return false;
}

// The content folder, the run's seed and the player's settings (the quality asked
// for on the command line is kept as the player's). Returns the seed.
std::uint64_t PrepareLaunch(const Options& options) {
    if (!options.contentDir.empty()) {
        ww::Resources::SetContentDir(options.contentDir);
    }
    const std::uint64_t seed = ChooseSeed(options);
    ww::Random::Seed(seed);
    ww::Log::Info("Seed: " + std::to_string(seed));
    ww::AppNotices::ResetQuit();
    Settings::Load();
    if (!options.quality.empty() && options.quality != Settings::Current().graphics) {
        Settings::Current().graphics = options.quality;
        Settings::Save();
    }
    return seed;
}

// The world's sound goes to the output, at the player's volumes as they change
// for as long as the handle returned is kept.
[[nodiscard]] ww::Subscription ConnectSound(ww::World& world, ww::audio::AudioOutput& sound) {
    ApplyVolumes(sound);
    ww::Subscription followVolumes =
        Settings::OnChanged().Subscribe([output = &sound] { ApplyVolumes(*output); });
    world.System<ww::audio::SoundSystem>().SetSink(&sound);
    return followVolumes;
}

// The saved game and the cars' looks, how scenes load, the publishing service, the
// pause menu and the game's sounds: everything the first scene finds in place.
void MakeWorld(ww::World& world, const Options& options, const Session& session) {
    SaveManager::LoadOnLaunch(world);
    CarCustomizer::LoadOnLaunch(world);
    // The window keeps drawing the loading screen while a scene loads; a headless
    // run takes each load in step with its frames, so that it repeats exactly.
    ww::SceneLoader::SetBackgroundWait(world, options.headless ? ww::SceneLoader::BackgroundWait::inStep
                                                               : ww::SceneLoader::BackgroundWait::polling);
    ww::SceneLoader::SetMinimumLoadSeconds(world, options.holdLoading);
    StartPublishing(world, options, session);
    PauseMenu::InstallOnLaunch(world);
    GameSounds::InstallOnLaunch(world);
}

bool LoadFirstScene(ww::World& world, const Options& options) {
    std::vector<std::string> problems;
    if (ww::SceneLoader::LoadScene(world, options.scene, problems)) {
        return true;
    }
    std::cerr << "wrenchworks: the scene \"" << options.scene << "\" cannot be loaded:\n";
    for (const std::string& problem : problems) {
        std::cerr << "  " << problem << "\n";
    }
    return false;
}

// Who plays and who watches: the input script, the run report, the watchman and
// the autoplayer (in the window a person may take its controls).
void StartPlayers(ww::World& world, const Options& options, std::uint64_t seed,
                  ww::input::InputScript script) {
    if (!options.inputScript.empty()) {
        world.System<ww::input::InputScriptPlayer>().Play(std::move(script));
    }
    if (options.autoplay || !options.report.empty()) {
        world.System<autoplay::RunReport>().SetSeed(seed);
    }
    if (options.watch) {
        autoplay::Watchman& watchman = world.System<autoplay::Watchman>();
        watchman.Start(seed);
        world.System<autoplay::RunReport>().SetBrokenPromises(&watchman.Broken());
    }
    if (options.autoplay) {
        autoplay::Autoplayer& bot = world.System<autoplay::Autoplayer>();
        bot.Start(seed, options.carelessAutoplay ? autoplay::Autoplayer::Style::careless
                                                 : autoplay::Autoplayer::Style::sensible);
        if (!options.headless) {
            bot.AllowTakeover();
        }
    }
}

// The frames, in the window or headless, until the run ends; then the quit.
int RunFrames(ww::World& world, const Options& options, FrameStats& stats, ww::audio::AudioOutput* sound) {
    int status = 0;
    if (options.headless) {
        status = RunHeadless(world, options, stats, sound);
    } else {
        WindowedOptions windowed;
        windowed.seconds = options.seconds;
        windowed.screenshotPath = options.screenshot;
        windowed.stats = options.stats;
        windowed.frameTime = options.frameTimeGiven ? options.frameTime : 0.0;
        windowed.frameDelay = options.frameDelay;
        windowed.width = Settings::Current().windowWidth;
        windowed.height = Settings::Current().windowHeight;
        status = RunWindowed(world, windowed);
    }
    ww::AppNotices::RaiseQuit();
    return status;
}

// A recording is closed: false when it could not be.
bool FinishSound(ww::audio::AudioOutput& sound) {
    std::string error;
    if (!sound.FinishRecording(error)) {
        std::cerr << "wrenchworks: " << error << "\n";
        return false;
    }
    return true;
}

// After the quit: what the run leaves behind and tells, and its exit status (the
// frames' own, else 1 for anything lost or not written, 3 for a broken promise).
int FinishRun(ww::World& world, const Options& options, const FrameStats& stats,
              ww::audio::AudioOutput* sound, std::chrono::steady_clock::time_point wallStart, int status) {
    // The quit's save was the last: if it failed, the progress of this run is lost
    // from the last save that worked, and that is no success.
    if (const std::string& failure = SaveManager::LastSaveFailure(); !failure.empty()) {
        std::cerr << "wrenchworks: " << failure << "\n";
        status = 1;
    }
    if (options.watch && !TellBrokenPromises(world)) {
        status = kBrokenPromiseStatus;
    }
    if (options.autoplay || !options.report.empty()) {
        const double wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (!FinishReport(world, options, wallSeconds)) {
            status = 1;
        }
    }
    if (sound && !FinishSound(*sound)) {
        status = 1;
    }
    if (!options.dumpScene.empty() && !WriteDump(world, options.dumpScene)) {
        status = 1;
    }
    if (options.stats && options.headless) {
        stats.Print(std::cout, "headless");
    }
    if (options.fingerprint) {
        std::cout << "Run " << TakeFingerprint(world).Describe() << std::endl;
    }
    return status;
}

}  // namespace

void SetHeadlessFrameHook(std::function<void(ww::World&)> hook) {
    HeadlessFrameHook() = std::move(hook);
}

int RunGame(const Options& options) {
    ww::input::InputScript script;
    if (!LoadInputScript(options, script)) {
        return 2;
    }
    // From here on a quit signal ends the run as a quit does; the runners look at it.
    ww::AppNotices::InstallSignalHandlers();
    // The session and the world are on the heap: in the browser the frame loop
    // goes on after this function's frame has been let go.
    const auto session = std::make_unique<Session>();
    std::string error;
    if (!session->Open(options, true, error)) {
        std::cerr << "wrenchworks: " << error << "\n";
        return 1;
    }
    const std::uint64_t seed = PrepareLaunch(options);
    // Made before the world and freed after it: the world's hums stop on it as they go.
    const std::unique_ptr<ww::audio::AudioOutput> sound = OpenSound(options);
    if (!options.recordSound.empty() && (!sound || !sound->Recording())) {
        std::cerr << "wrenchworks: cannot record the sound: there is no sound to record (see the log)\n";
        return 1;
    }
    const auto world = std::make_unique<ww::World>();
    const ww::Subscription followVolumes = sound ? ConnectSound(*world, *sound) : ww::Subscription();
    MakeWorld(*world, options, *session);
    if (!LoadFirstScene(*world, options)) {
        return 1;
    }
    StartPlayers(*world, options, seed, std::move(script));
    const auto wallStart = std::chrono::steady_clock::now();
    FrameStats stats;
    const int status = RunFrames(*world, options, stats, sound.get());
    return FinishRun(*world, options, stats, sound.get(), wallStart, status);
}

}  // namespace app
