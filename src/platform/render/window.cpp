/*
 * Runs one SDL window with its OpenGL context and turns SDL's event queue into game input and
 * application notices. Open must succeed first: it starts SDL, makes the context current and
 * records the sizes. Then PumpEvents drains the queue once per call, HandleEvent sorts each event,
 * and Deliver passes input to the world or the held list and also to the listener. Focus and
 * minimise state meet in SetFocused, which alone raises pause notices. UpdateSize keeps the
 * drawable size and pointer scale that the mouse and touch conversions depend on, so it follows
 * every size change handled here.
 */
#include "platform/render/window.h"

#include <SDL.h>
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
// Gates both the switching on of raw window system events in Open and the reading of them in
// NoteNativeTime. Without it the event times stay unknown (-1).
#define WW_X11_EVENT_TIMES 1
#endif

#include "platform/app/app_notices.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"

namespace ww::render {
namespace {

SDL_Window* AsWindow(void* window) {
    return static_cast<SDL_Window*>(window);
}

std::string KeyName(SDL_Keycode key) {
    const char* name = SDL_GetKeyName(key);
    // Building a std::string from a null pointer is undefined, hence the empty name instead.
    return name ? name : "";
}

int ButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_MIDDLE:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        // Left and any side buttons both come out as 0.
        default:
            return 0;
    }
}

// The game's form of a window event.
input::InputEvent ToGameInput(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::pointerDown:
            return input::PointerDown{e.pointer, e.position, e.button};
        case InputEvent::Kind::pointerUp:
            return input::PointerUp{e.pointer, e.position, e.button};
        case InputEvent::Kind::pointerMove:
            return input::PointerMove{e.pointer, e.position};
        case InputEvent::Kind::wheel:
            return input::MouseWheel{e.position, e.wheel};
        case InputEvent::Kind::keyDown:
            return input::KeyDown{input::KeyFromName(e.key), e.repeat};
        case InputEvent::Kind::keyUp:
            return input::KeyUp{input::KeyFromName(e.key)};
    }
    // Reached only when kind holds none of the named values; it gives that path a harmless move to
    // return.
    return input::PointerMove{e.pointer, e.position};
}

}  // namespace

Window::Window() = default;

Window::~Window() {
    Close();
}

bool Window::CreateWithSamples(int width, int height, const std::string& title, bool hidden, int samples) {
    // GL attributes are global to SDL and outlive a window, so leftovers from an earlier Open are
    // cleared first. They must all be set before SDL_CreateWindow, which picks the pixel format
    // from them.
    SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
    // WebGL2. The page's canvas is never multisampled: the renderer resolves its
    // own multisampled frame and copies it there, which a multisampled canvas refuses.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    samples = 0;
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
    // Drawn at the screen's own pixels rather than the page's (web/library.js
    // caps how many).
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        _error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        // The message is copied before the window is destroyed, since a later SDL call may
        // overwrite it.
        _error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return false;
    }
    // The members are filled only once both window and context exist, so a failed attempt leaves
    // them null and Close has just SDL itself to shut down.
    _window = window;
    _context = context;
    _samples = samples;
    return true;
}

bool Window::Open(int width, int height, const std::string& title, bool vsync, bool hidden) {
    // Opening again replaces the current window; Close does nothing when there is none.
    Close();
    _error.clear();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        _error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    // Set as soon as SDL runs, so that Close undoes the start on each failure path below.
    _sdlStarted = true;
    // The renderer smooths edges in its own multisampled target and copies the
    // resolved picture here: samples in the window's buffer would only cost a
    // second resolve on every swap (a large share of a frame on a software renderer).
    if (!CreateWithSamples(width, height, title, hidden, 0)) {
        // Close leaves _error alone, so the reason stored by the failed step survives for Error().
        Close();
        return false;
    }
    if (SDL_GL_MakeCurrent(AsWindow(_window), static_cast<SDL_GLContext>(_context)) != 0) {
        _error = std::string("cannot use the OpenGL context: ") + SDL_GetError();
        Close();
        return false;
    }
    // Adaptive vsync where available, else plain vsync; without either we still run.
    if (vsync && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) {
        Log::Info(std::string("Vertical sync is not available: ") + SDL_GetError());
    }
    if (!vsync) {
        // Asked for explicitly, because a driver may have syncing on by default.
        SDL_GL_SetSwapInterval(0);
    }
    _focused = true;
    _minimised = false;
    // Assigned directly rather than through SetFocused, so opening raises no pause notice.
    _paused = false;
    _closeRequested = false;
    // Size events arrive only when pumping, so the size is read here for whoever draws or asks
    // before the first PumpEvents.
    UpdateSize();
#ifdef WW_X11_EVENT_TIMES
    // SDL leaves these raw events off by default; without this NoteNativeTime would never be
    // called.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
    return true;
}

