/*
 * Runs a list of actions when a purchase spot unlocks or when the scene starts. OnEnable
 * subscribes to the event the trigger names and OnDisable ends that; Start covers onStart, which
 * needs no spot. Set only stores its values, so it must come before OnEnable to decide the
 * subscription.
 */
#include "progression/unlock_event.h"

#include "progression/unlock_zone.h"

WW_DEFINE_COMPONENT(UnlockEvent)

void UnlockEvent::Describe(ww::TypeBuilder<UnlockEvent>& type) {
    type.Field("_unlockTrigger", &UnlockEvent::_unlockTrigger);
    type.Field("_unlockZone", &UnlockEvent::_unlockZone);
    type.Field("_onUnlockEvent", &UnlockEvent::_onUnlockEvent);
}

void UnlockEvent::Set(UnlockTrigger trigger, UnlockZone* unlockZone, ww::ActionList actions) {
    _unlockTrigger = trigger;
    _unlockZone.Reset(unlockZone);
    _onUnlockEvent = std::move(actions);
}

// Reactions listen from the moment they are enabled, which is before the
// progression controller restores the spots: a restored spot runs them too.
void UnlockEvent::OnEnable() {
    UnlockZone* zone = _unlockZone.Get();
    if (!zone) {
        return;
    }
    switch (_unlockTrigger) {
        // A purchase by the player arrives here too, because UnlockByPlayer raises its own event
        // and then calls Unlock.
        case UnlockTrigger::onUnlockZone:
            _subscription = zone->OnUnlockZone.Subscribe([this] { OnUnlock(); });
            break;
        case UnlockTrigger::onPlayerUnlockZone:
            _subscription = zone->OnPlayerUnlockZone.Subscribe([this](UnlockZone*) { OnUnlock(); });
            break;
        case UnlockTrigger::onStart:
            break;
    }
}

void UnlockEvent::OnDisable() {
    _subscription.Reset();
}

void UnlockEvent::Start() {
    if (_unlockTrigger == UnlockTrigger::onStart) {
        _onUnlockEvent.Invoke();
    }
}

void UnlockEvent::OnUnlock() {
    _onUnlockEvent.Invoke();
}
