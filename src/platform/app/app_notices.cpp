/*
 * Keeps one process-wide event per notice and two separate quit flags: a signal sets one,
 * RaiseQuit the other, and only a caller that polls the first links them.
 */
#include "platform/app/app_notices.h"

#include <csignal>

#include <signal.h>

namespace ww::AppNotices {
namespace {

bool gQuitRaised = false;
// The handler can interrupt the program anywhere, so this type is written in one piece.
volatile std::sig_atomic_t gSignalled = 0;

extern "C" void OnQuitSignal(int) {
    gSignalled = 1;
}

}  // namespace

void InstallSignalHandlers() {
    gSignalled = 0;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Restarted, so that a signal in the middle of a store write does not fail it.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

bool QuitSignalled() {
    return gSignalled != 0;
}

// Built on the first call, so subscribing during static initialisation works too.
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
    // Set before the event is raised, so a subscriber that calls RaiseQuit again returns at once
    // instead of recursing.
    gQuitRaised = true;
    OnQuit().Raise();
}

bool QuitRaised() {
    return gQuitRaised;
}
// Leaves a noted signal standing; InstallSignalHandlers clears that.
void ResetQuit() {
    gQuitRaised = false;
}

}  // namespace ww::AppNotices
