/*
 * Exercises the UI system end to end: a shared fixture builds a world with one screen canvas,
 * tests hang elements on it, feed pointer or wheel input, and read back rects, hit tests,
 * callbacks and draw commands. Element rects and pointer positions are pixels with y running up
 * from the bottom left, while draw commands run y down from the top left, which is why expected
 * values there are written as 1080 minus y. Some tests call Layout before reading a rect; others
 * rely on the reader or the draw list bringing the layout up to date. The fill-geometry and
 * scrollbar tests need no scene and work on plain numbers.
 */
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/radial_fill.h"
#include "platform/ui/widget.h"

namespace ww {
namespace {

// A scene component with an operation, for buttons' editor-set action lists.
class HudTestClickCounter : public Component {
    WW_COMPONENT(HudTestClickCounter, Component)
public:
    // Gives the operation the name "Count", which the button click test looks up with
    // FindOperation; the two strings must stay equal.
    static void Describe(TypeBuilder<HudTestClickCounter>& type) {
        type.Operation("Count", &HudTestClickCounter::Count);
    }
    void Count() { ++count; }
    int count = 0;
};
WW_REGISTER_COMPONENT(HudTestClickCounter)

}  // namespace

namespace ui {
namespace {

// Seconds of unscaled time per frame, so ten frames make one second.
constexpr float kFrame = 0.1f;

// A screen canvas whose reference resolution matches the default test screen, so
// canvas units are pixels unless a test changes the screen.
class UiTest : public ::testing::Test {
protected:
    // Takes a reference to the system held by the world, so the world has to be built first; the
    // declaration order of the two members sees to that.
    UiTest() : ui(world.System<UiSystem>()) {
        Log::SetQuiet(true);
        ui.SetScreenSize(Vec2(1920.0f, 1080.0f));
        canvasObject = world.CreateObject("Hud");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    // Sizes follow the anchors: where the two anchors meet, size is the element's own size, and
    // where they are apart it is added to the span between them. Anchors 0 to 1 with size 0
    // therefore fill the parent, and with size -40 leave 40 units over.
    Widget* Add(const std::string& name, Object* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                Vec2 position, Vec2 size) {
        // A null parent means directly under the canvas. Elements added later are later siblings,
        // which the tests on overlap depend on.
        Object* object = world.CreateObject(name, parent ? parent : canvasObject);
        Widget* widget = object->AddComponent<Widget>();
        widget->SetAnchors(anchorMin, anchorMax);
        widget->SetPivot(pivot);
        widget->SetAnchoredPosition(position);
        widget->SetSize(size);
        return widget;
    }
    // A centred element of the given size at an offset from the parent's centre.
    Widget* AddCentred(const std::string& name, Vec2 position, Vec2 size, Object* parent = nullptr) {
        return Add(name, parent, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), position, size);
    }
    // The Panel gives the button something to draw; its command is the one whose colour the
    // pressed and disabled checks read.
    Button* AddButton(const std::string& name, Vec2 position, Vec2 size, Object* parent = nullptr) {
        Widget* widget = AddCentred(name, position, size, parent);
        widget->GetObject().AddComponent<Panel>();
        return widget->GetObject().AddComponent<Button>();
    }
    // Press and release at one point with no move between them, so no drag can start. A test that
    // needs a drag sends the pointer events itself.
    void Tap(Vec2 at) {
        ui.PointerDown(1, at);
        ui.PointerUp(1, at);
    }
    // Half of the default 1920 x 1080 screen; it is not the middle once a test has set another
    // screen size.
    static Vec2 Centre() { return Vec2(960.0f, 540.0f); }

