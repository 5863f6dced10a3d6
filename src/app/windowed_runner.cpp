#include "app/windowed_runner.h"

#include <chrono>
#include <iostream>

#include "app/frame_stats.h"
#include "platform/app/app_notices.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "state/settings.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Game time is a sum of float frame lengths; allow for their rounding.
bool TimeIsUp(double seconds) {
    return seconds >= 0.0 && ww::Time::TimeSinceStart() >= seconds - (1e-9 + seconds * 1e-6);
}

bool QuitAsked() {
    return ww::AppNotices::QuitRaised() || ww::AppNotices::QuitSignalled();
}

// F11 switches full screen in the window itself: the settings (and the menu) follow.
void FollowTheWindow(const ww::render::Window& window) {
    if (window.Fullscreen() != Settings::Current().fullscreen) {
        Settings::Current().fullscreen = window.Fullscreen();
        Settings::RaiseChanged();
    }
}

// The window's size is remembered for the next launch (not the full-screen one).
void RememberTheWindow(const ww::render::Window& window) {
    if (!window.Fullscreen()) {
        window.GetWindowSize(Settings::Current().windowWidth, Settings::Current().windowHeight);
    }
}

}  // namespace

int RunWindowed(ww::World& world, const WindowedOptions& options) {
    ww::render::Window window;
    if (!window.Open(options.width, options.height, "Wrenchworks", true)) {
        std::cerr << "wrenchworks: cannot open the game window: " << window.Error() << "\n";
        return 1;
    }
    ww::render::Renderer renderer;
    if (!renderer.Init(window)) {
        std::cerr << "wrenchworks: cannot start drawing: " << renderer.Error() << "\n";
        return 1;
    }
    const GameSettings settingsAtStart = Settings::Current();
    window.SetFullscreen(settingsAtStart.fullscreen);
    Settings::OnChanged().Subscribe(&window, [&window] { window.SetFullscreen(Settings::Current().fullscreen); });
    FrameStats stats;
    int status = 0;
    const auto start = Clock::now();
    auto previous = start;
    bool firstFrame = true;
    while (true) {
        const auto frameStart = Clock::now();
        if (!window.PumpEvents(world) || QuitAsked()) {
            break;
        }
        FollowTheWindow(window);
        // The first frame runs as one 60th; afterwards the real time that passed
        // (the world caps a stalled frame).
        // A fixed frame time plays a scripted run the same on any machine.
        const double elapsed = options.frameTime > 0.0 ? options.frameTime
                               : firstFrame             ? 1.0 / 60.0
                                                        : SecondsBetween(previous, frameStart);
        previous = frameStart;
        firstFrame = false;
        world.RunFrame(static_cast<float>(elapsed));
        renderer.Render(world);
        const bool timeUp = TimeIsUp(options.seconds);
        if (timeUp && !options.screenshotPath.empty() && !renderer.SaveScreenshot(options.screenshotPath)) {
            std::cerr << "wrenchworks: " << renderer.Error() << "\n";
            status = 1;
        }
        window.SwapBuffers();
        stats.AddFrame(SecondsBetween(frameStart, Clock::now()), renderer.LastFrame().drawCalls);
        if (timeUp) {
            break;
        }
    }
    ww::AppNotices::RaiseQuit();
    Settings::OnChanged().UnsubscribeAll(&window);
    RememberTheWindow(window);
    if (!(Settings::Current() == settingsAtStart)) {
        Settings::Save();
    }
    stats.SetWallSeconds(SecondsBetween(start, Clock::now()));
    stats.SetGameSeconds(ww::Time::TimeSinceStart());
    if (options.stats) {
        stats.Print(std::cout, "windowed");
    }
    return status;
}

}  // namespace app
