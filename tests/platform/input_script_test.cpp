// Scripted input: reading a file of timed steps (with clear messages for bad
// lines) and playing it into the input path at the right frames.

#include "platform/input/input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace ww::input {
namespace {

using Action = ScriptStep::Action;

// The nine lines of this script hold seven steps, because the comment line and the blank line make
// none. Times with "+" count from the step before them and plain times from the start of the
// script, so the steps fall at 0.5, 0.75, 2, 3, 3, 4 and 5 seconds.
TEST(InputScript, ReadsStepsWithAbsoluteAndRelativeTimes) {
    InputScript script;
    std::vector<std::string> problems;
    ASSERT_TRUE(
        InputScript::Parse("# a comment\n"
                           "0.5 press 640 200   # finger down\n"
                           "\n"
                           "+0.25 move 50% 25% pointer 3\n"
                           "2 release 640 200\n"
                           "+1 key-down W\n"
                           "+0 key-up left\n"
                           "4 click HUD/Drop\n"
                           "5 quit\n",
                           "walk.script", script, problems))
        << ::testing::PrintToString(problems);
    const auto& steps = script.Steps();
    // An assertion that ends the test on failure, since the checks below index up to steps[6].
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].action, Action::press);
    EXPECT_DOUBLE_EQ(steps[0].time, 0.5);
    // The press names no pointer, so it gets 1; the move below asks for pointer 3 and keeps it.
    EXPECT_EQ(steps[0].pointerId, 1);
    EXPECT_DOUBLE_EQ(steps[1].time, 0.75);
    // A coordinate written with a percent sign is stored as a fraction and marked as a share: 25%
    // becomes 0.25. Plain numbers are pixels.
    EXPECT_TRUE(steps[1].x.share);
    EXPECT_FLOAT_EQ(steps[1].y.value, 0.25f);
    EXPECT_EQ(steps[1].pointerId, 3);
    EXPECT_EQ(steps[1].line, 4);
    // The release at 2 plus the relative 1. The "+0" step after it falls at the same 3.0, so two
    // steps may share a time.
    EXPECT_DOUBLE_EQ(steps[3].time, 3.0);
    EXPECT_EQ(steps[3].key, Key::w);
    EXPECT_EQ(steps[4].key, Key::left);
    EXPECT_EQ(steps[5].target, "HUD/Drop");
    EXPECT_EQ(steps[6].action, Action::quit);
    EXPECT_DOUBLE_EQ(script.Duration(), 5.0);
}

// One drag line is expanded while parsing. 0.1 s at one move every 0.02 s gives five moves, each
// going a fifth of the way: 20 pixels in x and 10 in y.
TEST(InputScript, ADragIsAPressMovesEveryFiftiethOfASecondAndARelease) {
    InputScript script;
    std::vector<std::string> problems;
    ASSERT_TRUE(InputScript::Parse("1 drag 100 100 200 150 0.1\n+0.5 press 1 1", "drag", script, problems));
    const auto& steps = script.Steps();
    ASSERT_EQ(steps.size(), 8u);  // press, five moves, release, and the press after it
    EXPECT_EQ(steps[0].action, Action::press);
    EXPECT_FLOAT_EQ(steps[0].x.value, 100.0f);
    EXPECT_EQ(steps[1].action, Action::move);
    // Compared with a tolerance, because 1 + 0.02 need not be exactly the double nearest to 1.02.
    EXPECT_NEAR(steps[1].time, 1.02, 1e-9);
    EXPECT_FLOAT_EQ(steps[1].x.value, 120.0f);
    // The fifth move lands exactly on the drag's end point, so the release finds the pointer
    // already there. Both of them fall at 1.1.
    EXPECT_FLOAT_EQ(steps[5].x.value, 200.0f);
    EXPECT_FLOAT_EQ(steps[5].y.value, 150.0f);
    EXPECT_EQ(steps[6].action, Action::release);
    EXPECT_DOUBLE_EQ(steps[6].time, 1.1);
    EXPECT_DOUBLE_EQ(steps[7].time, 1.6) << "\"+\" counts from the end of the drag";
}

