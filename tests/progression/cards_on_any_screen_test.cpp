// The first garage's cards on the screens people play on: an upright phone, a
// tall one, the window's 16:9, an ultra-wide landscape. The mechanic walks into
// the office desk (a drag on the joystick, as the player does) and the office
// card must be whole on the screen, its X whole on the card, clear of the
// wallet, and taking the finger that closes it. The garage's other cards keep
// inside the screen too.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/content/resources.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"
#include "progression_test_support.h"

namespace progression_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The share of the screen's height the advertisement banner keeps at the bottom.
constexpr float kBannerShare = 0.0625f;

struct Screen {
    const char* name;
    ww::Vec2 size;
    bool banner;
};
void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

const Screen kScreens[] = {
    {"upright phone 720x1280 with the banner", {720.0f, 1280.0f}, true},
    {"tall phone 390x844", {390.0f, 844.0f}, false},
    {"window 1280x720 with the banner", {1280.0f, 720.0f}, true},
    {"window 1280x720", {1280.0f, 720.0f}, false},
    {"wide 1920x1080", {1920.0f, 1080.0f}, false},
    {"ultra-wide 2400x1080", {2400.0f, 1080.0f}, false},
    {"4:3 tablet 1024x768", {1024.0f, 768.0f}, false},
};

bool Inside(const ww::ui::ScreenRect& inner, const ww::ui::ScreenRect& outer) {
    constexpr float kSlack = 0.5f;  // of a pixel
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}
bool Apart(const ww::ui::ScreenRect& a, const ww::ui::ScreenRect& b) {
    return a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
}
std::string Describe(const ww::ui::ScreenRect& rect) {
    char text[120];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", rect.min.x, rect.min.y, rect.max.x,
                  rect.max.y);
    return text;
}

class CardsOnAnyScreen : public ProgressionTest, public ::testing::WithParamInterface<Screen> {
protected:
    CardsOnAnyScreen() {
        PastTheLessonsWith(100);
        LoadBuilding1();
        auto& ui = _world.System<ww::ui::UiSystem>();
        ui.SetScreenSize(GetParam().size);
        ui.SetReservedBottom(GetParam().banner ? kBannerShare : 0.0f);
    }

    // The screen less the banner's strip: where the HUD may draw.
    ww::ui::ScreenRect HudArea() {
        const auto& ui = _world.System<ww::ui::UiSystem>();
        return ww::ui::ScreenRect{ww::Vec2(0.0f, ui.ReservedBottomPixels()), ui.ScreenSize()};
    }
    const ww::ui::ScreenRect& RectOf(const std::string& path) const {
        return Find(path)->GetComponent<ww::ui::Widget>()->Rect();
    }
    bool Shown(const std::string& path) const {
        const ww::Object* object = Find(path);
        return object && object->ActiveInHierarchy();
    }

    // The drag west into zone 1's office desk that the play-test made on the
    // 1280x720 window, in the same direction on any screen: the finger goes down
    // a quarter up the middle of the screen. Plays until the office opens, for at
    // most three seconds.
    bool WalkIntoTheOfficeDesk() {
        const ww::Vec2 size = GetParam().size;
        const float reach = std::min(size.x, size.y) / 720.0f;
        const ww::Vec2 from(size.x * 0.5f, size.y * 0.25f);
        const ww::Vec2 to = from + ww::Vec2(-100.0f, 16.0f) * reach;
        char step[160];
        std::snprintf(step, sizeof step, "0.1 drag %.1f %.1f %.1f %.1f 2.5\n", from.x, from.y, to.x, to.y);
        ww::input::InputScript script;
        std::vector<std::string> problems;
        EXPECT_TRUE(ww::input::InputScript::Parse(step, "office walk", script, problems))
            << ::testing::PrintToString(problems);
        _world.System<ww::input::InputScriptPlayer>().Play(script);
        for (int frame = 0; frame < 180; ++frame) {
            _world.RunFrame(kFrame);
            if (Shown("/OfficeHud/Panel")) {
                return true;
            }
        }
        return false;
    }
    void Tap(ww::Vec2 at) {
        auto& input = _world.System<ww::input::InputSystem>();
        input.Inject(ww::input::PointerDown{0, at, 0});
        _world.RunFrame(kFrame);
        input.Inject(ww::input::PointerUp{0, at, 0});
        _world.RunFrame(kFrame);
    }
};

