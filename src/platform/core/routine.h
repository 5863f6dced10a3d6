#pragma once
// Routines: behaviour that waits, written top to bottom as C++20 coroutines.
//
//   ww::Routine Flight() {
//       co_await ww::WaitSeconds(1.5f);   // scaled game time
//       co_await ww::NextFrame();         // after the next frame's ticks
//       co_await ww::NextPhysicsStep();   // after the next physics-step ticks
//       co_await Landing();               // another routine, to its end
//   }
//
// A component starts one with StartRoutine and may stop it; it also ends when the
// component's object is deactivated or destroyed. Disabling the component alone
// does not stop it.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace ww {

struct RoutineSlot;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineSlot* slot = nullptr;
        Handle parent;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept;
    };

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(_handle, {}); }
    bool Valid() const { return static_cast<bool>(_handle); }

private:
    Handle _handle;
};

// Identifies a started routine; reads as not running once it ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : _id(id) {}
    std::uint64_t Id() const { return _id; }
    bool Running() const;
    explicit operator bool() const { return Running(); }

private:
    std::uint64_t _id = 0;
};

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

// Seconds of unscaled (real) frame time.
struct WaitSecondsUnscaled {
    float seconds;
    explicit WaitSecondsUnscaled(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

// Checked once a frame, after the frame ticks.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle handle) noexcept;
    void await_resume() const noexcept {}
};

// Waits for a routine started elsewhere to end.
struct WaitFor {
    RoutineHandle routine;
    explicit WaitFor(RoutineHandle r) : routine(r) {}
    bool await_ready() const { return !routine.Running(); }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace ww
