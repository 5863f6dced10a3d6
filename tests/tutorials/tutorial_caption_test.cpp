// What a newcomer reads on the first garage's screen: the drag hint's words and
// hand, the line of text each tutorial stage puts at the top, and a HUD that
// leaves the stage's goal, the pointer, the pads and the mechanic in view.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/camera.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "progression/unlock_zone.h"
#include "state/monies.h"
#include "tutorials/tutorial_caption.h"
#include "tutorials_test_support.h"

namespace tutorials_test {
namespace {

class Reading : public TutorialTest {
protected:
    void StartAtStage(int stage, int money) {
        SaveManager::Data() = SaveData();
        RecordAtStage(SaveManager::Data(), stage);
        SaveManager::Data().Money = money;
        LoadBuilding1();
    }
    const ww::ui::ScreenRect& RectOf(const char* path) const {
        return Find(path)->GetComponent<ww::ui::Widget>()->Rect();
    }
    static bool Inside(const ww::ui::ScreenRect& rect, const ww::Vec3& screen) {
        return screen.z > 0.0f && screen.x >= rect.min.x && screen.x <= rect.max.x &&
               screen.y >= rect.min.y && screen.y <= rect.max.y;
    }
    static ww::Vec3 OnScreen(const ww::Vec3& world) { return ww::Camera::Main()->WorldToScreenPoint(world); }
};

TEST_F(Reading, TheFirstScreenShowsAHandThatDragsAndItsWordsUntilTheFirstMove) {
    LoadBuilding1();
    ASSERT_TRUE(Shown("/FingerHint/Finger/Hand/Glove"));
    EXPECT_EQ(Find("/FingerHint/Finger/Hand/Glove")->GetComponent<ww::ui::Image>()->Sprite(), "hand");
    ASSERT_TRUE(Shown("/FingerHint/Finger/Text"));
    EXPECT_EQ(Find("/FingerHint/Finger/Text")->GetComponent<ww::ui::Label>()->Text(), "Drag to move");
    // The hand slides from side to side across the ring.
    float left = 1e9f;
    float right = -1e9f;
    for (int frame = 0; frame < 120; ++frame) {
        _world.RunFrame(1.0f / 60.0f);
        const float x = RectOf("/FingerHint/Finger/Hand/Tip").Center().x;
        left = std::min(left, x);
        right = std::max(right, x);
    }
    EXPECT_GT(right - left, 100.0f) << "the finger drags";
    EXPECT_LT(right - left, 300.0f) << "over the joystick, not across the screen";
}

// Each stage, started from its saved record (a fresh start or a relaunch in it),
// puts its one line at the top, and the HUD covers nothing the player needs.
TEST_F(Reading, EachStageSaysItsLineAndTheHudCoversNothingItNeeds) {
    struct Row {
        int stage;
        int money;
        double settle;  // until the stage's line and pointer are out
        const char* line;
    };
    const Row rows[] = {
        {0, 0, 1.0, "Grab the cash, buy the pads"},
        {1, 30, 8.5, "Take the oil"},
        {2, 30, 0.5, "Buy the next bay"},
        {3, 30, 1.0, "Bring a wheel to the car"},
        {4, 30, 0.5, "Buy the money box"},
        {5, 30, 0.5, "Buy the next bay"},
        {6, 10, 0.5, "Earn 50 to hire a worker"},
        {6, 60, 0.5, "Hire a worker at the office"},
        {7, 60, 0.5, "Buy a cashier"},
        {8, 60, 0.5, "Open the second hall"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("stage " + std::to_string(row.stage) + " with " + std::to_string(row.money));
        StartAtStage(row.stage, row.money);
        EXPECT_EQ(TutorialCaption::Showing(), "") << "nothing is said before the stage has settled";
        PlayFor(row.settle);
        EXPECT_EQ(TutorialCaption::Showing(), row.line);

        const ww::ui::ScreenRect& wallet = RectOf("/HUD/Money/Balance");
        const ww::ui::ScreenRect& caption = RectOf("/HUD/TutorialCaption");
        EXPECT_LT(caption.max.x, wallet.min.x) << "the line and the wallet stand side by side";
        std::vector<std::pair<std::string, ww::Vec3>> needed = {
            {"the mechanic", Find("/Player")->Position()}};
        if (ww::Object* goal = PointedAt()) {
            needed.emplace_back("the goal " + goal->Name(), goal->Position());
            for (TutorialArrow* arrow : _world.FindAll<TutorialArrow>()) {
                needed.emplace_back("the pointer", arrow->GetObject().Find("Model")->Position());
            }
        }
        for (const UnlockZone* spot : _world.FindAll<UnlockZone>()) {
            needed.emplace_back("the pad " + spot->GetObject().Name(), spot->GetObject().Position());
        }
        for (const auto& [what, where] : needed) {
            const ww::Vec3 screen = OnScreen(where);
            EXPECT_FALSE(Inside(wallet, screen)) << what << " is under the wallet";
            EXPECT_FALSE(Inside(caption, screen)) << what << " is under the line of text";
        }
    }
}

// On an upright phone the line and the wallet do not fit side by side: the line
// goes under the wallet, whole on the screen; on a wide screen it keeps the top row.
TEST_F(Reading, TheLineNeverRunsUnderTheWalletWhateverTheScreen) {
    struct Row {
        const char* screen;
        ww::Vec2 size;
        bool besideTheWallet;
    };
    const Row rows[] = {
        {"landscape 1280x720", {1280.0f, 720.0f}, true},
        {"wide 1920x1080", {1920.0f, 1080.0f}, true},
        {"upright phone 390x844", {390.0f, 844.0f}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        StartAtStage(1, 30);
        _world.System<ww::ui::UiSystem>().SetScreenSize(row.size);
        PlayFor(8.5);
        ASSERT_EQ(TutorialCaption::Showing(), "Take the oil");
        const ww::ui::ScreenRect& wallet = RectOf("/HUD/Money/Balance");
        const ww::ui::ScreenRect& caption = RectOf("/HUD/TutorialCaption");
        const bool apart = caption.max.x < wallet.min.x || wallet.max.x < caption.min.x ||
                           caption.max.y < wallet.min.y || wallet.max.y < caption.min.y;
        EXPECT_TRUE(apart) << "the line runs under the wallet";
        EXPECT_EQ(caption.max.y > wallet.min.y, row.besideTheWallet) << "top row or under the wallet";
        EXPECT_GE(caption.min.y, 0.0f);
        EXPECT_LE(caption.max.y, row.size.y) << "the line is on the screen";
    }
}

// Paid in part into the next bay's pad, the wallet is empty: the line says where
// the rest comes from, and asks for the purchase again as soon as money comes in.
TEST_F(Reading, APurchaseLineWithAnEmptyWalletSaysToEarnMore) {
    StartAtStage(2, 0);
    PlayFor(0.5);
    EXPECT_EQ(TutorialCaption::Showing(), "Repair cars to earn more");
    Monies::Earn(MoneySource::deskNote, 8);
    PlayFor(0.1);
    EXPECT_EQ(TutorialCaption::Showing(), "Buy the next bay");
}

TEST_F(Reading, EveryLineIsAFewWords) {
    for (int line = 0; line <= static_cast<int>(TutorialLine::earnMore); ++line) {
        const std::string_view text = TutorialCaption::TextOf(static_cast<TutorialLine>(line));
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(text.empty());
        EXPECT_LE(std::count(text.begin(), text.end(), ' ') + 1, 6) << "one short line";
    }
}

}  // namespace
}  // namespace tutorials_test
