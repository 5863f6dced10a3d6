#include "platform/app/browser_page.h"

#ifdef __EMSCRIPTEN__
namespace ww::page {

void RunMainLoop(void (*frame)(void* state), void* state) {
    // 0 frames a second: the browser's animation frames; 1: never return here.
    emscripten_set_main_loop_arg(frame, state, 0, 1);
}

}  // namespace ww::page
#endif
