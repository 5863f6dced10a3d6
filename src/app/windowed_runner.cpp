#include "app/windowed_runner.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "app/fixed_tick.h"
#include "app/frame_stats.h"
#include "app/quality_governor.h"
#include "menu/pause_menu.h"
#include "platform/app/app_notices.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/store/key_value_store.h"
#include "state/game_links.h"
#include "state/save_manager.h"
#include "state/settings.h"

#ifdef __EMSCRIPTEN__
#include "ads/ads_manager.h"
#include "platform/app/browser_page.h"
#include "platform/core/object.h"
#include "platform/nav/nav.h"
#include "platform/ui/ui_system.h"
#endif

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

// The level drawn: the one chosen in the settings, or under "auto" the
// governor's, which follows the frame rate. A screenshot run keeps "auto" at
// high, so that its picture does not depend on the machine's speed.
class GraphicsLevel {
public:
    explicit GraphicsLevel(bool autoMayStep) : _autoMayStep(autoMayStep) {}

    // After a change of the settings (and at the start).
    void Follow(ww::render::Renderer& renderer) {
        if (const auto fixed = ww::render::QualityFromName(Settings::Current().graphics)) {
            _auto = false;
            renderer.SetQuality(*fixed);
            return;
        }
        if (!_auto) {
            _governor = QualityGovernor(renderer.GetQuality());
            _auto = true;
        }
        renderer.SetQuality(_governor.Level());
    }

    void AddFrame(double seconds, ww::render::Renderer& renderer) {
        if (_auto && _autoMayStep && _governor.AddFrame(seconds)) {
            renderer.SetQuality(_governor.Level());
            ww::Log::Info(std::string("Graphics (auto): ") + ww::render::QualityName(_governor.Level()));
        }
    }

private:
    bool _autoMayStep;
    bool _auto = false;
    QualityGovernor _governor;
};

// The tick (of those due) each held event falls in, in order: an event whose
// moment is unknown (the pointer's moves) goes with the one before it.
std::vector<int> TicksOf(const std::vector<ww::render::HeldInput>& events, const FixedTick& clock, double now,
                         int due) {
    std::vector<int> ticks;
    int tick = 0;
    for (const ww::render::HeldInput& event : events) {
        if (event.time >= 0.0) {
            tick = std::max(tick, clock.TickOf(now - event.time, due));
        }
        ticks.push_back(tick);
    }
    return ticks;
}

// The ticks due for the real time that passed, each with the window's events
// that fell in it; drawing is then set between the last two ticks. Stops at the
// tick where the time is up (and draws that tick as it is). Events no tick took
// (none was due yet) wait in the input queue for the next one.
void RunTicks(ww::World& world, ww::render::Window& window, ww::render::Renderer& renderer, FixedTick& clock,
              double elapsed, double seconds) {
    const std::vector<ww::render::HeldInput> events = window.TakeHeldInput();
    const double now = window.EventClock();
    const int due = clock.Advance(elapsed);
    const std::vector<int> ticks = TicksOf(events, clock, now, due);
    ww::input::InputSystem& input = world.System<ww::input::InputSystem>();
    std::size_t next = 0;
    bool timeUp = false;
    for (int tick = 0; tick < due && !timeUp; ++tick) {
        for (; next < events.size() && ticks[next] <= tick; ++next) {
            input.Inject(events[next].event, events[next].at);
        }
        if (tick == due - 1) {
            renderer.KeepPoses(world);
        }
        world.RunFrame(static_cast<float>(FixedTick::kTick));
        timeUp = TimeIsUp(seconds);
    }
    for (; next < events.size(); ++next) {
        input.Inject(events[next].event, events[next].at);
    }
    renderer.SetBlend(timeUp ? 1.0f : clock.Blend());
}

#ifndef __EMSCRIPTEN__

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
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
namespace {

// In the browser the page calls each frame (requestAnimationFrame). What the loop
// needs lives on the heap for the page's life: this function's frame is let go
// when the loop starts, and quitting is closing the tab (the pause notice on
// hiding it has saved the game by then).
struct BrowserLoop {
    explicit BrowserLoop(ww::World& w) : world(w) {}
    ww::World& world;
    ww::render::Window window;
    ww::render::Renderer renderer;
    Clock::time_point previous;
    bool first = true;
    double frames = 0.0;
    FixedTick clock;
    GraphicsLevel graphics{true};
    ww::Subscription followSettings;
    ww::Ref<ww::NavAgent> pageWalker;  // sent by the page (see wrench_send_walker)

