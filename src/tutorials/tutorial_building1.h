#pragma once
// The first garage's tutorial. For now only its end notice exists: every zone's
// car flow and the bonus buttons start their post-tutorial timers on it.

#include "platform/core/event.h"

class TutorialBuilding1 {
public:
    // Raised once when the player finishes the first-building tutorial.
    static ww::Event<>& OnTutorialEnd();
};