// Each case is a whole script with a single fault, and Parse must return false with just one
// problem for it. Among the numbers, 0x10 is refused although C's own conversion would read it as
// 16, and a pointer of 1e20 would not fit an int. The case with two lines shows that the number is
// the faulty line's, not always 1.
TEST(InputScript, EveryBadLineIsNamedWithItsNumber) {
    const struct {
        // A std::string and not a C string, because one case holds a NUL byte in the middle, where
        // a C string would end.
        std::string line;
        const char* message;
    } cases[] = {
        {"1 jump", "bad:1: unknown action \"jump\""},
        {"x press 1 2", "bad:1: \"x\" is not a time in seconds"},
        {"-1 press 1 2", "bad:1: \"-1\" is not a time in seconds"},
        {"1 press 10", "bad:1: too few values; write TIME press|move|release X Y [pointer N]"},
        {"1 press ten 20", "bad:1: \"ten 20\" is not a screen position"},
        {"1 key-down Hyper", "bad:1: unknown key \"Hyper\""},
        {"1 drag 1 1 50% 2 1", "bad:1: a drag's two ends must both be pixels or both percentages"},
        {"1 drag 1 1 2 2 1e12", "bad:1: a drag lasts at most 600 seconds, not 1e12"},
        {"1 press 1 2 finger 2", "bad:1: unexpected \"finger\""},
        {"1 press 1 2 pointer 1e20", "bad:1: unexpected \"pointer\""},
        {"1 click", "bad:1: write TIME click PATH"},
        {"5 quit\n2 quit", "bad:2: the time 2 is before the step above it"},
        {"quit", "bad:1: a step needs a time and an action"},
        {"0x10 quit", "bad:1: \"0x10\" is not a time in seconds"},
        // Bytes that would not show are written as \xNN.
        {std::string("1 dr\0ag 1 1 2 2 1", 18), "bad:1: unknown action \"dr\\x00ag\""},
        {"\xEF\xBB\xBF"
         "0.2 quit",
         "bad:1: \"\\xEF\\xBB\\xBF0.2\" is not a time in seconds"},
        {"1 key-down \x1B[A", "bad:1: unknown key \"\\x1B[A\""},
        {"1 press 1\x7F 2", "bad:1: \"1\\x7F 2\" is not a screen position"},
        {"1 key-down W \xC2\x85", "bad:1: unexpected \"\\xC2\\x85\" after the key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript script;
        std::vector<std::string> problems;
        EXPECT_FALSE(InputScript::Parse(c.line, "bad", script, problems));
        // Stops here if there is no problem at all, as problems[0] is read next.
        ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
        // rfind from position 0 is a prefix test: the table gives how a message must begin, and
        // the parser may add more after it.
        EXPECT_EQ(problems[0].rfind(c.message, 0), 0u) << problems[0];
    }
}

// Only a regular file is read, and only up to 1 MiB: a pipe would block for
// ever and /dev/zero would fill the memory.
TEST(InputScript, LoadReadsOnlyARegularFileWithinTheLimit) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wrench_script_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left; mkfifo below fails if its
    // path already exists.
    std::filesystem::remove_all(dir);
    // Makes the outer folder as well as the one named like a script, so this has to come before
    // the files are written.
    std::filesystem::create_directories(dir / "folder.script");
    ASSERT_EQ(::mkfifo((dir / "pipe.script").c_str(), 0644), 0);
    const std::string step = "0 key-down W\n";
    {
        // The block closes the stream, which flushes it; otherwise Load could meet a file shorter
        // than intended. The same goes for the two blocks after it.
        std::ofstream huge(dir / "huge.script", std::ios::binary);
        // A step is 13 bytes and 1 MiB is 1,048,576, so the division gives 80,659. The "<=" writes
        // one line more, 80,660 lines or 1,048,580 bytes: just 4 over the limit.
        for (std::size_t i = 0; i <= (std::size_t{1} << 20) / step.size(); ++i) {
            huge << step;
        }
    }
    {
        std::ofstream full(dir / "full.script", std::ios::binary);
        // With "<" it is 80,659 lines or 1,048,567 bytes, the most whole steps that fit. That is
        // also well under the limit on steps, so this file must load.
        for (std::size_t i = 0; i < (std::size_t{1} << 20) / step.size(); ++i) {
            full << step;
        }
    }
    // 200 drags of 60 s are 600,000 moves, more than a script may hold: the 67th passes 200,000.
    {
        // Each drag makes 3,000 moves, a press and a release. 66 of them are 198,132 steps and 67
        // are 201,134. The file itself is only 3,800 bytes, so it is the count of steps that stops
        // it and not the size.
        std::ofstream drags(dir / "drags.script", std::ios::binary);
        for (int i = 0; i < 200; ++i) {
            drags << "+0 drag 1 1 2 2 60\n";
        }
    }
    struct Case {
        std::string file;
        std::string problem;  // empty: it loads
    };
    const Case cases[] = {
        {"/nonexistent/walk.script", "/nonexistent/walk.script: no such file"},
        {"/dev/zero", "/dev/zero: it is a device, not a regular file"},
        {(dir / "pipe.script").string(),
         (dir / "pipe.script").string() + ": it is a named pipe, not a regular file"},
        {(dir / "folder.script").string(), (dir / "folder.script").string() + ": it is a folder"},
        {(dir / "huge.script").string(),
         (dir / "huge.script").string() + ": it is larger than the limit of 1 MiB"},
        {(dir / "full.script").string(), ""},
        {(dir / "drags.script").string(),
         (dir / "drags.script").string() +
             ":67: a script holds at most 200000 steps, a drag's moves included"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        InputScript script;
        std::vector<std::string> problems;
        // Load must return true exactly for the case that expects no problem.
        EXPECT_EQ(InputScript::Load(c.file, script, problems), c.problem.empty());
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
            EXPECT_EQ(script.Steps().size(), (std::size_t{1} << 20) / step.size());
        } else {
            ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
            EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
        }
    }
    std::filesystem::remove_all(dir);
}