    // The page's entry points have nothing but this to reach the game by.
    static inline BrowserLoop* current = nullptr;
};

WW_PAGE_SCRIPT(void, TellThePageJs,
               (double frames, double gameTime, int hasPlayer, float x, float y, float z, int hasWalker,
                float wx, float wy, float wz, const char* scene, int money, int stage, int menuOpen),
               {
                   Module.wrenchFrames = frames;
                   Module.wrenchTime = gameTime;
                   Module.wrenchPlayer = hasPlayer ? [ x, y, z ] : null;
                   Module.wrenchWalker = hasWalker ? [ wx, wy, wz ] : null;
                   Module.wrenchScene = UTF8ToString(scene);
                   Module.wrenchMoney = money;
                   Module.wrenchTutorialStage = stage;
                   Module.wrenchMenuOpen = menuOpen != 0;
               });

// What the page (and its browser test) can read of the game after each frame.
void TellThePage(const BrowserLoop& loop) {
    const IPlayerLocator* player = GameLinks::Player();
    const ww::Vec3 at = player ? player->PlayerPosition() : ww::Vec3(0.0f);
    const SaveData& game = SaveManager::Data();
    const ww::NavAgent* walker = loop.pageWalker.Get();
    const ww::Vec3 walkerAt = walker ? walker->GetObject().Position() : ww::Vec3(0.0f);
    TellThePageJs(loop.frames, ww::Time::TimeSinceStart(), player != nullptr, at.x, at.y, at.z,
                  walker != nullptr, walkerAt.x, walkerAt.y, walkerAt.z, loop.world.ActiveSceneName().c_str(),
                  game.Money, game.TutorialStage, PauseMenu::Instance() && PauseMenu::Instance()->IsOpen());
}

void BrowserFrame(void* state) {
    BrowserLoop& loop = *static_cast<BrowserLoop*>(state);
    const auto frameStart = Clock::now();
    loop.window.PumpEvents(loop.world);
    const double elapsed = loop.first ? 1.0 / 60.0 : SecondsBetween(loop.previous, frameStart);
    if (!loop.first) {
        loop.graphics.AddFrame(elapsed, loop.renderer);
    }
    loop.first = false;
    loop.previous = frameStart;
    RunTicks(loop.world, loop.window, loop.renderer, loop.clock, elapsed, -1.0);
    loop.renderer.Render(loop.world);
    loop.window.SwapBuffers();
    loop.frames += 1.0;
    TellThePage(loop);
}

}  // namespace

// A walker on the navigation mesh of the scene shown, put at from and sent to to
// (for the page's test of walking round obstacles); the page reads where it is
// after each frame. False when from is off the mesh.
WW_PAGE_CALLABLE int wrench_send_walker(float fx, float fy, float fz, float tx, float ty, float tz) {
    BrowserLoop* loop = BrowserLoop::current;
    if (!loop) {
        return 0;
    }
    ww::NavAgent* agent = loop->pageWalker.Get();
    if (!agent) {
        ww::Object* walker = loop->world.CreateObject("PageWalker");
        agent = walker->AddComponent<ww::NavAgent>();
        loop->pageWalker.Reset(agent);
    }
    return agent->Warp(ww::Vec3(fx, fy, fz)) && agent->SetDestination(ww::Vec3(tx, ty, tz)) ? 1 : 0;
}

// The page calls this when its tab is hidden. The browser draws no frames for a
// hidden tab, so the window's events are taken at once: the pause, and with it
// the save, come before the player may close the tab.
WW_PAGE_CALLABLE void wrench_page_hidden() {
    if (BrowserLoop::current) {
        BrowserLoop::current->window.PumpEvents(BrowserLoop::current->world);
    }
}

// The store's text under key, or an empty text (for the page's test of a damaged
// save; good until the next call).
WW_PAGE_CALLABLE const char* wrench_store_read(const char* key) {
    static std::string text;
    const ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    text = store ? store->Read(key).value : std::string();
    return text.c_str();
}

// Puts text under key in the store (for the page's test of a damaged save).
WW_PAGE_CALLABLE int wrench_store_write(const char* key, const char* text) {
    ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    return store && store->Set(key, text) ? 1 : 0;
}

// A rewarded video's card, as a reward button asks for one (for the page's test
// of how the card fits a phone's screen); nothing is granted.
WW_PAGE_CALLABLE void wrench_show_rewarded_card() {
    AdsManager::ShowRewarded([] {}, AdRewardType::other);
}

