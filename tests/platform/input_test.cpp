/*
 * Queues pointer and key events in the input system, runs world frames by hand and compares what a
 * HUD drag area then hands out with what is expected. The fixture writes each event the joystick
 * area fires into a shared list, and the tests read that list as a sequence of kinds or look into
 * single events. Injected input does nothing until a frame runs, so a test injects first, runs
 * frames next and checks last. Finger drags set the standard, and steering with keys has to
 * produce the same sequence.
 */
#include "platform/input/input_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace ww::input {
namespace {

// Shorter than the 0.02 s physics step, so frames and physics steps do not pair up one to one.
constexpr float kFrame = 1.0f / 60.0f;

// Holds its own copy of the event, so the positions and pointer id can still be read after the
// callback has returned.
struct Seen {
    std::string kind;
    ui::PointerEvent event;
};

// A full-screen joystick area under a screen canvas, with every event it gets written down.
class InputTest : public ::testing::Test {
protected:
    InputTest() : input(world.System<InputSystem>()), hud(world.System<ui::UiSystem>()) {
        Log::SetQuiet(true);
        Object* canvas = world.CreateObject("Hud");
        canvas->AddComponent<ui::Canvas>();
        joystick = AddDragArea("Joystick", canvas);
        // Marks this area as the one the steering keys drive; an area added without the mark gets
        // no keyboard events.
        joystick->SetKeyboardSteering(true);
        Record(*joystick, seen);
    }

    ui::DragArea* AddDragArea(const std::string& name, Object* parent) {
        Object* object = world.CreateObject(name, parent);
        auto* widget = object->AddComponent<ui::Widget>();
        // Anchored to opposite corners of the parent with no extra size, the widget covers the
        // parent exactly.
        widget->SetAnchors(Vec2(0.0f), Vec2(1.0f));
        widget->SetSize(Vec2(0.0f));
        return object->AddComponent<ui::DragArea>();
    }

    // The handlers keep a reference to log, so the vector has to exist for as long as the area can
    // still fire.
    void Record(ui::DragArea& area, std::vector<Seen>& log) {
        // Builds one handler per event. It stores the bare pointer to the kind, which is fine
        // because the callers pass string literals.
        auto add = [&log](const char* kind) {
            return [&log, kind](const ui::PointerEvent& e) { log.push_back({kind, e}); };
        };
        // The returned subscriptions are kept in a member because letting one go ends the
        // listening.
        listening.push_back(area.OnPointerDown.Subscribe(add("down")));
        listening.push_back(area.OnBeginDrag.Subscribe(add("begin")));
        listening.push_back(area.OnDrag.Subscribe(add("drag")));
        listening.push_back(area.OnPointerUp.Subscribe(add("up")));
        listening.push_back(area.OnEndDrag.Subscribe(add("end")));
    }

    // The kinds in order, runs of drags written once.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const Seen& s : seen) {
            // Skips an entry only when it and the one before are both drags: down, begin, drag,
            // drag, up, end becomes down, begin, drag, up, end. Two downs in a row would both
            // stay, so a doubled press still shows.
            if (kinds.empty() || kinds.back() != s.kind || s.kind != "drag") {
                kinds.push_back(s.kind);
            }
        }
        return kinds;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.RunFrame(kFrame);
        }
    }

    // Has to be declared before input and hud: members are initialised in declaration order, and
    // both references are fetched from the world.
    World world;
    InputSystem& input;
    ui::UiSystem& hud;
    ui::DragArea* joystick = nullptr;
    std::vector<Seen> seen;
    std::vector<Subscription> listening;  // last: ends before what it writes into
};

TEST_F(InputTest, InjectedEventsWaitForTheNextFramesInputStep) {
    input.Inject(PointerDown{1, Vec2(300.0f, 200.0f)});
    input.Inject(PointerMove{1, Vec2(320.0f, 200.0f)});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(input.PendingCount(), 2u);

    Frames(1);
    // One move is enough for both begin and drag. On release the pointer's up comes before the
    // drag's end.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"down", "begin", "drag"}));
    input.Inject(PointerUp{1, Vec2(320.0f, 200.0f)});
    Frames(1);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
}

TEST_F(InputTest, RightMouseButtonDoesNotPressTheHud) {
    // The third value is the button. Press and release name the same one, and the move between
    // them must not start a drag either.
    input.Inject(PointerDown{0, Vec2(300.0f, 200.0f), 2});
    input.Inject(PointerMove{0, Vec2(320.0f, 200.0f)});
    input.Inject(PointerUp{0, Vec2(320.0f, 200.0f), 2});
    Frames(1);
    EXPECT_TRUE(seen.empty());
}

