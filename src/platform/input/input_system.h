#pragma once
// The player's input as the game sees it: pointers (mouse and fingers), keys and
// the mouse wheel. The window turns its own events into these structs and hands
// them over with Inject; tests and bots inject the same events. They are queued
// and delivered in the input step at the start of the next frame.
//
// The steering keys (W A S D and the arrows) drive the on-screen joystick like a
// finger: pressed with no finger on it, a virtual finger goes down at the
// joystick's centre and begins a drag, drags each frame a fixed radius towards
// the held direction, and ends the drag when the last steering key is released.
// Every rule that holds for a finger's drag therefore holds for the keys.
//
// An event may carry the moment it happened, in seconds on its source's clock
// (the window's event times, a script's step times). A steering key pressed and
// released within one frame (a short tap at a low frame rate) is not lost: it
// stays down for the physics steps its tap lasted, at least one, and is released
// in the step where that time has run out. A tap of unknown length lasts
// kTapWithoutTime. Other keys, and the HUD's clicks, take a press and a release
// in one frame as they come: the click clicks.

#include <array>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace ww::input {

enum class Key {
    unknown,
    w,
    a,
    s,
    d,
    up,
    down,
    left,
    right,
    escape,
    space,
    enter,
    backspace,
    tab,
    f1,
    f2,
    f3,
    f4,
    f5,
    f11,
    f12,
    count,
};

const char* KeyName(Key key);
// From the window's key names ("W", "Left", "Escape", "F11", "Return", ...), any case.
Key KeyFromName(std::string_view name);

// Positions are pixels with the origin at the bottom-left of the screen.
struct PointerDown {
    int pointerId = 0;  // 0 the mouse, 1 and up fingers
    Vec2 position{0.0f};
    int button = 0;  // mouse: 0 left, 1 middle, 2 right; only the left one presses the HUD
};
struct PointerMove {
    int pointerId = 0;
    Vec2 position{0.0f};
};
struct PointerUp {
    int pointerId = 0;
    Vec2 position{0.0f};
    int button = 0;
};
struct KeyDown {
    Key key = Key::unknown;
    bool repeat = false;  // held keys repeat; repeats change nothing
};
struct KeyUp {
    Key key = Key::unknown;
};
struct MouseWheel {
    Vec2 position{0.0f};
    float notches = 0.0f;        // positive away from the player
    bool atLastPointer = false;  // use the last pointer position seen (the window's wheel has none)
};

using InputEvent = std::variant<PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, MouseWheel>;

// The moment of an event whose source keeps no time.
inline constexpr double kUnknownTime = -1.0;

class InputSystem : public WorldSystem {
public:
    static constexpr float kDefaultSteeringRadius = 100.0f;
    // How long a steering key's tap within one frame lasts when its moments are unknown.
    static constexpr float kTapWithoutTime = 0.1f;

    explicit InputSystem(World& world);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Queues an event for the next frame's input step; `at` is when it happened,
    // in seconds on the source's own clock (only differences are used).
    void Inject(const InputEvent& event, double at = kUnknownTime);
    // Delivers the queue now and steps the steering keys (the frame's input step does this).
    void Deliver();
    std::size_t PendingCount() const { return _queue.size(); }

    bool KeyHeld(Key key) const { return _held[Index(key)]; }
    // Went down during this frame's input step.
    bool KeyPressed(Key key) const { return _pressed[Index(key)]; }
    // Unit screen direction of the held steering keys (+y up), zero when none or opposed.
    Vec2 SteeringDirection() const;
    bool Steering() const { return _steering; }
    // How far from the joystick's centre the keys put their virtual finger, pixels.
    void SetSteeringRadius(float pixels) { _steeringRadius = pixels; }
    float SteeringRadius() const { return _steeringRadius; }
    // The last position seen of a pointer (the mouse hovers without pressing).
    Vec2 LastPointerPosition() const { return _lastPointer; }

    // Raised as each event is handed in, before it is queued (a bot hears the window's
    // events here and can let go of the joystick before a person's finger lands).
    Event<const InputEvent&> OnInjected;
    // Raised in the input step, after the HUD has had the key (not for repeats).
    Event<Key> OnKeyDown;
    Event<Key> OnKeyUp;

    void BeginFrame() override;
    // Releases the taps whose time has run out in this step.
    void PhysicsStep(float step) override;

private:
    struct Queued {
        InputEvent event;
        double at = kUnknownTime;
    };
    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::count);
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    void Handle(const PointerDown& e);
    void Handle(const PointerMove& e);
    void Handle(const PointerUp& e);
    void Handle(const KeyDown& e, double at);
    void Handle(const KeyUp& e, double at);
    void Handle(const MouseWheel& e);
    void Release(Key key);
    bool EndTaps(float elapsed);
    bool AnySteeringKeyHeld() const;
    bool SteeringKeyPressed() const;
    void StepSteering();
    void StartSteering();
    void FollowSteeringKeys();

    World& _world;
    std::vector<Queued> _queue;
    std::array<bool, kKeyCount> _held{};
    std::array<bool, kKeyCount> _pressed{};
    std::array<double, kKeyCount> _downAt{};
    // Game seconds a tap released in the frame it was pressed still holds its key down.
    std::array<float, kKeyCount> _tapLeft{};
    bool _steering = false;
    Vec2 _steeringCentre{0.0f};
    Vec2 _steeringPoint{0.0f};
    float _steeringRadius = kDefaultSteeringRadius;
    Vec2 _lastPointer{0.0f};
    Subscription _delivery;  // the world's input step
};

}  // namespace ww::input