// The touch areas of the buttons on the screen now, in page pixels from the top
// left, as JSON [[name, left, top, width, height], ...] (for the page's test of
// touch targets; good until the next call).
WW_PAGE_CALLABLE const char* wrench_hud_buttons() {
    static std::string text;
    text = "[";
    if (BrowserLoop::current) {
        const ww::ui::UiSystem& ui = BrowserLoop::current->world.System<ww::ui::UiSystem>();
        const float point = ui.PixelsPerPoint();
        for (const auto& [object, area] : ui.ButtonTouchAreas()) {
            if (!object->ActiveInHierarchy()) {
                continue;
            }
            text += (text.size() > 1 ? ",[\"" : "[\"") + object->Name() + "\"," +
                    std::to_string(area.min.x / point) + "," +
                    std::to_string((ui.ScreenSize().y - area.max.y) / point) + "," +
                    std::to_string(area.Size().x / point) + "," + std::to_string(area.Size().y / point) + "]";
        }
    }
    text += "]";
    return text.c_str();
}

// Whether the store holds a saved game (for the page's test of reloads).
WW_PAGE_CALLABLE int wrench_has_saved_game() {
    const ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    return store && store->Read("saveData").Found() ? 1 : 0;
}

int RunWindowed(ww::World& world, const WindowedOptions& options) {
    auto* loop = new BrowserLoop(world);
    BrowserLoop::current = loop;
    if (!loop->window.Open(options.width, options.height, "Wrenchworks", true)) {
        std::cerr << "wrenchworks: cannot open the game window: " << loop->window.Error() << "\n";
        return 1;
    }
    if (!loop->renderer.Init(loop->window)) {
        std::cerr << "wrenchworks: cannot start drawing: " << loop->renderer.Error() << "\n";
        return 1;
    }
    loop->window.HoldInput(true);
    loop->graphics.Follow(loop->renderer);
    loop->followSettings = Settings::OnChanged().Subscribe([loop] { loop->graphics.Follow(loop->renderer); });
    ww::page::RunMainLoop(BrowserFrame, loop);
    return 0;  // not reached: the page runs the loop from here on
}

#else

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
    const ww::Subscription followFullscreen =
        Settings::OnChanged().Subscribe([&window] { window.SetFullscreen(Settings::Current().fullscreen); });
    GraphicsLevel graphics(options.screenshotPath.empty());
    graphics.Follow(renderer);
    const ww::Subscription followGraphics =
        Settings::OnChanged().Subscribe([&graphics, &renderer] { graphics.Follow(renderer); });
    FrameStats stats;
    int status = 0;
    // A fixed frame time plays a scripted run the same on any machine: one tick of
    // that length per drawn frame, the events of the frame all in it.
    const bool fixedFrames = options.frameTime > 0.0;
    window.HoldInput(!fixedFrames);
    FixedTick clock;
    const auto start = Clock::now();
    auto previous = start;
    bool firstFrame = true;
    bool shot = false;
    while (true) {
        const auto frameStart = Clock::now();
        if (!window.PumpEvents(world) || QuitAsked()) {
            break;
        }
        FollowTheWindow(window);
        if (!firstFrame) {
            graphics.AddFrame(SecondsBetween(previous, frameStart), renderer);
        }
        if (fixedFrames) {
            world.RunFrame(static_cast<float>(options.frameTime));
        } else {
            // The first frame runs one tick; afterwards the real time that passed.
            RunTicks(world, window, renderer, clock,
                     firstFrame ? FixedTick::kTick : SecondsBetween(previous, frameStart), options.seconds);
        }
        previous = frameStart;
        firstFrame = false;
        renderer.Render(world);
        const bool timeUp = TimeIsUp(options.seconds);
        if (timeUp && !options.screenshotPath.empty()) {
            shot = true;
            if (!renderer.SaveScreenshot(options.screenshotPath)) {
                std::cerr << "wrenchworks: " << renderer.Error() << "\n";
                status = 1;
            }
        }
        window.SwapBuffers();
        if (options.frameDelay > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(options.frameDelay));
        }
        stats.AddFrame(SecondsBetween(frameStart, Clock::now()), renderer.LastFrame().drawCalls);
        if (timeUp) {
            break;
        }
    }
    // A run that quits before its time (a script's quit, the menu's Quit, the
    // window closed) still leaves its picture: the last frame it drew.
    if (!shot && !options.screenshotPath.empty() && !renderer.SaveScreenshot(options.screenshotPath)) {
        std::cerr << "wrenchworks: " << renderer.Error() << "\n";
        status = 1;
    }
    ww::AppNotices::RaiseQuit();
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

#endif

}  // namespace app
