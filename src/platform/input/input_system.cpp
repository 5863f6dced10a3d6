#include "platform/input/input_system.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/core/time.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace ww::input {

namespace {

struct KeyEntry {
    Key key;
    const char* name;
};

// Names as the window reports them (any case); a few spellings each.
constexpr KeyEntry kKeyNames[] = {
    {Key::w, "W"},
    {Key::a, "A"},
    {Key::s, "S"},
    {Key::d, "D"},
    {Key::up, "Up"},
    {Key::down, "Down"},
    {Key::left, "Left"},
    {Key::right, "Right"},
    {Key::escape, "Escape"},
    {Key::space, "Space"},
    {Key::enter, "Return"},
    {Key::enter, "Enter"},
    {Key::backspace, "Backspace"},
    {Key::tab, "Tab"},
    {Key::f1, "F1"},
    {Key::f2, "F2"},
    {Key::f3, "F3"},
    {Key::f4, "F4"},
    {Key::f5, "F5"},
    {Key::f11, "F11"},
    {Key::f12, "F12"},
};

// The sizes are compared first, so std::equal cannot read past the end of b. The casts matter
// because tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct Steer {
    Key key;
    Vec2 direction;
};

// Direction, held and pressed checks all read this table, so a new steering key needs only a row
// here.
constexpr Steer kSteeringKeys[] = {
    {Key::w, {0.0f, 1.0f}},  {Key::up, {0.0f, 1.0f}},    {Key::s, {0.0f, -1.0f}}, {Key::down, {0.0f, -1.0f}},
    {Key::a, {-1.0f, 0.0f}}, {Key::left, {-1.0f, 0.0f}}, {Key::d, {1.0f, 0.0f}},  {Key::right, {1.0f, 0.0f}},
};

bool IsSteeringKey(Key key) {
    return std::any_of(std::begin(kSteeringKeys), std::end(kSteeringKeys),
                       [key](const Steer& steer) { return steer.key == key; });
}

// How long a press held its key, from the moments of its press and release; a
// tap always lasts at least one physics step.
float TapSeconds(double downAt, double upAt) {
    if (downAt < 0.0 || upAt < 0.0 || upAt < downAt) {
        return InputSystem::kTapWithoutTime;
    }
    return std::max(static_cast<float>(upAt - downAt), Time::kFixedStep);
}

}  // namespace

const char* KeyName(Key key) {
    // The first row wins where a key has two names: Key::enter gives "Return", though KeyFromName
    // also accepts "Enter".
    for (const KeyEntry& entry : kKeyNames) {
        if (entry.key == key) {
            return entry.name;
        }
    }
    return "Unknown";
}

Key KeyFromName(std::string_view name) {
    for (const KeyEntry& entry : kKeyNames) {
        if (SameLetters(entry.name, name)) {
            return entry.key;
        }
    }
    return Key::unknown;
}

InputSystem::InputSystem(World& world) : _world(world) {
    _delivery = _world.OnInput.Subscribe([this] { Deliver(); });
}

InputSystem::~InputSystem() = default;

void InputSystem::Inject(const InputEvent& event, double at) {
    OnInjected.Raise(event);
    _queue.push_back({event, at});
}

void InputSystem::BeginFrame() {
    _pressed.fill(false);
}

void InputSystem::Deliver() {
    // A tap cannot run out while the game stands still (no physics steps): one
    // left from before the pause ends now rather than when the game goes on.
    if (_world.GetTime().deltaTime <= 0.0f && EndTaps(std::numeric_limits<float>::max())) {
        FollowSteeringKeys();
    }
    // Handlers may inject more (a bot reacting to a click): those wait a frame.
    std::vector<Queued> events;
    events.swap(_queue);
    for (const Queued& queued : events) {
        std::visit(
            [this, at = queued.at](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, KeyDown> || std::is_same_v<E, KeyUp>) {
                    Handle(e, at);
                } else {
                    Handle(e);
                }
            },
            queued.event);
    }
    StepSteering();
}

void InputSystem::PhysicsStep(float step) {
    if (EndTaps(step)) {
        FollowSteeringKeys();
    }
}

// Counts the taps down by elapsed game seconds and releases those that ran out;
// true when one was released.
bool InputSystem::EndTaps(float elapsed) {
    bool released = false;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (_tapLeft[i] <= 0.0f) {
            continue;
        }
        _tapLeft[i] -= elapsed;
        // The steps' float sums may fall a hair short of the tap.
        if (_tapLeft[i] <= 1e-5f) {
            _tapLeft[i] = 0.0f;
            Release(static_cast<Key>(i));
            released = true;
        }
    }
    return released;
}

void InputSystem::Handle(const PointerDown& e) {
    _lastPointer = e.position;
    if (e.button == 0) {
        _world.System<ui::UiSystem>().PointerDown(e.pointerId, e.position);
    }
}

