/*
 * Moves control between nested coroutines and the slot that the World schedules. Awaiting a
 * Routine makes it the slot's current coroutine, its end hands control back to the parent, and the
 * end of the outermost one marks the slot finished. The wait types only record in the slot what is
 * awaited; World::ResumeRoutines later reads it and resumes.
 */
#include "platform/core/routine.h"

#include <cstdio>
#include <exception>

#include "platform/core/log.h"
#include "platform/core/routine_slot.h"
#include "platform/core/world.h"

namespace ww {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& promise = finished.promise();
    if (promise.parent) {
        // Hand control back to the routine that awaited this one.
        promise.slot->current = promise.parent;
        return promise.parent;
    }
    // The frame is still suspended here and is not destroyed; World::ResumeSlot sees the flag once
    // resume() returns and then frees it.
    if (promise.slot) {
        promise.slot->finished = true;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() const noexcept {
    Log::Error("A routine threw an exception; the game cannot continue safely");
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = _handle.promise();
    // The child shares its parent's slot, so a wait inside it is recorded where the scheduler
    // looks, and current names the innermost coroutine to resume.
    child.slot = parent.promise().slot;
    child.parent = parent;
    if (child.slot) {
        child.slot->current = _handle;
    }
    return _handle;
}

bool RoutineHandle::Running() const {
    const World* world = World::Current();
    return world && _id != 0 && world->RoutineRunning(*this);
}

namespace {

RoutineSlot& SlotOf(Routine::Handle handle) {
    return *handle.promise().slot;
}

void Mark(RoutineSlot& slot, RoutineWait wait) {
    const TimeState& time = slot.world->GetTime();
    slot.wait = wait;
    // A wait begun in frame 10 is marked 10, so the frame pass cannot resume it before frame 11,
    // even for zero seconds.
    slot.markFrame = time.frameCount;
    slot.markStep = time.physicsStepCount;
}

}  // namespace

void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept {
    RoutineSlot& slot = SlotOf(handle);
    Mark(slot, RoutineWait::seconds);
    slot.until = slot.world->GetTime().time + seconds;
}

void WaitSecondsUnscaled::await_suspend(Routine::Handle handle) const noexcept {
    RoutineSlot& slot = SlotOf(handle);
    Mark(slot, RoutineWait::unscaledSeconds);
    slot.until = slot.world->GetTime().unscaledTime + seconds;
}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
    Mark(SlotOf(handle), RoutineWait::frame);
}

void NextPhysicsStep::await_suspend(Routine::Handle handle) const noexcept {
    Mark(SlotOf(handle), RoutineWait::physicsStep);
}

void WaitUntil::await_suspend(Routine::Handle handle) noexcept {
    RoutineSlot& slot = SlotOf(handle);
    Mark(slot, RoutineWait::condition);
    slot.condition = std::move(condition);
}

void WaitFor::await_suspend(Routine::Handle handle) const noexcept {
    RoutineSlot& slot = SlotOf(handle);
    Mark(slot, RoutineWait::condition);
    // The handle is captured by value; the look-up by id simply reads false once the awaited
    // routine's slot is gone.
    slot.condition = [awaited = routine] { return !awaited.Running(); };
}

}  // namespace ww