void Window::Close() {
    // The context goes before its window, and the video system last. Each handle is cleared after
    // release, which makes a second Close, or the destructor after Close, do nothing.
    if (_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
        _context = nullptr;
    }
    if (_window) {
        SDL_DestroyWindow(AsWindow(_window));
        _window = nullptr;
    }
    if (_sdlStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        _sdlStarted = false;
    }
}

void Window::UpdateSize() {
    if (!_window) {
        return;
    }
    SDL_GL_GetDrawableSize(AsWindow(_window), &_width, &_height);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(AsWindow(_window), &windowWidth, &windowHeight);
    // Mouse positions come in window units while drawing is in pixels: a window 400 units wide
    // with an 800 pixel drawable gives 2. A zero width falls back to 1 instead of dividing by
    // zero.
    _pointerScale = windowWidth > 0 ? static_cast<float>(_width) / static_cast<float>(windowWidth) : 1.0f;
    Screen::SetSize(_width, _height);
}

void Window::SetFocused(bool focused) {
    _focused = focused;
    // Either cause is enough to pause, and a notice goes out only when the combined state changes.
    // If focus is lost and then the window is minimised, only the first raises pause(true); once
    // restored it stays paused until focus returns too.
    const bool paused = !_focused || _minimised;
    if (paused != _paused) {
        _paused = paused;
        AppNotices::RaiseWindowPause(paused);
    }
}

void Window::GetWindowSize(int& width, int& height) const {
    // With no window the caller's variables are left as they were.
    if (_window) {
        SDL_GetWindowSize(AsWindow(_window), &width, &height);
    }
}

