#include "platform/app/app_notices.h"

namespace ww::AppNotices {
namespace {

bool gQuitRaised = false;

}  // namespace

Event<bool>& OnPause() {
    static Event<bool> event;
    return event;
}

Event<>& OnQuit() {
    static Event<> event;
    return event;
}

void RaisePause(bool paused) { OnPause().Raise(paused); }

void RaiseQuit() {
    if (gQuitRaised) {
        return;
    }
    gQuitRaised = true;
    OnQuit().Raise();
}

bool QuitRaised() { return gQuitRaised; }
void ResetQuit() { gQuitRaised = false; }

}  // namespace ww::AppNotices