TEST_F(InputTest, SteeringKeysGiveTheSameEventsAsAFingerDrag) {
    // The keyboard's virtual finger presses at the centre of the joystick, which fills the screen,
    // so the real finger starts at the same spot.
    const Vec2 centre = hud.ScreenSize() * 0.5f;
    input.Inject(PointerDown{1, centre});
    input.Inject(PointerMove{1, centre});
    Frames(1);
    input.Inject(PointerMove{1, centre + Vec2(100.0f, 0.0f)});
    Frames(1);
    input.Inject(PointerUp{1, centre + Vec2(100.0f, 0.0f)});
    Frames(1);
    const std::vector<std::string> finger = Kinds();
    ASSERT_EQ(finger, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));

    seen.clear();
    input.Inject(KeyDown{Key::d});
    Frames(3);
    ASSERT_TRUE(input.Steering());
    input.Inject(KeyUp{Key::d});
    Frames(2);
    EXPECT_EQ(Kinds(), finger);
    EXPECT_FALSE(input.Steering());

    // Down and begin at the joystick's centre; the drags a full radius to the right.
    EXPECT_EQ(seen.front().event.pointerId, ui::kKeyboardPointerId);
    EXPECT_EQ(seen[1].event.position, centre);
    // The sequence closes with drag, up, end, so the last drag is third from the back.
    const Seen& lastDrag = seen[seen.size() - 3];
    ASSERT_EQ(lastDrag.kind, "drag");
    EXPECT_EQ(lastDrag.event.position - seen[1].event.position, Vec2(100.0f, 0.0f));
    // Counted in the raw list, because Kinds() folds the drags into one.
    int drags = 0;
    for (const Seen& s : seen) {
        drags += s.kind == "drag" ? 1 : 0;
    }
    EXPECT_GE(drags, 3);  // one each frame the key is held
}

struct SteerCase {
    const char* name;
    std::vector<Key> keys;
    Vec2 direction;
};
// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const SteerCase& c, std::ostream* os) {
    *os << c.name;
}

class SteeringDirectionTest : public InputTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteeringDirectionTest, HeldKeysPointTheVirtualFinger) {
    const SteerCase& c = GetParam();
    for (Key key : c.keys) {
        input.Inject(KeyDown{key});
    }
    Frames(2);
    EXPECT_NEAR(input.SteeringDirection().x, c.direction.x, 1e-5f);
    EXPECT_NEAR(input.SteeringDirection().y, c.direction.y, 1e-5f);
    // Holds for the opposed keys too: a and d cancel to a zero direction, yet the virtual finger
    // still presses, with no offset.
    ASSERT_FALSE(seen.empty());
    // The offset from the press point is the direction times the radius. With a radius of 100, s
    // and d together give about (70.7, -70.7).
    const Vec2 offset = seen.back().event.position - seen.back().event.pressPosition;
    EXPECT_NEAR(offset.x, c.direction.x * input.SteeringRadius(), 1e-3f);
    EXPECT_NEAR(offset.y, c.direction.y * input.SteeringRadius(), 1e-3f);
}