void Window::SetFullscreen(bool fullscreen) {
    if (!_window || fullscreen == _fullscreen) {
        return;
    }
    // The desktop kind of fullscreen keeps the screen's current resolution. _fullscreen follows
    // only on success, so a refused switch can be tried again.
    if (SDL_SetWindowFullscreen(AsWindow(_window), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(std::string("Cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    _fullscreen = fullscreen;
    UpdateSize();
}

void Window::Deliver(const InputEvent& event) {
    if (_holdInput) {
        // The conversion to the event clock is done now, at reading time, because OnEventClock
        // measures the delay against the present moment.
        _held.push_back({ToGameInput(event), event.time, OnEventClock(event.time)});
    } else if (_world) {
        // _world is set only during PumpEvents; outside it an event that is not held reaches just
        // the listener.
        _world->System<input::InputSystem>().Inject(ToGameInput(event), event.time);
    }
    if (_listener) {
        _listener(event);
    }
}

// Under X the server stamps each key and button event when it happens; SDL hands
// the raw event over just before its own form of it.
void Window::NoteNativeTime(const void* sdlEvent) {
#ifdef WW_X11_EVENT_TIMES
    const SDL_SysWMmsg* message = static_cast<const SDL_Event*>(sdlEvent)->syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XEvent& native = message->msg.x11.event;
    switch (native.type) {
        case KeyPress:
        case KeyRelease:
            _nativeTime = static_cast<long long>(native.xkey.time);
            break;
        case ButtonPress:
        case ButtonRelease:
            _nativeTime = static_cast<long long>(native.xbutton.time);
            break;
        // Other raw events leave the noted time untouched.
        default:
            break;
    }
#else
    (void)sdlEvent;
#endif
}

// The server's time when the raw event came just before, else unknown: SDL's own
// stamp is when the event was read, the same for everything read in one frame.
double Window::EventTime() {
    const long long native = _nativeTime;
    // Taking the stamp clears it, so one raw stamp never dates two events. A stamp of 12345 ms
    // becomes 12.345 s.
    _nativeTime = -1;
    return native >= 0 ? static_cast<double>(native) / 1000.0 : -1.0;
}

void Window::HandleEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    const auto flipY = [this](float y) { return static_cast<float>(_height) - y; };
    // Starts as pointer 0 with time -1; the motion, wheel and finger cases never set a time, so
    // theirs stays unknown.
    InputEvent input;
    switch (e.type) {
        case SDL_SYSWMEVENT:
            NoteNativeTime(sdlEvent);
            return;
        case SDL_QUIT:
            // This only makes PumpEvents return false; the window itself stays until Close.
            _closeRequested = true;
            AppNotices::RaiseQuit();
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    _closeRequested = true;
                    AppNotices::RaiseQuit();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetFocused(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetFocused(true);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    _minimised = true;
                    // Passing the unchanged focus back in makes SetFocused work out the pause
                    // state again with the new _minimised.
                    SetFocused(_focused);
                    break;
#ifdef __EMSCRIPTEN__
                // The browser's tab hidden and shown again: as minimised and restored.
                case SDL_WINDOWEVENT_HIDDEN:
                    _minimised = true;
                    SetFocused(_focused);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    _minimised = false;
                    SetFocused(_focused);
                    break;
#endif
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    _minimised = false;
                    SetFocused(_focused);
                    UpdateSize();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateSize();
                    break;
                default:
                    break;
            }
            return;
        case SDL_KEYDOWN:
            // Only the first press toggles, otherwise holding the key would flip the mode
            // repeatedly. That press is not delivered as input.
            if (e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) {
                SetFullscreen(!_fullscreen);
                return;
            }
            [[fallthrough]];
        case SDL_KEYUP:
            input.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::keyDown : InputEvent::Kind::keyUp;
            input.key = KeyName(e.key.keysym.sym);
            input.repeat = e.key.repeat != 0;
            input.time = EventTime();
            Deliver(input);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) {
                return;  // the finger events below carry touches
            }
            input.kind =
                e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::pointerDown : InputEvent::Kind::pointerUp;
            // Scale first, then flip, since _height is in pixels: with scale 2 and height 1200, a
            // mouse y of 100 becomes 200 and then 1000 from the bottom.
            input.position = Vec2(static_cast<float>(e.button.x) * _pointerScale,
                                  flipY(static_cast<float>(e.button.y) * _pointerScale));
            input.button = ButtonIndex(e.button.button);
            input.time = EventTime();
            Deliver(input);
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            input.kind = InputEvent::Kind::pointerMove;
            input.position = Vec2(static_cast<float>(e.motion.x) * _pointerScale,
                                  flipY(static_cast<float>(e.motion.y) * _pointerScale));
            Deliver(input);
            return;
        case SDL_MOUSEWHEEL:
            input.kind = InputEvent::Kind::wheel;
            {
                int x = 0;
                int y = 0;
                // The pointer's position is asked for separately and converted like any mouse
                // position.
                SDL_GetMouseState(&x, &y);
                input.position =
                    Vec2(static_cast<float>(x) * _pointerScale, flipY(static_cast<float>(y) * _pointerScale));
            }
            input.wheel = static_cast<float>(e.wheel.y);
            Deliver(input);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            input.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::pointerDown
                         : e.type == SDL_FINGERUP ? InputEvent::Kind::pointerUp
                                                  : InputEvent::Kind::pointerMove;
            // Finger positions come normalised to the window.
            input.position = Vec2(e.tfinger.x * static_cast<float>(_width),
                                  flipY(e.tfinger.y * static_cast<float>(_height)));
            // The low byte plus one gives 1 to 256, so a finger never takes the mouse's 0; id 5
            // becomes pointer 6.
            input.pointer = 1 + static_cast<int>(e.tfinger.fingerId & 0xff);
            Deliver(input);
            return;
        default:
            return;
    }
}

bool Window::PumpEvents(World& world) {
    if (!_window) {
        return false;
    }
    _world = &world;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleEvent(&event);
    }
    // The world is borrowed for this call only, so no pointer to it is kept between pumps.
    _world = nullptr;
    return !_closeRequested;
}

// The window system's clock is not the event clock; an event is read after it
// happened, so the smallest difference seen (the event read soonest) is the
// closest estimate of the offset between the two.
double Window::OnEventClock(double windowSystemTime) {
    if (windowSystemTime < 0.0) {
        return -1.0;
    }
    const double readDelay = EventClock() - windowSystemTime;
    // For example, a stamp of 100.000 read at 5.020 gives -94.980. A stamp of 100.100 read at
    // 5.105 gives -94.995, which is smaller and replaces it. A stamp of 100.200 read late at 5.230
    // gives -94.970, so the offset stays and the event is placed at 5.205.
    if (!_offsetKnown || readDelay < _clockOffset) {
        _clockOffset = readDelay;
        _offsetKnown = true;
    }
    return windowSystemTime + _clockOffset;
}

std::vector<HeldInput> Window::TakeHeldInput() {
    std::vector<HeldInput> taken;
    // Swapping with an empty list hands over the events in order and leaves _held empty, so none
    // is returned twice.
    taken.swap(_held);
    return taken;
}

double Window::EventClock() const {
    return SDL_GetTicks() / 1000.0;
}

void Window::SwapBuffers() {
    if (_window) {
        SDL_GL_SwapWindow(AsWindow(_window));
    }
}

}  // namespace ww::render
