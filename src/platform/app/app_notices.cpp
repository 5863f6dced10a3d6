#include "platform/app/app_notices.h"

#include <csignal>

namespace ww::AppNotices {
namespace {

bool gQuitRaised = false;
volatile std::sig_atomic_t gSignalled = 0;

extern "C" void OnQuitSignal(int) {
    gSignalled = 1;
}

}  // namespace

void InstallSignalHandlers() {
    gSignalled = 0;
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

bool QuitSignalled() {
    return gSignalled != 0;
}

Event<bool>& OnPause() {
    static Event<bool> event;
    return event;
}

Event<>& OnQuit() {
    static Event<> event;
    return event;
}

void RaisePause(bool paused) {
    OnPause().Raise(paused);
}

Event<bool>& OnWindowPause() {
    static Event<bool> event;
    return event;
}

void RaiseWindowPause(bool paused) {
    OnWindowPause().Raise(paused);
    RaisePause(paused);
}

void RaiseQuit() {
    if (gQuitRaised) {
        return;
    }
    gQuitRaised = true;
    OnQuit().Raise();
}

bool QuitRaised() {
    return gQuitRaised;
}
void ResetQuit() {
    gQuitRaised = false;
}

}  // namespace ww::AppNotices