TEST_P(CardsOnAnyScreen, TheOfficeCardAndItsXAreWholeOnTheScreenAndClearOfTheWallet) {
    ASSERT_TRUE(WalkIntoTheOfficeDesk()) << "the mechanic reaches the office desk";
    // Let the drag end, as a finger lifts.
    for (int frame = 0; frame < 180; ++frame) {
        _world.RunFrame(kFrame);
    }
    ASSERT_TRUE(Shown("/OfficeHud/Panel"));

    const ww::ui::ScreenRect area = HudArea();
    const ww::ui::ScreenRect& card = RectOf("/OfficeHud/Panel/Window");
    const ww::ui::ScreenRect& x = RectOf("/OfficeHud/Panel/Window/Close");
    const ww::ui::ScreenRect& wallet = RectOf("/HUD/Money/Balance");
    EXPECT_TRUE(Inside(card, area)) << "the card " << Describe(card) << " on " << Describe(area);
    EXPECT_TRUE(Inside(x, card)) << "the X " << Describe(x) << " on the card " << Describe(card);
    EXPECT_TRUE(Inside(x, area)) << "the X " << Describe(x) << " on " << Describe(area);
    EXPECT_TRUE(Apart(x, wallet)) << "the X " << Describe(x) << " over the wallet " << Describe(wallet);
    // The rows are laid out across the card, not past its sides.
    const ww::ui::ScreenRect& row = RectOf("/OfficeHud/Panel/Window/WorkersPage/Scroll/Content/Worker0");
    EXPECT_TRUE(Inside(row, card)) << "the first row " << Describe(row) << " on the card " << Describe(card);

    Tap(x.Center());
    EXPECT_FALSE(Shown("/OfficeHud/Panel")) << "a tap on the X closes the office";
}

// The passive box's card, the suitcase's and "While you were away", each shown
// as its own code shows it (only its panel switched on), keep inside the screen;
// the passive box's close button (on its card's corner) stays on the screen and
// off the wallet.
TEST_P(CardsOnAnyScreen, TheGaragesOtherCardsKeepInsideTheScreen) {
    struct Card {
        const char* panel;
        const char* card;
        const char* close;
    };
    const Card cards[] = {
        {"/Passive Box Panel/Panel", "/Passive Box Panel/Panel/Card", "/Passive Box Panel/Panel/Card/Close"},
        {"/HUD/Money/SuitcasePanel", "/HUD/Money/SuitcasePanel/Window", nullptr},
        {"/Time Away Panel/Panel", "/Time Away Panel/Panel/Card", nullptr},
    };
    const ww::ui::ScreenRect area = HudArea();
    for (const Card& each : cards) {
        SCOPED_TRACE(each.card);
        Find(each.panel)->SetActive(true);
        _world.RunFrame(kFrame);
        const ww::ui::ScreenRect& card = RectOf(each.card);
        EXPECT_TRUE(Inside(card, area)) << "the card " << Describe(card) << " on " << Describe(area);
        if (each.close) {
            const ww::ui::ScreenRect& close = RectOf(each.close);
            const ww::ui::ScreenRect& wallet = RectOf("/HUD/Money/Balance");
            EXPECT_TRUE(Inside(close, area)) << "the close button " << Describe(close);
            EXPECT_TRUE(Apart(close, wallet)) << "the close button " << Describe(close) << " over the wallet";
        }
        Find(each.panel)->SetActive(false);
    }
}

// The red banner that says why the game is not being saved, made from its
// template as the save manager makes it, with a long reason: whole on the screen.
TEST_P(CardsOnAnyScreen, TheSaveWarningKeepsInsideTheScreen) {
    ww::Object* source = ww::Resources::LoadTemplate("SaveWarning");
    ASSERT_NE(source, nullptr);
    ww::Object* banner = _world.Instantiate(*source, nullptr);
    banner->GetComponent<ISaveWarning>()->ShowMessage(
        "The game could not be saved: another program has locked the file");
    _world.RunFrame(kFrame);
    const ww::ui::ScreenRect area = HudArea();
    const ww::ui::ScreenRect& panel = banner->Find("Panel")->GetComponent<ww::ui::Widget>()->Rect();
    EXPECT_TRUE(Inside(panel, area)) << "the banner " << Describe(panel) << " on " << Describe(area);
}

INSTANTIATE_TEST_SUITE_P(Screens, CardsOnAnyScreen, ::testing::ValuesIn(kScreens));

}  // namespace
}  // namespace progression_test
