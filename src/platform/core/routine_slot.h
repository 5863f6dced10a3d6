/*
 * Holds what the World needs to resume one started routine: its outermost and innermost coroutines
 * and the wait recorded when it last suspended.
 */
#pragma once
// Scheduler state of one started routine (internal to the core).

#include <cstdint>
#include <functional>

#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace ww {

class World;
class Component;

enum class RoutineWait { none, frame, seconds, unscaledSeconds, physicsStep, condition };

struct RoutineSlot {
    World* world = nullptr;
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    // Emptied when the World destroys the coroutine; CompactLists then drops the slot.
    Routine::Handle top;
    Routine::Handle current;
    RoutineWait wait = RoutineWait::none;
    double until = 0.0;
    std::uint64_t markFrame = 0;
    std::uint64_t markStep = 0;
    std::function<bool()> condition;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

}  // namespace ww
