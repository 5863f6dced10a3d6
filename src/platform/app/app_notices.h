#pragma once
// The application's pause and quit notices. The window raises pause(true) when it
// loses focus or is minimised and pause(false) when it gets it back; closing the
// window, SIGINT, SIGTERM, SIGHUP and --seconds raise quit. The game saves on both.

#include "platform/core/event.h"

namespace ww::AppNotices {

Event<bool>& OnPause();
Event<>& OnQuit();

void RaisePause(bool paused);
// The window's own part of the pause notice (focus lost or minimised, and back),
// as against other pauses such as an advertisement card: raised just before
// the pause notice it brings. The pause menu opens on it.
Event<bool>& OnWindowPause();
void RaiseWindowPause(bool paused);
// Raises the quit notice once; later calls do nothing.
void RaiseQuit();
bool QuitRaised();
// For a new run in the same process (tests).
void ResetQuit();
// Whether the player can quit the program from within it: a web page cannot
// close itself (closing its tab is the quit there).
constexpr bool CanQuit() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

// SIGINT, SIGTERM and SIGHUP only note the request (a signal handler can do no
// more); the runners poll it once a frame and then raise the quit notice, so the
// game saves and exits with status 0. Installed before the first scene loads: a
// signal during loading ends the run once the scene (and the saved game) is in.
void InstallSignalHandlers();
bool QuitSignalled();

}  // namespace ww::AppNotices
