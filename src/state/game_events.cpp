/*
 * Keeps the one event in a function-local static, built at first call.
 */
#include "state/game_events.h"

ww::Event<>& GameEvents::TutorialEnd() {
    static ww::Event<> event;
    return event;
}
