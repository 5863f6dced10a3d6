#pragma once
// Notices that a higher floor raises and lower floors hear. Each event lives here,
// on the floor of its listeners, so that they need not include the one who raises
// it (see src/floors.txt).

#include "platform/core/event.h"

namespace GameEvents {

// The player has finished the first building's tutorial. Raised once by the
// tutorial (TutorialBuilding1::OnTutorialEnd is this event); every zone's car flow
// and the bonus offers start their post-tutorial timers on it.
ww::Event<>& TutorialEnd();

}  // namespace GameEvents