// One over the square root of two, so two keys together give a direction of length 1, no stronger
// than a single key.
const float kDiagonal = 0.70710678f;
// In upTwice, w and the up arrow ask for the same direction, and the result must stay at length 1
// instead of doubling.
INSTANTIATE_TEST_SUITE_P(Cases, SteeringDirectionTest,
                         ::testing::Values(SteerCase{"up", {Key::w}, {0.0f, 1.0f}},
                                           SteerCase{"leftArrow", {Key::left}, {-1.0f, 0.0f}},
                                           SteerCase{"downRight", {Key::s, Key::d}, {kDiagonal, -kDiagonal}},
                                           SteerCase{"upTwice", {Key::w, Key::up}, {0.0f, 1.0f}},
                                           SteerCase{"opposed", {Key::a, Key::d}, {0.0f, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, KeysWaitWhileAFingerDragsAndAFingerTakesOverFromTheKeys) {
    input.Inject(PointerDown{1, Vec2(200.0f, 200.0f)});
    input.Inject(PointerMove{1, Vec2(250.0f, 200.0f)});
    input.Inject(KeyDown{Key::w});
    Frames(2);
    EXPECT_FALSE(input.Steering());
    // Releases finger and key together, so that the second half starts with nothing held.
    input.Inject(PointerUp{1, Vec2(250.0f, 200.0f)});
    input.Inject(KeyUp{Key::w});
    Frames(1);

    seen.clear();
    input.Inject(KeyDown{Key::w});
    Frames(1);
    ASSERT_TRUE(input.Steering());
    input.Inject(PointerDown{2, Vec2(500.0f, 300.0f)});
    input.Inject(PointerMove{2, Vec2(520.0f, 300.0f)});
    Frames(2);
    EXPECT_FALSE(input.Steering());  // still held, but the finger has the joystick
    // The first five events belong to the keyboard's drag, which is closed with up and end before
    // finger 2 presses.
    const std::vector<std::string> expected = {"down", "begin", "drag", "up", "end", "down", "begin", "drag"};
    EXPECT_EQ(Kinds(), expected);
    EXPECT_EQ(seen.back().event.pointerId, 2);
}

TEST_F(InputTest, KeysSteerTheMarkedDragAreaNotALaterOne) {
    std::vector<Seen> other;
    Record(*AddDragArea("Minimap", world.FindByName("Hud")), other);
    input.Inject(KeyDown{Key::a});
    Frames(1);
    EXPECT_TRUE(other.empty());
    EXPECT_FALSE(seen.empty());
}

// At three frames a second a short tap's press and release come in one frame:
// the key stays down for the physics steps (0.02 s) its tap lasted, at least one,
// though they run on into the next frame; a tap of unknown moments lasts 0.1 s.
TEST_F(InputTest, AKeyTapWithinOneFrameHoldsTheKeyForItsLength) {
    // Expected steps are the tap's length over 0.02 s: 0.15 s is 7.5 steps and counts as 8, 0.3 s
    // gives 15, and 0.001 s is raised to 1. Unknown moments take 0.1 s, hence 5.
    const struct {
        const char* name;
        double down;
        double up;
        std::uint64_t steps;
    } taps[] = {
        {"0.15 s", 10.0, 10.15, 8},
        {"0.3 s", 20.0, 20.3, 15},
        {"a millisecond", 30.0, 30.001, 1},
        {"unknown moments", kUnknownTime, kUnknownTime, 5},
        {"0.5 s, past its frame", 40.0, 40.5, 25},
    };
    std::uint64_t begunAt = 0;
    std::uint64_t endedAt = 0;
    const Subscription begins = joystick->OnBeginDrag.Subscribe(
        [&](const ui::PointerEvent&) { begunAt = world.GetTime().physicsStepCount; });
    const Subscription ends = joystick->OnEndDrag.Subscribe(
        [&](const ui::PointerEvent&) { endedAt = world.GetTime().physicsStepCount; });
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.name);
        // Zero stands for "not ended yet", so an end left from the previous tap cannot pass for
        // this one's.
        endedAt = 0;
        input.Inject(KeyDown{Key::d}, tap.down);
        input.Inject(KeyUp{Key::d}, tap.up);
        // Two frames give about 0.67 s, or 33 steps, enough for the longest tap of 25 steps, which
        // does not fit into the first frame.
        world.RunFrame(1.0f / 3.0f);
        world.RunFrame(1.0f / 3.0f);
        ASSERT_NE(endedAt, 0u) << "the tap ended";
        EXPECT_EQ(endedAt - begunAt, tap.steps);
        EXPECT_FALSE(input.KeyHeld(Key::d));
        EXPECT_FALSE(input.Steering());
    }
}

// A tap while the game stands still moves nothing later: it ends with the next
// frame, before the game goes on.
TEST_F(InputTest, ATapWhileTheGameStandsStillEndsWithTheNextFrame) {
    // Frames still run and take input while this is above zero, but the game itself does not go
    // on.
    world.GetTime().pauseHolds = 1;
    input.Inject(KeyDown{Key::a}, 5.0);
    input.Inject(KeyUp{Key::a}, 5.2);
    Frames(1);
    // The press is visible for one whole frame although its release was already queued.
    EXPECT_TRUE(input.Steering());
    Frames(1);
    EXPECT_FALSE(input.KeyHeld(Key::a));
    EXPECT_FALSE(input.Steering());
    world.GetTime().pauseHolds = 0;
    seen.clear();
    Frames(3);
    EXPECT_TRUE(seen.empty());
}

TEST_F(InputTest, KeyStateIgnoresRepeatsAndReportsPresses) {
    int downs = 0;
    const Subscription counting =
        input.OnKeyDown.Subscribe([&](Key key) { downs += key == Key::escape ? 1 : 0; });
    input.Inject(KeyDown{Key::escape});
    // The second value marks a repeat from a key held down, which must not count as another press.
    input.Inject(KeyDown{Key::escape, true});
    Frames(1);
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(input.KeyHeld(Key::escape));
    // Pressed is true just for the frame that took the key down; held lasts until the release.
    EXPECT_TRUE(input.KeyPressed(Key::escape));
    Frames(1);
    EXPECT_FALSE(input.KeyPressed(Key::escape));
    input.Inject(KeyUp{Key::escape});
    Frames(1);
    EXPECT_FALSE(input.KeyHeld(Key::escape));
}

TEST(KeyNames, WindowNamesMapToKeysInAnyCase) {
    EXPECT_EQ(KeyFromName("W"), Key::w);
    EXPECT_EQ(KeyFromName("left"), Key::left);
    EXPECT_EQ(KeyFromName("Return"), Key::enter);
    EXPECT_EQ(KeyFromName("F11"), Key::f11);
    EXPECT_EQ(KeyFromName("Keypad 5"), Key::unknown);
    EXPECT_STREQ(KeyName(Key::escape), "Escape");
}

}  // namespace
}  // namespace ww::input
