#pragma once
// Scripted input: a file of timed steps that is fed into the real input path,
// exactly as a person's finger, mouse and keys would arrive, so that a headless
// run (a test, a bot, `--input-script FILE`) is played the way the window is.
//
// One step per line; '#' starts a comment. A step is a time and an action:
//
//   TIME   ACTION     ARGUMENTS
//   0.5    press      640 200          a finger goes down at (640, 200)
//   +0.1   move       640 320          "+": seconds after the step before (after a drag: its end)
//   3      release    640 320
//   4      drag       50% 30% 60% 30% 2.5   press, move there over 2.5 s (a move each
//                                      0.02 s), release
//   7      key-down   w                W A S D, Up Down Left Right, Space, Escape, Return ...
//   8      key-up     w
//   9      click      HUD/DropButton   a tap on the centre of that HUD element (a path)
//   12     quit                        asks the game to quit
//
// Times are seconds of the player's time since the script started: game time,
// except that it goes on while the game stands still (the pause menu, an
// advertisement card), as a person's hands do. A step is delivered at the start
// of the first frame whose time has reached it, and steps keep the order of the
// file; each event carries its step's time, so a press and a release that fall
// within one frame keep their length. Positions are screen pixels from the bottom-left, or
// percentages of the screen ("50%"). Pointer steps use finger 1; add
// "pointer N" at the end for another (0 is the mouse).

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace ww::input {

// A screen coordinate: pixels, or a share of the screen's width or height.
struct ScriptCoordinate {
    float value = 0.0f;
    bool share = false;  // value is 0..1 of the screen
};

struct ScriptStep {
    enum class Action { press, move, release, keyDown, keyUp, click, quit };
    double time = 0.0;
    Action action = Action::press;
    ScriptCoordinate x, y;
    int pointerId = 1;
    Key key = Key::unknown;
    std::string target;  // click: the HUD element's path
    int line = 0;        // where it came from, for messages
};

class InputScript {
public:
    // Reads a script; on failure lists every problem as "name:LINE: what is wrong".
    static bool Parse(std::string_view text, const std::string& name, InputScript& out,
                      std::vector<std::string>& problems);
    static bool Load(const std::string& path, InputScript& out, std::vector<std::string>& problems);

    const std::vector<ScriptStep>& Steps() const { return _steps; }
    const std::string& Name() const { return _name; }
    // The time of the last step.
    double Duration() const { return _steps.empty() ? 0.0 : _steps.back().time; }

private:
    std::vector<ScriptStep> _steps;
    std::string _name;
};

// Plays a script into the world's input system: each frame, before input is
// delivered, the steps that are due are injected.
class InputScriptPlayer : public WorldSystem {
public:
    explicit InputScriptPlayer(World& world) : _world(world) {}

    // Starts the script now (its time 0 is the world's current game time).
    void Play(InputScript script);
    bool Playing() const { return _next < _script.Steps().size(); }

    void BeginFrame() override;

private:
    void Inject(const ScriptStep& step);
    Vec2 Point(const ScriptStep& step) const;

    World& _world;
    InputScript _script;
    std::size_t _next = 0;
    double _startTime = 0.0;
};

}  // namespace ww::input
