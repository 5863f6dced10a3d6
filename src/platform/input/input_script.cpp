/*
 * Reads a text script of timed input steps and plays it into the input system as frames go by.
 * Parse walks the text line by line, a LineReader carries one line's words and position, and
 * ReadStep turns those words into one or more ScriptSteps, a drag growing into many. Steps end up
 * in time order, and the player relies on this: it keeps one index into the list and stops at the
 * first step not yet due. Bad lines are gathered as messages, and a script with a bad line is not
 * handed out at all.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/app/app_notices.h"
#include "platform/core/files.h"
#include "platform/core/json_reading.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace ww::input {
namespace {

// Longest gap in seconds between a drag's moves; the number of moves is rounded up, so the real
// gap can be a little shorter.
constexpr double kDragMoveEvery = 0.02;
// A drag is expanded into its moves when the script is read, so its length is
// bounded: ten minutes is 30,000 moves, far longer than any finger holds on.
constexpr double kMaxDragSeconds = 600.0;
// Pointer 0 is the mouse, 1 and up are fingers; no screen has more than a few.
constexpr double kMaxPointerId = 100.0;
// A script is a few kilobytes written by hand or by a tool; a mebibyte is tens
// of thousands of steps, hours of play.
constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;
// Steps kept in memory, a drag's moves included (each drag second is 50 moves):
// 200,000 are more than an hour of dragging, about 15 MB.
constexpr std::size_t kMaxSteps = 200000;

// A word of the script in a message: short, and with bytes that would not show
// (a NUL, a byte-order mark, other control characters) written as \xNN.
std::string Q(const std::string& word) {
    return Quoted(word);
}

// Splits on any run of white space, so tabs and the carriage return of a Windows line ending
// vanish too. A blank line gives an empty list.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// The whole word must be one finite number: "1.5s" fails because reading stops before the end, and
// "inf" fails the finite check. Use out only when this returns true, since a refused word may
// already have written to it.
bool ReadNumber(const std::string& text, double& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library reads no floating-point from_chars: strtod,
    // refusing what from_chars would (leading blanks or plus, hex, empty).
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+' ||
        text.find_first_of("xX") != std::string::npos) {
        return false;
    }
    char* stop = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a leftover value
    // would make a good number fail.
    errno = 0;
    out = std::strtod(begin, &stop);
    return errno == 0 && stop == end && std::isfinite(out);
#else
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
#endif
}

// "50%" is stored as 0.5 with share set, "320" as 320 without it. The share becomes pixels only
// when the step is played, so one script fits different screen sizes. A lone "%" fails, since no
// number is left before it.
bool ReadCoordinate(const std::string& text, ScriptCoordinate& out) {
    double value = 0.0;
    if (!text.empty() && text.back() == '%') {
        if (!ReadNumber(text.substr(0, text.size() - 1), value)) {
            return false;
        }
        out = {static_cast<float>(value / 100.0), true};
        return true;
    }
    if (!ReadNumber(text, value)) {
        return false;
    }
    out = {static_cast<float>(value), false};
    return true;
}

// One line being read: its words, where they came from, and what went wrong.
class LineReader {
public:
    // The position is kept ready as "name:12", the prefix of each message about this line.
    LineReader(std::vector<std::string> words, const std::string& name, int number)
        : _words(std::move(words)), _where(name + ":" + std::to_string(number)), _number(number) {}

    // Counts the time and the action too, so a step's first value is word 2. Word does no range
    // check; callers compare against Count first.
    std::size_t Count() const { return _words.size(); }
    const std::string& Word(std::size_t i) const { return _words[i]; }
    // The words from `from` on, one space between each: a HUD path whose names hold
    // spaces ("Pause Menu/Page/Card/Quit").
    std::string Rest(std::size_t from) const {
        // Words has already dropped the original spacing, so two spaces in a row inside a name
        // come back as one.
        std::string rest;
        for (std::size_t i = from; i < _words.size(); ++i) {
            rest += (i > from ? " " : "") + _words[i];
        }
        return rest;
    }
    const std::string& Where() const { return _where; }
    int Number() const { return _number; }

    // Returns false in each case, so a reader can report and give up in one statement.
    bool Fail(std::vector<std::string>& problems, const std::string& what) const {
        problems.push_back(_where + ": " + what);
        return false;
    }

private:
    std::vector<std::string> _words;
    std::string _where;
    int _number;
};

// Reads the two words at and at + 1, which must exist: NeedWords has to run before this. On
// failure step may be half filled and must be dropped.
bool ReadPoint(const LineReader& line, std::size_t at, ScriptStep& step, std::vector<std::string>& problems) {
    if (!ReadCoordinate(line.Word(at), step.x) || !ReadCoordinate(line.Word(at + 1), step.y)) {
        return line.Fail(problems, Q(line.Word(at) + " " + line.Word(at + 1)) +
                                       " is not a screen position (pixels, or percentages like 50%)");
    }
    return true;
}

// The optional "pointer N" at the end of a pointer step.
bool ReadPointer(const LineReader& line, std::size_t at, ScriptStep& step,
                 std::vector<std::string>& problems) {
    // Nothing left on the line: the step keeps the pointer a new ScriptStep starts with.
    if (line.Count() == at) {
        return true;
    }
    double id = 0.0;
    // Exactly two words must remain, and the count is tested first so that Word(at + 1) exists.
    // The range and the floor test let only whole numbers from 0 to 100 reach the cast: "pointer
    // 1.5" fails because its floor is 1.
    if (line.Count() == at + 2 && line.Word(at) == "pointer" && ReadNumber(line.Word(at + 1), id) &&
        id >= 0.0 && id <= kMaxPointerId && id == std::floor(id)) {
        step.pointerId = static_cast<int>(id);
        return true;
    }
    return line.Fail(problems, "unexpected " + Q(line.Word(at)) +
                                   " (a pointer step may end with \"pointer N\", N from 0 to 100)");
}

// Checks only the lower bound, time and action included. It must come first in a chain of readers,
// because those after it fetch words by index.
bool NeedWords(const LineReader& line, std::size_t count, const char* usage,
               std::vector<std::string>& problems) {
    if (line.Count() < count) {
        return line.Fail(problems, std::string("too few values; write ") + usage);
    }
    return true;
}

// A drag becomes a press, a move every 0.02 s along the straight line, and a release.
bool ExpandDrag(const LineReader& line, double time, std::vector<ScriptStep>& out,
                std::vector<std::string>& problems) {
    // Word layout: 2 and 3 are the start, 4 and 5 the end, 6 the seconds, 7 on the optional
    // pointer. All checks come before the first push, so a refused drag adds no steps.
    ScriptStep from, to;
    from.line = to.line = line.Number();
    if (!ReadPoint(line, 2, from, problems) || !ReadPoint(line, 4, to, problems)) {
        return false;
    }
    // The moves are interpolated here, where the screen size is not known, so 300 pixels and a
    // share of 0.5 have no common scale.
    if (from.x.share != to.x.share || from.y.share != to.y.share) {
        return line.Fail(problems, "a drag's two ends must both be pixels or both percentages");
    }
    double seconds = 0.0;
    if (!ReadNumber(line.Word(6), seconds) || seconds < 0.0) {
        return line.Fail(problems, Q(line.Word(6)) + " is not a drag time in seconds, 0 or more");
    }
    // Must stay ahead of the move count below: it bounds both the cast to int and the loop.
    if (seconds > kMaxDragSeconds) {
        return line.Fail(problems, "a drag lasts at most 600 seconds, not " + ShortText(line.Word(6)));
    }
    if (!ReadPointer(line, 7, from, problems)) {
        return false;
    }
    // Each move is copied from the press and so has its pointer; the release is built from the
    // other end and needs it set by hand.
    to.pointerId = from.pointerId;
    from.time = time;
    from.action = ScriptStep::Action::press;
    out.push_back(from);
    // 0.05 s gives 2.5, rounded up to 3 moves. The small subtraction keeps an exact multiple from
    // gaining a move when the division lands a hair high, so 0.1 s stays at 5. A drag of 0 seconds
    // still gets one move, to carry the pointer to the end.
    const int moves = std::max(1, static_cast<int>(std::ceil(seconds / kDragMoveEvery - 1e-9)));
    // Counts from 1 up to and including moves, so the last t is exactly 1 and that move shares the
    // release's time. From x 100 to 200 in 0.1 s, the moves are at 120, 140, 160, 180 and 200.
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        ScriptStep move = from;
        move.action = ScriptStep::Action::move;
        move.time = time + seconds * t;
        move.x.value = from.x.value + (to.x.value - from.x.value) * t;
        move.y.value = from.y.value + (to.y.value - from.y.value) * t;
        out.push_back(move);
    }
    to.action = ScriptStep::Action::release;
    to.time = time + seconds;
    out.push_back(to);
    return true;
}

// Needs at least two words on the line. On success out has grown by at least one step, which Parse
// counts on when it reads the last one; on failure out is unchanged.
bool ReadStep(const LineReader& line, double time, std::vector<ScriptStep>& out,
              std::vector<std::string>& problems) {
    const std::string& action = line.Word(1);
    ScriptStep step;
    step.time = time;
    step.line = line.Number();
    if (action == "press" || action == "move" || action == "release") {
        if (!NeedWords(line, 4, "TIME press|move|release X Y [pointer N]", problems) ||
            !ReadPoint(line, 2, step, problems) || !ReadPointer(line, 4, step, problems)) {
            return false;
        }
        step.action = action == "press"  ? ScriptStep::Action::press
                      : action == "move" ? ScriptStep::Action::move
                                         : ScriptStep::Action::release;
    } else if (action == "drag") {
        // Returns here because ExpandDrag appends its own steps; falling through would add an
        // empty one after them.
        return NeedWords(line, 7, "TIME drag FROM_X FROM_Y TO_X TO_Y SECONDS [pointer N]", problems) &&
               ExpandDrag(line, time, out, problems);
    } else if (action == "key-down" || action == "key-up") {
        if (!NeedWords(line, 3, "TIME key-down|key-up KEY", problems)) {
            return false;
        }
        step.key = KeyFromName(line.Word(2));
        if (step.key == Key::unknown) {
            return line.Fail(problems, "unknown key " + Q(line.Word(2)));
        }
        if (line.Count() > 3) {
            return line.Fail(problems, "unexpected " + Q(line.Word(3)) + " after the key");
        }
        step.action = action == "key-down" ? ScriptStep::Action::keyDown : ScriptStep::Action::keyUp;
    } else if (action == "click") {
        // All words after the action form the path, so a click takes no "pointer N": those words
        // would become part of the path. The element is looked up when the step is played, as it
        // may not exist before then.
        if (line.Count() < 3) {
            return line.Fail(problems, "write TIME click PATH (the HUD element's path)");
        }
        step.action = ScriptStep::Action::click;
        step.target = line.Rest(2);
    } else if (action == "quit") {
        step.action = ScriptStep::Action::quit;
    } else {
        return line.Fail(problems, "unknown action " + Q(action) +
                                       " (press, move, release, drag, key-down, key-up, click, quit)");
    }
    out.push_back(step);
    return true;
}

}  // namespace

// Carries on after a bad line so that one run reports as many problems as it can. Out is replaced
// only when this call added no problem; the list may already hold earlier ones, hence the count
// taken at the start.
bool InputScript::Parse(std::string_view text, const std::string& name, InputScript& out,
                        std::vector<std::string>& problems) {
    const std::size_t problemsBefore = problems.size();
    InputScript script;
    script._name = name;
    double previous = 0.0;
    int lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        // A last line without a newline ends at the end of the text; start then lands one past it
        // and the loop stops.
        const std::size_t newline = std::min(text.find('\n', start), text.size());
        const std::string_view raw = text.substr(start, newline - start);
        start = newline + 1;
        ++lineNumber;
        // A # starts a comment wherever it stands, even within a click path.
        const LineReader line(Words(raw.substr(0, raw.find('#'))), name, lineNumber);
        if (line.Count() == 0) {
            continue;
        }
        if (line.Count() < 2) {
            line.Fail(problems, "a step needs a time and an action");
            continue;
        }
        const std::string& when = line.Word(0);
        const bool relative = !when.empty() && when.front() == '+';
        double time = 0.0;
        // The plus is cut off first because ReadNumber refuses it. A lone "+" leaves an empty word
        // and fails, and "+-1" reads as -1 and is refused as negative.
        if (!ReadNumber(relative ? when.substr(1) : when, time) || time < 0.0) {
            line.Fail(problems,
                      Q(when) + " is not a time in seconds (like 2.5, or +0.5 after the step before)");
            continue;
        }
        if (relative) {
            // Cannot go back in time, as the added value is 0 or more; only an absolute time needs
            // the order check. Equal times are allowed and keep the order of their lines.
            time += previous;
        } else if (time < previous) {
            line.Fail(problems, "the time " + ShortText(when) + " is before the step above it");
            continue;
        }
        if (ReadStep(line, time, script._steps, problems)) {
            // After a drag the last step is its release, so a 2 second drag at 1 puts a following
            // "+0.5" at 3.5, and an absolute time below 3 is refused.
            previous = script._steps.back().time;
        }
        // Checked after the line is added, so the list can overshoot, but by no more than one
        // drag: 30,000 moves, a press and a release. Reading stops here, or each later line would
        // repeat the complaint.
        if (script._steps.size() > kMaxSteps) {
            line.Fail(problems, "a script holds at most " + std::to_string(kMaxSteps) +
                                    " steps, a drag's moves included (50 a second); this line passes that");
            break;
        }
    }
    if (problems.size() != problemsBefore) {
        return false;
    }
    out = std::move(script);
    return true;
}

// The path doubles as the script's name, so messages from Parse point at the file and line.
bool InputScript::Load(const std::string& path, InputScript& out, std::vector<std::string>& problems) {
    std::string text;
    std::string why;
    if (!ReadRegularFile(path, kMaxScriptBytes, text, why)) {
        problems.push_back(path + ": " + why);
        return false;
    }
    return Parse(text, path, out, problems);
}

// ------------------------------------------------------------------ playing

void InputScriptPlayer::Play(InputScript script) {
    // Replaces a script still in progress and starts from its first step. Step times count from
    // this moment, not from the start of the world.
    _script = std::move(script);
    _next = 0;
    _startTime = _world.GetTime().unscaledTime;
}

// Runs before the frame's input step, so what is due is delivered in this frame.
// The script keeps the player's time, which goes on while the game stands still
// (the pause menu, an advertisement card): its taps reach them as a hand would.
void InputScriptPlayer::BeginFrame() {
    const double now = _world.GetTime().unscaledTime - _startTime;
    const auto& steps = _script.Steps();
    // A long frame can have several steps due, and they all go in now, in order. The tolerance
    // stops a step at 2.5 from slipping a frame when the subtraction gives 2.4999999999.
    while (_next < steps.size() && steps[_next].time <= now + 1e-9) {
        Inject(steps[_next]);
        ++_next;
    }
}

// Shares use the screen size at the moment of play: 0.5 on a screen 1280 wide is 640.
Vec2 InputScriptPlayer::Point(const ScriptStep& step) const {
    const Vec2 screen = _world.System<ui::UiSystem>().ScreenSize();
    return Vec2(step.x.share ? step.x.value * screen.x : step.x.value,
                step.y.share ? step.y.value * screen.y : step.y.value);
}

// Each event carries the step's script time rather than the frame's, so steps delivered together
// in one frame still differ in time.
void InputScriptPlayer::Inject(const ScriptStep& step) {
    InputSystem& input = _world.System<InputSystem>();
    switch (step.action) {
        case ScriptStep::Action::press:
            input.Inject(PointerDown{step.pointerId, Point(step)}, step.time);
            break;
        case ScriptStep::Action::move:
            input.Inject(PointerMove{step.pointerId, Point(step)}, step.time);
            break;
        case ScriptStep::Action::release:
            input.Inject(PointerUp{step.pointerId, Point(step)}, step.time);
            break;
        case ScriptStep::Action::keyDown:
            input.Inject(KeyDown{step.key}, step.time);
            break;
        case ScriptStep::Action::keyUp:
            input.Inject(KeyUp{step.key}, step.time);
            break;
        case ScriptStep::Action::click: {
            // Looked up only now, so an element made by an earlier step can be clicked.
            const Object* object = _world.FindByPath(step.target);
            const ui::Widget* widget = object ? object->GetComponent<ui::Widget>() : nullptr;
            // A missing object also leaves widget null, so the active test is not reached with a
            // null object. A failed click is logged and the script goes on with its next step.
            if (!widget || !object->ActiveInHierarchy()) {
                Log::Error(_script.Name() + ":" + std::to_string(step.line) +
                           ": no HUD element on screen at " + ShortText(step.target, 80));
                break;
            }
            // The click enters as an ordinary press and release at the element's centre, both at
            // the same time, and is not sent to the widget directly.
            const Vec2 centre = widget->Rect().Center();
            input.Inject(PointerDown{step.pointerId, centre}, step.time);
            input.Inject(PointerUp{step.pointerId, centre}, step.time);
            break;
        }
        case ScriptStep::Action::quit:
            // Does not end the playing: later steps already due are still injected in this frame.
            AppNotices::RaiseQuit();
            break;
    }
}

}  // namespace ww::input
