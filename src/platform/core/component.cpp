/*
 * Forwards enabling and routines to the world, which is reached through the owning object, so
 * _object must be set before they are used.
 */
#include "platform/core/component.h"

#include "platform/core/world.h"

namespace ww {

World& Component::GetWorld() const {
    return _object->GetWorld();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    GetWorld().OnComponentEnabledChanged(*this);
}

// The component's own flag is not enough: an inactive ancestor or a template object also makes
// this false.
bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _object->ActiveInHierarchy() && !_object->IsTemplate();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetWorld().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& routine) {
    GetWorld().StopRoutine(routine);
    routine = RoutineHandle();
}

void Component::StopAllRoutines() {
    GetWorld().StopRoutines(this);
}

}  // namespace ww