void InputSystem::Handle(const PointerMove& e) {
    _lastPointer = e.position;
    _world.System<ui::UiSystem>().PointerMove(e.pointerId, e.position);
}

void InputSystem::Handle(const PointerUp& e) {
    _lastPointer = e.position;
    if (e.button == 0) {
        _world.System<ui::UiSystem>().PointerUp(e.pointerId, e.position);
    }
}

void InputSystem::Handle(const KeyDown& e, double at) {
    if (e.key == Key::unknown || e.key == Key::count || e.repeat) {
        return;
    }
    const std::size_t i = Index(e.key);
    // Pressed again while an earlier tap still holds it: held from this press on.
    if (_held[i] && _tapLeft[i] <= 0.0f) {
        return;
    }
    _tapLeft[i] = 0.0f;
    _held[i] = true;
    _pressed[i] = true;
    _downAt[i] = at;
    OnKeyDown.Raise(e.key);
}

void InputSystem::Handle(const KeyUp& e, double at) {
    if (e.key == Key::unknown || e.key == Key::count) {
        return;
    }
    const std::size_t i = Index(e.key);
    if (!_held[i] || _tapLeft[i] > 0.0f) {
        return;
    }
    if (_pressed[i] && IsSteeringKey(e.key)) {
        // Pressed and released within this frame: it stays down for the tap's length.
        _tapLeft[i] = TapSeconds(_downAt[i], at);
        return;
    }
    Release(e.key);
}

void InputSystem::Release(Key key) {
    _held[Index(key)] = false;
    OnKeyUp.Raise(key);
}

void InputSystem::Handle(const MouseWheel& e) {
    _world.System<ui::UiSystem>().Wheel(e.atLastPointer ? _lastPointer : e.position, e.notches);
}

Vec2 InputSystem::SteeringDirection() const {
    Vec2 sum(0.0f);
    for (const Steer& steer : kSteeringKeys) {
        if (_held[Index(steer.key)]) {
            sum += steer.direction;
        }
    }
    // W and Up together still mean up, not twice up.
    sum = glm::clamp(sum, Vec2(-1.0f), Vec2(1.0f));
    const float length = glm::length(sum);
    // W with D sums to (1, 1) and becomes about (0.707, 0.707), so diagonals are no longer than
    // straight directions. W with S sums to zero, which must not be divided.
    return length < 1e-5f ? Vec2(0.0f) : sum / length;
}

bool InputSystem::AnySteeringKeyHeld() const {
    return std::any_of(std::begin(kSteeringKeys), std::end(kSteeringKeys),
                       [this](const Steer& steer) { return _held[Index(steer.key)]; });
}

bool InputSystem::SteeringKeyPressed() const {
    return std::any_of(std::begin(kSteeringKeys), std::end(kSteeringKeys),
                       [this](const Steer& steer) { return _pressed[Index(steer.key)]; });
}

// The keys' virtual finger: down at the joystick's centre on a fresh key press,
// dragged each frame towards the held direction, lifted with the last key. A drag
// the HUD took away (a finger took over, the joystick went) waits for a new press.
void InputSystem::StepSteering() {
    StartSteering();
    FollowSteeringKeys();
}

void InputSystem::StartSteering() {
    ui::UiSystem& hud = _world.System<ui::UiSystem>();
    if (_steering && !hud.IsPointerDown(ui::kKeyboardPointerId)) {
        _steering = false;
    }
    if (!_steering && AnySteeringKeyHeld() && SteeringKeyPressed()) {
        ui::DragArea* area = hud.KeyboardDragArea();
        if (area && !hud.IsPressedByOther(*area, ui::kKeyboardPointerId)) {
            const ui::Widget* widget = area->GetComponent<ui::Widget>();
            if (widget && !widget->LaidOut()) {
                hud.Layout();
            }
            _steeringCentre = widget ? widget->Rect().Center() : hud.ScreenSize() * 0.5f;
            hud.PointerDownOn(*area, ui::kKeyboardPointerId, _steeringCentre);
            // Begins the drag where the finger went down, as a finger's first move does.
            hud.PointerMove(ui::kKeyboardPointerId, _steeringCentre);
            _steering = hud.IsPointerDown(ui::kKeyboardPointerId);
        }
    }
}

// Aims the virtual finger at the held keys' direction, and lifts it with the last key.
void InputSystem::FollowSteeringKeys() {
    ui::UiSystem& hud = _world.System<ui::UiSystem>();
    if (_steering && !hud.IsPointerDown(ui::kKeyboardPointerId)) {
        _steering = false;
    }
    if (!_steering) {
        return;
    }
    if (!AnySteeringKeyHeld()) {
        hud.PointerUp(ui::kKeyboardPointerId, _steeringPoint);
        _steering = false;
        return;
    }
    _steeringPoint = _steeringCentre + SteeringDirection() * _steeringRadius;
    hud.PointerMove(ui::kKeyboardPointerId, _steeringPoint);
}

}  // namespace ww::input
