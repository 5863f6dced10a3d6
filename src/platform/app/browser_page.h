#pragma once
// The browser build's door to its page: the main loop that the page drives, and
// the marks of the game's functions that the page calls or that run as the page's
// own script. The desktop build has none of it.

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A C function the page calls by name: kept by the linker and exported to the page.
#define WW_PAGE_CALLABLE extern "C" EMSCRIPTEN_KEEPALIVE
// A function whose body is the page's own JavaScript:
// WW_PAGE_SCRIPT(return type, name, (parameters), { script }).
#define WW_PAGE_SCRIPT(...) EM_JS(__VA_ARGS__)

namespace ww::page {

// Hands the game's frame to the page: from here on the page calls frame(state)
// once per animation frame, and this does not return to its caller.
void RunMainLoop(void (*frame)(void* state), void* state);

}  // namespace ww::page
#endif
