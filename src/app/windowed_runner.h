#pragma once
// The windowed frame loop: window events, the game ticks due for the real time
// that passed (each with the events that fell in it), drawing between the last
// two ticks, swap; until the window closes, the quit notice or --seconds.

#include <string>

namespace ww {
class World;
}

namespace app {

struct WindowedOptions {
    double seconds = -1.0;       // game seconds before quitting; negative runs until closed
    std::string screenshotPath;  // written from the last frame when the time is up
    bool stats = false;          // print the frame figures at quit
    double frameTime = 0.0;      // above 0: each frame is one tick this long, whatever the clock says
    double frameDelay = 0.0;     // real seconds waited after each drawn frame (a slow frame on purpose)
    int width = 1280;
    int height = 720;
};

// 0 on a normal quit; 1 (with a message) when the window or its GL context
// cannot be made or the screenshot cannot be written.
int RunWindowed(ww::World& world, const WindowedOptions& options);

}  // namespace app
