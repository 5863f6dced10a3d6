#pragma once
// A scene-side reaction to a purchase spot: an editor-set list of calls run when
// the spot unlocks (bought now or restored at scene start), only when the player
// buys it, or once when the scene starts. This is how a bought spot turns on its
// tool box, cashier or office desk and reveals the next spot of its chain.

#include <utility>

#include "platform/core/event.h"
#include "platform/core/fields.h"

class UnlockZone;

enum class UnlockTrigger { onUnlockZone = 0, onPlayerUnlockZone = 1, onStart = 2 };

template <>
struct ww::EnumNames<UnlockTrigger> {
    static constexpr std::pair<UnlockTrigger, const char*> entries[] = {
        {UnlockTrigger::onUnlockZone, "onUnlockZone"},
        {UnlockTrigger::onPlayerUnlockZone, "onPlayerUnlockZone"},
        {UnlockTrigger::onStart, "onStart"},
    };
};

class UnlockEvent : public ww::Component {
    WW_COMPONENT(UnlockEvent, ww::Component)
public:
    static void Describe(ww::TypeBuilder<UnlockEvent>& type);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // --- set by code that builds scenes without a file (tests, tools)
    void Set(UnlockTrigger trigger, UnlockZone* unlockZone, ww::ActionList actions);

private:
    void OnUnlock();

    UnlockTrigger _unlockTrigger = UnlockTrigger::onUnlockZone;
    ww::Ref<UnlockZone> _unlockZone;
    ww::ActionList _onUnlockEvent;
    ww::Subscription _subscription;  // while enabled
};