// A full-screen drag area and a button; the script's events arrive as a finger's would.
TEST(InputScriptPlayer, DeliversEachStepInTheFrameItIsDue) {
    LogCapture log;
    World world;
    ui::UiSystem& hud = world.System<ui::UiSystem>();
    Object* canvas = world.CreateObject("HUD");
    canvas->AddComponent<ui::Canvas>();
    Object* areaObject = world.CreateObject("Area", canvas);
    auto* areaWidget = areaObject->AddComponent<ui::Widget>();
    // Anchored from corner to corner with no extra size, the area covers the button too. The click
    // must still reach the button.
    areaWidget->SetAnchors(Vec2(0.0f), Vec2(1.0f));
    areaWidget->SetSize(Vec2(0.0f));
    auto* area = areaObject->AddComponent<ui::DragArea>();
    Object* buttonObject = world.CreateObject("Button", canvas);
    buttonObject->AddComponent<ui::Widget>()->SetSize(Vec2(200.0f, 100.0f));
    auto* button = buttonObject->AddComponent<ui::Button>();
    std::vector<std::string> seen;
    // The handle has to be kept in a variable: a subscription ends when its handle dies, so an
    // ignored result would leave nothing listening.
    const Subscription begins = area->OnBeginDrag.Subscribe([&](const ui::PointerEvent& e) {
        // Reports where the finger went down, although the event comes only with the later move.
        // That is why 10% of the width is expected here and not 25%.
        seen.push_back("begin " + std::to_string(int(e.pressPosition.x)) + " at " +
                       std::to_string(world.GetTime().frameCount));
    });
    const Subscription ends = area->OnEndDrag.Subscribe([&](const ui::PointerEvent& e) {
        seen.push_back("end " + std::to_string(int(e.position.x)) + " at " +
                       std::to_string(world.GetTime().frameCount));
    });
    const Subscription clicks = button->OnClick.Subscribe(
        [&] { seen.push_back("click at " + std::to_string(world.GetTime().frameCount)); });

    InputScript script;
    std::vector<std::string> problems;
    ASSERT_TRUE(
        InputScript::Parse("0.1 press 10% 100\n0.15 move 25% 100\n0.3 release 25% 100\n0.5 click HUD/Button\n"
                           "0.6 click HUD/Missing",
                           "play", script, problems));
    world.RunFrame(0.1f);  // a first layout
    // Script time counts from here and not from the world's start, so the frame already run uses
    // up none of it.
    world.System<InputScriptPlayer>().Play(script);
    for (int i = 0; i < 8; ++i) {
        world.RunFrame(0.1f);
    }
    // Read from the system so that the expected positions follow whatever size the screen has.
    const int width = static_cast<int>(hud.ScreenSize().x);
    // Frames are 0.1 s long and a step waits for the first frame that reaches its time. The move
    // at 0.15 is delivered at 0.2, in frame 3; the release at 0.3 in frame 4; the click at 0.5 in
    // frame 6.
    EXPECT_EQ(seen, (std::vector<std::string>{"begin " + std::to_string(width / 10) + " at 3",
                                              "end " + std::to_string(width / 4) + " at 4", "click at 6"}));
    EXPECT_FALSE(world.System<InputScriptPlayer>().Playing());
    // A path that finds nothing is logged with the script's name and line, and it does not keep
    // the player from finishing.
    EXPECT_TRUE(log.Contains(LogLevel::error, "play:5: no HUD element on screen at HUD/Missing"))
        << log.Text();
}

// The pause menu's buttons sit under "Pause Menu": a click names them with the
// spaces in their names, as a player's script writes "click Pause Menu/Page/Card/Quit".
TEST(InputScriptPlayer, AClickNamesAPathWhoseNamesHoldSpaces) {
    World world;
    Object* menu = world.CreateObject("Pause Menu");
    menu->AddComponent<ui::Canvas>();
    Object* page = world.CreateObject("Page", menu);
    page->AddComponent<ui::Widget>()->SetSize(Vec2(600.0f, 400.0f));
    Object* quitObject = world.CreateObject("Quit", page);
    quitObject->AddComponent<ui::Widget>()->SetSize(Vec2(200.0f, 100.0f));
    int clicks = 0;
    const Subscription quit = quitObject->AddComponent<ui::Button>()->OnClick.Subscribe([&] { ++clicks; });

    InputScript script;
    std::vector<std::string> problems;
    ASSERT_TRUE(
        InputScript::Parse("0.2 click Pause Menu/Page/Quit   # the menu's Quit", "menu", script, problems))
        << ::testing::PrintToString(problems);
    ASSERT_EQ(script.Steps().size(), 1u);
    // The target runs to the comment sign, with the spaces inside it kept and those before the "#"
    // dropped.
    EXPECT_EQ(script.Steps()[0].target, "Pause Menu/Page/Quit");
    world.RunFrame(0.1f);
    world.System<InputScriptPlayer>().Play(script);
    // Enough frames to reach the click at 0.2.
    for (int i = 0; i < 3; ++i) {
        world.RunFrame(0.1f);
    }
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ww::input