    // Must stay declared above ui: members are initialised in this order, and ui is fetched from
    // the world.
    World world;
    UiSystem& ui;
    Object* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// ---------------------------------------------------------------- buttons

struct ClickCase {
    const char* name;
    bool interactable;
    // Where the finger lifts; the press is at the screen centre in each case. The button covers x
    // 810 to 1110 and y 480 to 600, so (1000, 560) is a release inside after a small slip and
    // (100, 100) is one well outside.
    Vec2 releaseAt;
    int expectedRuns;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonClickTest : public UiTest, public ::testing::WithParamInterface<ClickCase> {};

// A button has two kinds of listener, code subscribed to OnClick and the action list set as data.
// Both are counted, so a click that reaches one but not the other, or one of them twice, fails.
TEST_P(ButtonClickTest, RunsEachListenerOnceOnlyForAnInteractableRelease) {
    const ClickCase& c = GetParam();
    Button* button = AddButton("Buy", Vec2(0.0f), Vec2(300.0f, 120.0f));
    button->SetInteractable(c.interactable);
    // Declared before the subscription, which captures it by reference, so it is destroyed after
    // it.
    int eventRuns = 0;
    const Subscription counting = button->OnClick.Subscribe([&] { ++eventRuns; });
    Object* target = world.CreateObject("Shop");
    auto* counter = target->AddComponent<HudTestClickCounter>();
    Action action;
    // An action names an object, a component type and an operation of that type. The count rising
    // on the target's own component shows that the three were resolved to the right instance.
    action.target.Reset(target);
    action.type = &HudTestClickCounter::StaticType();
    action.operation = action.type->FindOperation("Count");
    button->OnClickActions().actions.push_back(action);

    ui.PointerDown(1, Centre());
    ui.PointerUp(1, c.releaseAt);

    EXPECT_EQ(eventRuns, c.expectedRuns);
    EXPECT_EQ(counter->count, c.expectedRuns);
    // Holds for the release outside as well: lifting the finger ends the pressed state whether or
    // not it made a click.
    EXPECT_FALSE(button->Pressed());
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonClickTest,
                         ::testing::Values(ClickCase{"interactable", true, Vec2(1000.0f, 560.0f), 1},
                                           ClickCase{"notInteractable", false, Vec2(1000.0f, 560.0f), 0},
                                           ClickCase{"releasedOutside", true, Vec2(100.0f, 100.0f), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// However small a button is drawn (an upright phone draws the HUD small), a
// finger finds it within 44 points each way about its centre: 88 pixels on a
// screen of two pixels a point. A bigger button answers only where it is drawn.
TEST_F(UiTest, AFingerFindsASmallButtonWithin44PointsOfItsCentre) {
    struct Case {
        float pixelsPerPoint;
        Vec2 size;
        // Measured from the centre, so it is compared with half the touch area's width. The
        // 44-point area reaches 22 pixels at one pixel a point and 44 at two, hence the pairs 21
        // and 23, 43 and 45. The 30-pixel button itself reaches 15, so all four of those taps miss
        // what is drawn. The 300-wide one ends at 150, hence 149 and 151.
        float tapRightOfCentre;  // pixels
        bool clicks;
    };
    for (const Case c :
         {Case{1.0f, Vec2(30.0f), 21.0f, true}, Case{1.0f, Vec2(30.0f), 23.0f, false},
          Case{2.0f, Vec2(30.0f), 43.0f, true}, Case{2.0f, Vec2(30.0f), 45.0f, false},
          Case{1.0f, Vec2(300.0f, 120.0f), 149.0f, true}, Case{1.0f, Vec2(300.0f, 120.0f), 151.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << c.pixelsPerPoint << " px/pt, " << c.size.x << " wide, tap "
                                          << c.tapRightOfCentre << " px right");
        ui.SetPixelsPerPoint(c.pixelsPerPoint);
        Button* button = AddButton("Close", Vec2(0.0f), c.size);
        int clicks = 0;
        const Subscription counting = button->OnClick.Subscribe([&clicks] { ++clicks; });
        ui.Layout();
        Tap(Centre() + Vec2(c.tapRightOfCentre, 0.0f));
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        // The next case puts its button at the same centre, so this one has to be gone at once or
        // the two would overlap and compete for the tap.
        world.DestroyImmediate(button->ObjectPtr());
    }
}

TEST_F(UiTest, PressedButtonIsDrawnDarkerAndADisabledOneShaded) {
    Button* button = AddButton("Buy", Vec2(0.0f), Vec2(300.0f, 120.0f));
    // The caption is a child covering the whole button, so it is drawn after the button's panel,
    // as command 1, and lies over the point that is pressed.
    AddCentred("Caption", Vec2(0.0f), Vec2(300.0f, 120.0f), &button->GetObject())
        ->GetObject()
        .AddComponent<Label>()
        ->SetText("40");
    // Copied by value, as it is the colour from before the press that the later lists are compared
    // with.
    const Color normal = ui.DrawListFor(1920, 1080).at(0).color;

    ui.PointerDown(1, Centre());  // the caption must not take the button's press
    EXPECT_TRUE(button->Pressed());
    const DrawList& pressed = ui.DrawListFor(1920, 1080);
    EXPECT_LT(pressed.at(0).color.x, normal.x);
    EXPECT_LT(pressed.at(1).color.x, 1.0f);  // the caption is shaded with its button
    ui.PointerUp(1, Centre());

    button->SetInteractable(false);
    // Disabling shows in the alpha component w, whereas pressing was checked on x.
    EXPECT_LT(ui.DrawListFor(1920, 1080).at(0).color.w, normal.w);
}

TEST_F(UiTest, TopMostSiblingTakesTheClickAndSiblingOrderCanChangeIt) {
    Button* below = AddButton("Below", Vec2(0.0f), Vec2(300.0f, 120.0f));
    // Covers x 860 to 1160 against 810 to 1110 for the first button, so the screen centre at 960
    // lies in both and sibling order decides who gets the tap.
    Button* above = AddButton("Above", Vec2(50.0f, 0.0f), Vec2(300.0f, 120.0f));
    int belowClicks = 0;
    int aboveClicks = 0;
    const Subscription belowCounting = below->OnClick.Subscribe([&] { ++belowClicks; });
    const Subscription aboveCounting = above->OnClick.Subscribe([&] { ++aboveClicks; });

    Tap(Centre());
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);

    // Index 0 makes it the first child of the canvas, so it now lies beneath its sibling and the
    // same tap goes to the other button.
    above->GetObject().SetSiblingIndex(0);
    Tap(Centre());
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(aboveClicks, 1);

    // x is 820, between the lower button's left edge at 810 and the other's at 860.
    Tap(Centre() - Vec2(140.0f, 0.0f));  // only the lower button reaches here
    EXPECT_EQ(belowClicks, 2);
}

TEST_F(UiTest, PanelShieldsButtonsBeneathButAnInvisibleOneDoesNot) {
    Button* button = AddButton("Drop", Vec2(0.0f), Vec2(300.0f, 120.0f));
    int clicks = 0;
    const Subscription counting = button->OnClick.Subscribe([&] { ++clicks; });
    // Added after the button, so it lies on top, and at 1000 x 800 it covers the button
    // completely.
    Panel* shield = AddCentred("Modal", Vec2(0.0f), Vec2(1000.0f, 800.0f))->GetObject().AddComponent<Panel>();

    Tap(Centre());
    EXPECT_EQ(clicks, 0);

    shield->SetAlpha(0.0f);  // a faded-out screen cover must not swallow taps
    Tap(Centre());
    EXPECT_EQ(clicks, 1);

    // The object is switched off before the alpha goes back to 1, so this tap passes because the
    // object is inactive and not because the panel is invisible.
    shield->GetObject().SetActive(false);
    shield->SetAlpha(1.0f);
    Tap(Centre());
    EXPECT_EQ(clicks, 2);
}

// ---------------------------------------------------------------- drags

struct Recorded {
    std::string kind;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
};

// What an area's events wrote down, for as long as it listens.
struct Recording : std::vector<Recorded> {
    std::vector<Subscription> listening;
};

// Returns the log on the heap because the listeners keep its raw address; a Recording returned or
// moved by value could leave them writing to the old place. Keep the result for as long as the
// area may raise events.
std::unique_ptr<Recording> Record(DragArea& area) {
    auto log = std::make_unique<Recording>();
    // Makes one listener per event kind. The capture replaces the unique_ptr with a plain pointer
    // of the same name, so the listeners do not own the log, and kind points at a string literal,
    // which lives for the whole program.
    auto add = [log = log.get()](const char* kind) {
        return [log, kind](const PointerEvent& e) {
            log->push_back({kind, e.position, e.delta, e.pressPosition});
        };
    };
    log->listening.push_back(area.OnPointerDown.Subscribe(add("down")));
    log->listening.push_back(area.OnBeginDrag.Subscribe(add("begin")));
    log->listening.push_back(area.OnDrag.Subscribe(add("drag")));
    log->listening.push_back(area.OnPointerUp.Subscribe(add("up")));
    log->listening.push_back(area.OnEndDrag.Subscribe(add("end")));
    return log;
}

// The area spans the whole canvas through its anchors, so the press lands in it wherever it is.
// One move can raise two events: the first move gives both "begin" and "drag" at (110, 100), so
// two moves leave six records.
TEST_F(UiTest, DragGivesDownBeginDragsUpAndEndInOrderWithPositions) {
    DragArea* area = Add("Joystick", nullptr, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f))
                         ->GetObject()
                         .AddComponent<DragArea>();
    const std::unique_ptr<Recording> log = Record(*area);

    ui.PointerDown(3, Vec2(100.0f, 100.0f));
    ui.PointerMove(3, Vec2(110.0f, 100.0f));
    ui.PointerMove(3, Vec2(130.0f, 140.0f));
    ui.PointerUp(3, Vec2(130.0f, 140.0f));

    const std::vector<std::string> kinds = {"down", "begin", "drag", "drag", "up", "end"};
    // An assertion that stops the test, because the loop and the checks below index the log.
    ASSERT_EQ(log->size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ((*log)[i].kind, kinds[i]) << i;
        EXPECT_EQ((*log)[i].pressPosition, Vec2(100.0f, 100.0f)) << i;
    }
    EXPECT_EQ((*log)[1].position, Vec2(110.0f, 100.0f));
    EXPECT_EQ((*log)[2].position, Vec2(110.0f, 100.0f));
    EXPECT_EQ((*log)[3].position, Vec2(130.0f, 140.0f));
    // The step since the previous move, (130 - 110, 140 - 100), and not the distance from the
    // press, which would be (30, 40).
    EXPECT_EQ((*log)[3].delta, Vec2(20.0f, 40.0f));
    EXPECT_FALSE(area->Dragging());
}

// A 400-high view shows part of a 1000-high content, so the content can travel 600. The content
// starts with its top at y 740, level with the view's, and moving it up shows what lies further
// down. The steps build on each other: each drag or wheel turn starts from where the last one left
// the content.
TEST_F(UiTest, ButtonInsideAScrollAreaLosesItsClickWhenTheFingerScrolls) {
    Widget* view = AddCentred("View", Vec2(0.0f), Vec2(600.0f, 400.0f));
    // With the pivot on the top edge, the position 200 above the centre places that edge at 540 +
    // 200 = 740.
    view->SetPivot(Vec2(0.5f, 1.0f));
    view->SetAnchoredPosition(Vec2(0.0f, 200.0f));  // top edge at y 740, bottom at 340
    ScrollArea* scroll = view->GetObject().AddComponent<ScrollArea>();
    view->GetObject().AddComponent<Panel>();
    // Anchored along the view's top edge with its pivot there too: it takes the view's width, and
    // an offset of zero is the unscrolled start.
    Widget* content = Add("Content", &view->GetObject(), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(0.5f, 1.0f),
                          Vec2(0.0f), Vec2(0.0f, 1000.0f));
    scroll->SetContent(content);
    Button* row = AddButton("Row", Vec2(0.0f), Vec2(500.0f, 100.0f), &content->GetObject());
    row->GetComponent<Widget>()->SetAnchors(Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f));
    row->GetComponent<Widget>()->SetAnchoredPosition(Vec2(0.0f, -60.0f));  // row centre 60 below the top
    Button* hidden = AddButton("Far row", Vec2(0.0f), Vec2(500.0f, 100.0f), &content->GetObject());
    hidden->GetComponent<Widget>()->SetAnchors(Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f));
    hidden->GetComponent<Widget>()->SetAnchoredPosition(Vec2(0.0f, -900.0f));  // below the view
    int clicks = 0;
    int hiddenClicks = 0;
    const Subscription rowCounting = row->OnClick.Subscribe([&] { ++clicks; });
    const Subscription hiddenCounting = hidden->OnClick.Subscribe([&] { ++hiddenClicks; });

    // The centre of the row while the content is unscrolled: 740 - 60.
    const Vec2 onRow(960.0f, 680.0f);
    ui.PointerDown(1, onRow);
    // The finger is let go 150 higher, and the content has followed it by the same 150. The press
    // began on the row, but the scroll area took the gesture, so no click is due.
    ui.PointerMove(1, onRow + Vec2(0.0f, 150.0f));
    ui.PointerUp(1, onRow + Vec2(0.0f, 150.0f));
    EXPECT_EQ(clicks, 0);
    ui.Layout();
    EXPECT_FLOAT_EQ(content->Rect().max.y, 740.0f + 150.0f);

    // Works out at y -10, far below the view's bottom edge at 340. The row is laid out there, but
    // being outside the view it must not be hit.
    Tap(Vec2(960.0f, 740.0f - 900.0f + 150.0f));  // where the far row would be, outside the view
    EXPECT_EQ(hiddenClicks, 0);

    ui.PointerDown(1, onRow);  // far past the end: the content stops with its bottom at the view's
    ui.PointerMove(1, onRow + Vec2(0.0f, 5000.0f));
    ui.PointerUp(1, onRow + Vec2(0.0f, 5000.0f));
    ui.Layout();
    // The view's bottom edge. The content's top is then at 1340, the full 600 above its start,
    // which reads as a vertical position of 1.
    EXPECT_FLOAT_EQ(content->Rect().min.y, 340.0f);
    EXPECT_FLOAT_EQ(scroll->VerticalPosition(), 1.0f);

    // Moves the content through its object and not through the scroll area; the next layout has to
    // take that place over.
    content->GetObject().SetLocalPosition(Vec3(0.0f));  // back to the start, as the office page does
    const DrawList& list = ui.DrawListFor(1920, 1080);
    EXPECT_FLOAT_EQ(content->Rect().max.y, 740.0f);
    // Command 0 is the view's own panel; the row's follows as the first thing drawn inside the
    // content.
    const DrawCommand& rowPanel = list.at(1);
    EXPECT_TRUE(rowPanel.clip);
    // The clip is the view's rect with y turned over: its top at 740 becomes 340, and its bottom
    // at 340 becomes 740.
    EXPECT_EQ(rowPanel.clipMin, glm::vec2(660.0f, 1080.0f - 740.0f));
    EXPECT_EQ(rowPanel.clipMax, glm::vec2(1260.0f, 1080.0f - 340.0f));
    Tap(onRow);
    EXPECT_EQ(clicks, 1);

    ui.Wheel(onRow, -2.0f);  // towards the player: on through the content
    ui.Layout();
    // Two notches moved the content 120, so 60 a notch. Five notches back would be 300, more than
    // the 120 there is, so the next check finds it stopped at the start.
    EXPECT_FLOAT_EQ(content->Rect().max.y, 740.0f + 120.0f);
    ui.Wheel(onRow, 5.0f);  // back, no further than the start
    ui.Layout();
    EXPECT_FLOAT_EQ(content->Rect().max.y, 740.0f);
}

// ---------------------------------------------------------------- layout

struct LayoutCase {
    const char* name;
    // In canvas units, while the expected corners are in pixels. For example,
    // topRightOnNarrowScreen has scale 3/4: the right edge is 1440 - 20 * 3/4 = 1425 and the left
    // 1425 - 100 * 3/4 = 1350. In centredPivotOffset the pivot point sits at the centre, so the
    // left edge is 960 - 0.25 * 400 = 860 and the bottom 540 - 0.75 * 200 = 390.
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec2 screen;
    Vec2 expectedMin, expectedMax;  // bottom-left pixels
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class WidgetLayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(WidgetLayoutTest, AnchorsAndPivotPlaceTheRect) {
    const LayoutCase& c = GetParam();
    Widget* widget = Add("Element", nullptr, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    // Set after the element exists, so the element has to follow a change of screen and not just
    // the size it was made under.
    ui.SetScreenSize(c.screen);
    ui.Layout();
    // The tolerance covers the expected thirds, which are written to three decimals.
    EXPECT_NEAR(widget->Rect().min.x, c.expectedMin.x, 0.01f);
    EXPECT_NEAR(widget->Rect().min.y, c.expectedMin.y, 0.01f);
    EXPECT_NEAR(widget->Rect().max.x, c.expectedMax.x, 0.01f);
    EXPECT_NEAR(widget->Rect().max.y, c.expectedMax.y, 0.01f);
}

// The canvas fits its 1920 x 1080 units to the screen, turned on a portrait one:
// 720 high is 2/3 of a pixel per unit, a 2560-wide screen keeps the height's scale
// and is wider, a 1440-wide one is fitted by its width (3/4), and a 1080 x 1920
// portrait screen lays out 1080 units wide.
INSTANTIATE_TEST_SUITE_P(Cases, WidgetLayoutTest,
                         ::testing::Values(LayoutCase{"cornerAtReference",
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {20, 30},
                                                      {200, 100},
                                                      {1920, 1080},
                                                      {20, 30},
                                                      {220, 130}},
                                           LayoutCase{"cornerScaledDown",
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {20, 30},
                                                      {200, 100},
                                                      {1280, 720},
                                                      {13.333f, 20},
                                                      {146.667f, 86.667f}},
                                           LayoutCase{"topRightAtReference",
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-20, -20},
                                                      {100, 50},
                                                      {1920, 1080},
                                                      {1800, 1010},
                                                      {1900, 1060}},
                                           LayoutCase{"topRightOnWideScreen",
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-20, -20},
                                                      {100, 50},
                                                      {2560, 1080},
                                                      {2440, 1010},
                                                      {2540, 1060}},
                                           LayoutCase{"topRightOnNarrowScreen",
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-20, -20},
                                                      {100, 50},
                                                      {1440, 1080},
                                                      {1350, 1027.5f},
                                                      {1425, 1065}},
                                           LayoutCase{"bottomStripOnPortrait",
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 10},
                                                      {-40, 120},
                                                      {1080, 1920},
                                                      {20, 10},
                                                      {1060, 130}},
                                           LayoutCase{"centredPivotOffset",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.25f, 0.75f},
                                                      {0, 0},
                                                      {400, 200},
                                                      {1920, 1080},
                                                      {860, 390},
                                                      {1260, 590}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ChildrenLayOutInsideTheirParentAndTheDrawListIsTopLeft) {
    Widget* panel =
        Add("Panel", nullptr, Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), Vec2(100.0f, 200.0f), Vec2(400.0f, 300.0f));
    panel->GetObject().AddComponent<Panel>();
    // Its pivot is centred on the panel's top right corner at (500, 500), so it spans 470 to 530
    // and hangs half outside the parent. An ordinary parent places its children but does not cut
    // them off.
    Widget* close =
        Add("Close", &panel->GetObject(), Vec2(1.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(60.0f));
    close->GetObject().AddComponent<Image>()->SetSprite("close");

    const DrawList& list = ui.DrawListFor(1920, 1080);
    EXPECT_EQ(close->Rect().min, Vec2(470.0f, 470.0f));
    EXPECT_EQ(close->Rect().max, Vec2(530.0f, 530.0f));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, DrawKind::rect);
    // The smaller y is now the top edge: the panel's top at 500 becomes 580.
    EXPECT_EQ(list[0].min, glm::vec2(100.0f, 1080.0f - 500.0f));
    EXPECT_EQ(list[0].max, glm::vec2(500.0f, 1080.0f - 200.0f));
    EXPECT_EQ(list[1].kind, DrawKind::icon);
    EXPECT_EQ(list[1].text, "close");
}

// At 1280 x 720 a canvas unit is 2/3 of a pixel, so a mix-up of units and pixels shows. The
// object's position is in pixels, and setting it must carry over to the element at the next layout
// and not be overwritten by it.
TEST_F(UiTest, MovingAHudObjectInScreenPixelsMovesItsElement) {
    ui.SetScreenSize(Vec2(1280.0f, 720.0f));  // pixels are not canvas units here
    Widget* arrow = AddCentred("Edge arrow", Vec2(0.0f), Vec2(80.0f));
    ui.Layout();
    EXPECT_EQ(arrow->ScreenPosition(), Vec2(640.0f, 360.0f));
    EXPECT_NEAR(arrow->GetObject().Position().x, 640.0f, 1e-3f);

    arrow->GetObject().SetPosition(Vec3(1280.0f, 200.0f, 0.0f));
    arrow->GetObject().SetLocalEulerAngles(Vec3(0.0f, 0.0f, 45.0f));
    arrow->GetObject().AddComponent<Image>()->SetSprite("arrow");
    const DrawList& list = ui.DrawListFor(1280, 720);
    EXPECT_NEAR(arrow->ScreenPosition().x, 1280.0f, 1e-2f);
    EXPECT_NEAR(arrow->ScreenPosition().y, 200.0f, 1e-2f);
    ASSERT_EQ(list.size(), 1u);
    // Still plus 45 although y is turned over in the draw list; whatever draws the command has to
    // allow for that.
    EXPECT_NEAR(list[0].rotation, 45.0f, 1e-3f);
    EXPECT_NEAR((list[0].min.x + list[0].max.x) * 0.5f, 1280.0f, 1e-2f);
    EXPECT_NEAR((list[0].min.y + list[0].max.y) * 0.5f, 720.0f - 200.0f, 1e-2f);
}

// A card that fits inside: 1200 x 900 units a little below the centre, 40 units
// from the sides and the bottom and 170 from the top (the HUD's top row). An
// upright phone shrinks it to the 1000 units across it has; a 16:9 screen shrinks
// it to the 870 units of height and moves it down to keep the top clear; a 4:3
// screen has room for it as designed, and the same card is back in place there.
// The close button in its corner shrinks with it and takes the tap.
TEST_F(UiTest, AFitInsideCardShrinksAndMovesInOnEachScreenAndIsBackOnARoomyOne) {
    Widget* card = AddCentred("Card", Vec2(0.0f, -10.0f), Vec2(1200.0f, 900.0f));
    // The last component is the margin at the top, as the 16:9 row shows: 1080 - 170 = 910 is the
    // card's upper edge.
    card->SetFitInside(true, Vec4(40.0f, 40.0f, 40.0f, 170.0f));
    card->GetObject().AddComponent<Panel>();
    Widget* close = Add("Close", &card->GetObject(), Vec2(1.0f), Vec2(1.0f), Vec2(0.5f), Vec2(-65.0f, -50.0f),
                        Vec2(90.0f));
    close->GetObject().AddComponent<Panel>();
    int clicks = 0;
    const Subscription counting =
        close->GetObject().AddComponent<Button>()->OnClick.Subscribe([&] { ++clicks; });

    struct Row {
        const char* screen;
        Vec2 size;
        Vec2 min, max;  // the card, bottom-left pixels
        float scale;
    };
    // Pixels equal canvas units on all three screens. Upright, the width left is 1080 - 80 = 1000,
    // so the height becomes 750 about y 950, giving 575 to 1325. At 16:9 the height left is 1080 -
    // 40 - 170 = 870, so the width becomes 1160 and the card fills y 40 to 910. At 4:3 the 1230
    // left holds the full 900 about y 710. The roomy screen comes last so that it proves the
    // earlier shrinking is undone.
    const Row rows[] = {
        {"upright 1080x1920", {1080, 1920}, {40, 575}, {1040, 1325}, 1000.0f / 1200.0f},
        {"16:9 1920x1080", {1920, 1080}, {380, 40}, {1540, 910}, 870.0f / 900.0f},
        {"4:3 1920x1440", {1920, 1440}, {360, 260}, {1560, 1160}, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        ui.SetScreenSize(row.size);
        ui.Layout();
        EXPECT_NEAR(card->Rect().min.x, row.min.x, 0.01f);
        EXPECT_NEAR(card->Rect().min.y, row.min.y, 0.01f);
        EXPECT_NEAR(card->Rect().max.x, row.max.x, 0.01f);
        EXPECT_NEAR(card->Rect().max.y, row.max.y, 0.01f);
        EXPECT_NEAR(card->GetObject().LocalScale().x, row.scale, 1e-5f);
        EXPECT_NEAR(close->Rect().Size().x, 90.0f * row.scale, 0.01f) << "the close button shrinks with it";
        // Fitting changes the laid-out rect and the object's scale but not the stored position;
        // otherwise the shifts would add up from screen to screen.
        EXPECT_EQ(card->AnchoredPosition(), Vec2(0.0f, -10.0f)) << "the design is kept";
        const int before = clicks;
        // Aimed at the rect just laid out, as the button has another place and size on each
        // screen.
        Tap(close->Rect().Center());
        EXPECT_EQ(clicks, before + 1) << "the close button takes the tap";
    }
}

// ---------------------------------------------------------------- layout when read

// A graphic that asks for another element's place while it is drawn, as a
// marker tracking its target would.
class HudTestRectReader : public Graphic {
    WW_COMPONENT(HudTestRectReader, Graphic)
public:
    void Draw(const DrawContext& context, DrawList& out) const override {
        // Without a target readX keeps its -1, which no check here expects, so a Draw that never
        // ran would be noticed.
        if (target) {
            readX = target->Rect().min.x;
        }
        Graphic::Draw(context, out);
    }
    // Not owned; it has to outlive any drawing of this graphic.
    const Widget* target = nullptr;
    // Mutable because Draw is const and still has to note what it read.
    mutable float readX = -1.0f;
};
WW_REGISTER_COMPONENT(HudTestRectReader)

TEST_F(UiTest, TheLayoutIsMadeWhenReadAfterTheFramesEnd) {
    Widget* box = AddCentred("Box", Vec2(0.0f), Vec2(100.0f));
    box->GetObject().AddComponent<Panel>();
    world.RunFrame(kFrame);
    // Moved after the frame's end: the next reader sees the new place.
    box->SetAnchoredPosition(Vec2(300.0f, 0.0f));
    // The centre moved to 960 + 300 = 1260, so the left edge is 1210; the bottom stays at 540 - 50
    // = 490.
    EXPECT_EQ(box->Rect().min, Vec2(1210.0f, 490.0f));
    EXPECT_EQ(ui.HitTest(Vec2(1260.0f, 540.0f)), &box->GetObject());
    EXPECT_EQ(ui.HitTest(Centre()), nullptr);
    world.RunFrame(kFrame);
    box->GetObject().SetActive(false);
    const DrawList& list = ui.CurrentDrawList();
    EXPECT_TRUE(list.empty()) << "the draw list is the HUD as it stands";
}

TEST_F(UiTest, AHitTestNeverFindsAnObjectDestroyedSinceTheLayout) {
    Button* button = AddButton("Button", Vec2(0.0f), Vec2(200.0f, 80.0f));
    // Makes a layout that contains the button, and the check below proves it; without that there
    // would be no old entry for the later hit test to stumble on.
    world.RunFrame(kFrame);
    ASSERT_EQ(ui.HitTest(Centre()), &button->GetObject());
    world.DestroyImmediate(&button->GetObject());
    EXPECT_EQ(ui.HitTest(Centre()), nullptr);
    EXPECT_TRUE(ui.ButtonTouchAreas().empty());
}

// The target is the earlier sibling, so its rect is settled by the time the marker is drawn.
// Reading it from inside Draw has to return that rect and not start another layout within the
// running one.
TEST_F(UiTest, AnElementReadWhileTheLayoutDrawsGetsThePassSoFarWithoutASecondLayout) {
    Widget* target = AddCentred("Target", Vec2(-400.0f, 0.0f), Vec2(100.0f));
    Widget* marker = AddCentred("Marker", Vec2(400.0f, 0.0f), Vec2(50.0f));
    auto* reader = marker->GetObject().AddComponent<HudTestRectReader>();
    reader->target = target;
    world.RunFrame(kFrame);
    // 960 + 400 - 25 and 540 - 25. The target's left edge, read during the pass, is 960 - 400 - 50
    // = 510.
    EXPECT_EQ(marker->Rect().min, Vec2(1335.0f, 515.0f));
    EXPECT_EQ(reader->readX, 510.0f) << "the target was laid out earlier in the same pass";
}

// ---------------------------------------------------------------- fills

TEST(RadialFill, AQuarterRunsFromTwelveToThreeOClock) {
    EXPECT_FLOAT_EQ(RadialFillEndDegrees(0.25f), 90.0f);
    // Amounts above 1 are clamped to a full turn.
    EXPECT_FLOAT_EQ(RadialFillEndDegrees(2.0f), 360.0f);
    const glm::vec2 centre(100.0f, 100.0f);
    for (const bool yDown : {false, true}) {
        // The sign of "up" on the screen, so one set of checks serves both y directions.
        const float up = yDown ? -1.0f : 1.0f;
        const glm::vec2 start = RadialFillPoint(centre, 10.0f, 0.0f, yDown);
        const glm::vec2 end = RadialFillPoint(centre, 10.0f, 0.25f, yDown);
        EXPECT_NEAR(start.x, 100.0f, 1e-4f);
        EXPECT_NEAR(start.y, 100.0f + 10.0f * up, 1e-4f);
        EXPECT_NEAR(end.x, 110.0f, 1e-4f);
        EXPECT_NEAR(end.y, 100.0f, 1e-4f);
        const std::vector<glm::vec2> arc = RadialFillArc(centre, 10.0f, 0.25f, 8, yDown);
        // Eight segments have nine points, as both ends are included.
        ASSERT_EQ(arc.size(), 9u);
        for (const glm::vec2& p : arc) {  // every point in the upper right quarter
            EXPECT_GE(p.x, 100.0f - 1e-4f);
            EXPECT_GE((p.y - 100.0f) * up, -1e-4f);
        }
    }
    // An empty fill gives no points at all, not nine on the same spot.
    EXPECT_TRUE(RadialFillArc(centre, 10.0f, 0.0f, 8, true).empty());
}

// A radial fill gets a draw kind of its own, while a horizontal one stays a rect that carries its
// fill amount. The smaller screen shows that ring thickness is scaled with the canvas: 20 units
// become 13.33 pixels.
TEST_F(UiTest, ImageFillsBecomeDrawCommands) {
    Image* ring = AddCentred("Ring", Vec2(0.0f), Vec2(200.0f))->GetObject().AddComponent<Image>();
    ring->SetFillMethod(FillMethod::radial);
    ring->SetRingThickness(20.0f);
    ring->SetFillAmount(0.25f);
    Image* bar =
        AddCentred("Bar", Vec2(0.0f, -300.0f), Vec2(400.0f, 40.0f))->GetObject().AddComponent<Image>();
    bar->SetFillMethod(FillMethod::horizontal);
    bar->SetFillAmount(1.5f);  // clamped

    ui.SetScreenSize(Vec2(1280.0f, 720.0f));
    const DrawList& list = ui.DrawListFor(1280, 720);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, DrawKind::radialFill);
    EXPECT_FLOAT_EQ(list[0].fill, 0.25f);
    EXPECT_NEAR(list[0].ringThickness, 20.0f * 720.0f / 1080.0f, 1e-3f);
    EXPECT_EQ(list[1].kind, DrawKind::rect);
    EXPECT_FLOAT_EQ(list[1].fill, 1.0f);
}

// The handle's length is size times track, 0.3 * 200 = 60, and its value slides it along the 140
// that remain. At value 1 it therefore ends flush with the track at 200 and does not run past it.
TEST_F(UiTest, ScrollbarHandleShowsSizeAndValue) {
    Scrollbar bar;
    const ScreenRect track{Vec2(0.0f, 0.0f), Vec2(200.0f, 20.0f)};
    bar.SetSize(0.3f);
    bar.SetValue(0.0f);
    EXPECT_EQ(bar.HandleRect(track).min, Vec2(0.0f, 0.0f));
    EXPECT_NEAR(bar.HandleRect(track).max.x, 60.0f, 1e-4f);
    bar.SetValue(1.0f);
    EXPECT_NEAR(bar.HandleRect(track).min.x, 140.0f, 1e-4f);
    EXPECT_NEAR(bar.HandleRect(track).max.x, 200.0f, 1e-4f);
}

// ---------------------------------------------------------------- fades

TEST_F(UiTest, FadeArrivesAfterItsDurationOfScaledGameTime) {
    Image* cover = Add("Fade", nullptr, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f))
                       ->GetObject()
                       .AddComponent<Image>();
    // Each 0.1 second frame is now 0.05 seconds of game time, so the one-second fade takes twenty
    // frames and stands at half after ten.
    world.GetTime().timeScale = 0.5f;
    int done = 0;
    cover->FadeAlpha(0.0f, 1.0f, [&] { ++done; });

