#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, resizable, multisampled,
// with vsync. It turns the window's life into the application's notices: losing
// focus or being minimised raises pause(true), getting it back pause(false), and
// closing raises quit. F11 toggles fullscreen. No SDL type appears here.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input_system.h"

namespace ww {
class World;
}

namespace ww::render {

// A pointer, touch, key or wheel event as the game's input sees it. Pointer
// positions are window pixels with the origin at the bottom-left.
struct InputEvent {
    enum class Kind { pointerDown, pointerUp, pointerMove, wheel, keyDown, keyUp };
    Kind kind = Kind::pointerMove;
    Vec2 position{0.0f};
    int pointer = 0;     // 0 the mouse, 1 and up a finger
    int button = 0;      // 0 left, 1 middle, 2 right
    float wheel = 0.0f;  // notches, positive away from the player
    std::string key;     // key name for key events ("Space", "A", "Escape", "Left")
    bool repeat = false;
    // When it happened, seconds on the window system's clock (negative: unknown).
    // The game measures short taps with it: a frame may hold both ends of one.
    double time = -1.0;
};

// An input event held back for the tick it falls in, with when it happened.
struct HeldInput {
    input::InputEvent event;
    double at = -1.0;    // seconds on the window system's clock, as the input system takes it
    double time = -1.0;  // the same on the window's event clock (EventClock); negative: unknown
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window and its GL context. On failure returns false and Error()
    // says why. A hidden window is for drawing offscreen (tests, screenshots).
    bool Open(int width, int height, const std::string& title, bool vsync, bool hidden = false);
    void Close();
    bool IsOpen() const { return _window != nullptr; }
    // Drawing pixels per window point (a page pixel in the browser): 2 on a phone's
    // screen drawn at two pixels per page pixel.
    float PixelsPerPoint() const { return _pointerScale; }
    const std::string& Error() const { return _error; }

    // Delivers the pending window events: pointer, touch, wheel and key events go to
    // the world's input system (queued for its next frame) and to the listener.
    // Returns false once the window was closed.
    bool PumpEvents(World& world);
    bool CloseRequested() const { return _closeRequested; }
    // While held, PumpEvents keeps the game's input events (with their times)
    // for the runner to hand to the tick each falls in, instead of queueing them
    // all for the next frame. The listener still hears them at once.
    void HoldInput(bool hold) { _holdInput = hold; }
    std::vector<HeldInput> TakeHeldInput();
    // Now, on the clock the held events' times are read from.
    double EventClock() const;
    void SwapBuffers();

    // Drawable size in pixels.
    int Width() const { return _width; }
    int Height() const { return _height; }
    // The window's size in screen coordinates (what it is opened with).
    void GetWindowSize(int& width, int& height) const;
    bool Fullscreen() const { return _fullscreen; }
    void SetFullscreen(bool fullscreen);
    // Samples per pixel the context was made with (0 when it has none).
    int ContextSamples() const { return _samples; }

    // Receives every pointer, touch, key and wheel event, in order.
    void SetInputListener(std::function<void(const InputEvent&)> listener) {
        _listener = std::move(listener);
    }

    // For the renderer's HUD backend only.
    void* NativeWindow() const { return _window; }
    void* NativeContext() const { return _context; }

private:
    bool CreateWithSamples(int width, int height, const std::string& title, bool hidden, int samples);
    void HandleEvent(const void* sdlEvent);
    void UpdateSize();
    void SetFocused(bool focused);
    void Deliver(const InputEvent& event);
    void NoteNativeTime(const void* sdlEvent);
    double EventTime();
    double OnEventClock(double windowSystemTime);

    void* _window = nullptr;   // SDL_Window
    void* _context = nullptr;  // SDL_GLContext
    std::string _error;
    int _width = 0;
    int _height = 0;
    float _pointerScale = 1.0f;  // drawing pixels per window unit (the mouse's)
    int _samples = 0;
    bool _fullscreen = false;
    bool _focused = true;
    bool _minimised = false;
    bool _paused = false;
    bool _closeRequested = false;
    bool _sdlStarted = false;
    std::function<void(const InputEvent&)> _listener;
    bool _holdInput = false;
    std::vector<HeldInput> _held;
    double _clockOffset = 0.0;  // event clock minus the window system's (see OnEventClock)
    bool _offsetKnown = false;
    World* _world = nullptr;  // while pumping
    // The X server's time of the event SDL is about to hand over, milliseconds
    // (SDL's own stamps are taken when events are read: a frame's all alike).
    long long _nativeTime = -1;
};

}  // namespace ww::render