    for (int i = 0; i < 10; ++i) {
        world.RunFrame(kFrame);
    }
    EXPECT_NEAR(cover->Alpha(), 0.5f, 1e-4f);  // half a second of game time
    EXPECT_EQ(done, 0);
    for (int i = 0; i < 10; ++i) {
        world.RunFrame(kFrame);
    }
    // Compared exactly: the fade must end on its target value, not on whatever the summed frame
    // times leave.
    EXPECT_EQ(cover->Alpha(), 0.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(cover->Fading());
    // One frame past the end, to show that the finished fade does not call back again.
    world.RunFrame(kFrame);
    EXPECT_EQ(done, 1);
}

// ---------------------------------------------------------------- world points

TEST_F(UiTest, WorldAnchorPlacesItsElementAtTheProjectedPoint) {
    ui.SetWorldToScreen([](const Vec3& p) { return Vec3(100.0f + 10.0f * p.x, 50.0f + 10.0f * p.y, p.z); });
    Object* car = world.CreateObject("Car");
    car->SetPosition(Vec3(30.0f, 20.0f, 5.0f));
    Widget* bubble = AddCentred("Bubble", Vec2(0.0f), Vec2(80.0f));
    bubble->GetObject().AddComponent<Image>()->SetSprite("wheel");
    WorldAnchor* anchor = bubble->GetObject().AddComponent<WorldAnchor>();
    anchor->SetTarget(car);
    anchor->SetWorldOffset(Vec3(0.0f, 2.0f, 0.0f));

    ui.Layout();
    EXPECT_NEAR(bubble->ScreenPosition().x, 400.0f, 1e-3f);
    EXPECT_NEAR(bubble->ScreenPosition().y, 270.0f, 1e-3f);
    EXPECT_EQ(ui.CurrentDrawList().size(), 1u);

    // Only the depth changes; x and y still project to the same pixel, so the element can vanish
    // for no other reason. It must be gone from the draw list and from hit tests alike.
    car->SetPosition(Vec3(30.0f, 20.0f, -5.0f));  // behind the camera
    ui.Layout();
    EXPECT_TRUE(anchor->Culled());
    EXPECT_TRUE(ui.CurrentDrawList().empty());
    EXPECT_EQ(ui.HitTest(Vec2(400.0f, 270.0f)), nullptr);
}

// No projection is set here, so the built-in one applies: the screen centre is the world's origin,
// world x runs right and world z runs up. The box at z -3 thus appears below the centre.
TEST_F(UiTest, WorldCanvasIsDrawnAtItsObjectsProjectionTopDownByDefault) {
    Object* box = world.CreateObject("Tool box");
    box->SetPosition(Vec3(2.0f, 0.0f, -3.0f));
    // A child with no offset of its own, so the canvas is projected from the box's position.
    Object* ringObject = world.CreateObject("Ring", box);
    Canvas* ringCanvas = ringObject->AddComponent<Canvas>();
    ringCanvas->SetMode(CanvasMode::world);
    ringCanvas->SetSize(Vec2(100.0f));
    // Parented to the world canvas and not to the fixture's screen canvas, which stays empty in
    // this test.
    Widget* fill = AddCentred("Fill", Vec2(0.0f), Vec2(100.0f), ringObject);
    fill->GetObject().AddComponent<Image>()->SetFillMethod(FillMethod::radial);

    ui.Layout();
    const Vec2 expected(960.0f + 2.0f * UiSystem::kTopDownPixelsPerMetre,
                        540.0f - 3.0f * UiSystem::kTopDownPixelsPerMetre);
    EXPECT_NEAR(fill->Rect().Center().x, expected.x, 1e-3f);
    EXPECT_NEAR(fill->Rect().Center().y, expected.y, 1e-3f);
    EXPECT_EQ(ui.CurrentDrawList().at(0).kind, DrawKind::radialFill);
}

}  // namespace
}  // namespace ui
}  // namespace ww
