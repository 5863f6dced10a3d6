// The office panel's lesson overlay and the carrying-capacity lesson: only the
// copy of the lesson's button takes a tap, the copy buys and closes the panel,
// each showing makes a fresh copy, and the lesson waits for the wallet.

#include "tutorials/tutorial_secretary.h"
#include "platform/input/input_system.h"
#include "platform/ui/controls.h"
#include "platform/ui/widget.h"
#include "progression/secretaring.h"
#include "tutorials/tutorial_max_items.h"
#include "tutorials_test_support.h"

namespace tutorials_test {
namespace {

// Drives the office lessons by injected taps and reads the results from the save record, the
// wallet and the scene tree. The tests fix the money and the levels before loading the garage,
// since both lessons depend on them. In the overlay tests the lesson is armed while the panel is
// still closed, and opening the panel then makes the button's copy. The carrying lesson's own
// timing is checked through the arrow instead, without opening the panel.
const char* const kOverlay = "/OfficeHud/Panel/Window/TutorialOverlay";
const char* const kPanel = "/OfficeHud/Panel";
const char* const kWorker0Buy = "/OfficeHud/Panel/Window/WorkersPage/Scroll/Content/Worker0/Offer/Buy";
const char* const kWorker1Buy = "/OfficeHud/Panel/Window/WorkersPage/Scroll/Content/Worker1/Offer/Buy";
const char* const kClose = "/OfficeHud/Panel/Window/Close";

class OfficeLessons : public TutorialTest {
protected:
    OfficeLessons() {
        SaveManager::Data().CompleteTutorial = true;
        SaveManager::Data().TutorialStage = 1000000;
    }
    // Press and release go into separate frames, so the tap has been handled by the time this
    // returns.
    void Tap(ww::Vec2 at) {
        auto& input = _world.System<ww::input::InputSystem>();
        input.Inject(ww::input::PointerDown{0, at, 0});
        _world.RunFrame(1.0f / 60.0f);
        input.Inject(ww::input::PointerUp{0, at, 0});
        _world.RunFrame(1.0f / 60.0f);
    }
    static ww::Vec2 CentreOf(const ww::Object& object) {
        return object.GetComponent<ww::ui::Widget>()->Rect().Center();
    }
    // Called before the panel opens and after it closes, so the lookup has to reach inactive
    // objects.
    TutorialSecretary* Overlay() const { return Find(kOverlay)->GetComponent<TutorialSecretary>(); }
    // Runs two frames after opening because callers read the copy and its position straight away.
    void OpenOffice() {
        Secretaring::OpenPanel(0, 0);
        _world.RunFrame(1.0f / 60.0f);
        _world.RunFrame(1.0f / 60.0f);
    }
};

TEST_F(OfficeLessons, OnlyTheCopyOfTheWorkerButtonTakesATap) {
    Monies::SetMoney(500);
    LoadBuilding1();
    Overlay()->Activate();
    int bought = 0;
    const ww::Subscription counting = Overlay()->OnBuyWorker.Subscribe([&] { ++bought; });
    OpenOffice();
    ASSERT_TRUE(Shown(kOverlay));
    ww::ui::Button* copy = Overlay()->CopyBuyWorkerButton();
    ASSERT_NE(copy, nullptr);
    const ww::Vec2 original = CentreOf(*Find(kWorker0Buy));
    EXPECT_NEAR(glm::distance(CentreOf(copy->GetObject()), original), 0.0f, 1.0f) << "where the original is";

    Tap(CentreOf(*Find(kClose)));
    EXPECT_TRUE(Shown(kPanel)) << "the close button is under the overlay";
    Tap(CentreOf(*Find(kWorker1Buy)));
    EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(bought, 0);

    Tap(original);
    EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers, (std::vector<bool>{true, false, false}))
        << "the first worker is hired";
    // 500 - 50 = 450; a second charge at that price, from the original button under the copy,
    // would leave 400.
    EXPECT_EQ(Monies::Money(), 450) << "paid once, at the first worker's price";
    EXPECT_EQ(bought, 1);
    EXPECT_FALSE(Shown(kPanel)) << "the copy closes the panel";
    EXPECT_FALSE(Find(kOverlay)->ActiveSelf());
    PlayFor(0.1);
    EXPECT_EQ(Overlay()->CopyBuyWorkerButton(), nullptr);
}

TEST_F(OfficeLessons, EachShowingMakesAFreshCopyAndClosingDestroysIt) {
    LoadBuilding1();
    Overlay()->Activate();
    OpenOffice();
    // Held as a Ref because it is tested after the button is destroyed, when a raw pointer would
    // dangle.
    ww::Ref<ww::ui::Button> first(Overlay()->CopyBuyWorkerButton());
    ASSERT_TRUE(first);
    Find(kPanel)->SetActive(false);
    _world.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(first) << "closing the panel destroys the copy";
    // The lesson is not armed again here: a panel closed without a purchase must leave it waiting
    // for the next opening.
    OpenOffice();
    ww::ui::Button* second = Overlay()->CopyBuyWorkerButton();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Find(kOverlay)->ChildCount(), 1) << "one copy at a time";
}

TEST_F(OfficeLessons, TheCarryingLessonBringsTheCloseButtonAboveTheOverlay) {
    Monies::SetMoney(500);
    LoadBuilding1();
    Overlay()->ActivateMaxItems();
    OpenOffice();
    ww::ui::Button* copy = Overlay()->CopyBuyItemsButton();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Shown("/OfficeHud/Panel/Window/UpgradePage")) << "the player's page";
    Tap(CentreOf(copy->GetObject()));
    EXPECT_EQ(SaveManager::Data().UpgradePlayerPickUpItemsLevel, 1);
    EXPECT_EQ(Monies::Money(), 300) << "the first step costs 200";
    EXPECT_FALSE(Shown(kPanel));

    // The purchase ended the first showing, so the lesson is armed again to try leaving without
    // buying.
    Overlay()->ActivateMaxItems();
    OpenOffice();
    Tap(CentreOf(*Find(kClose)));
    EXPECT_FALSE(Shown(kPanel)) << "in this lesson the panel can be left";
}

TEST_F(OfficeLessons, TheCarryingLessonWaitsForTwoHundred) {
    Monies::SetMoney(199);
    LoadBuilding1();
    auto* lesson = Find("/Tutorials")->GetComponent<TutorialMaxItems>();
    lesson->ActivateTutorial();
    PlayFor(3.0);
    EXPECT_EQ(PointedAt(), nullptr) << "199 is not enough";
    Monies::SetMoney(200);
    // The pointer must still be absent 0.4 s after the money arrives and present by 1.4 s, which
    // brackets the delay from both sides.
    PlayFor(0.4);
    EXPECT_EQ(PointedAt(), nullptr) << "half a second later";
    PlayFor(1.0);
    EXPECT_EQ(PointedAt(), Find("/Office/Desk1"));
    PlayFor(2.0);
    // The panel is still closed, so the overlay's own switch is checked; Shown() would be false
    // here.
    EXPECT_TRUE(Find(kOverlay)->ActiveSelf()) << "waiting in the panel";
}

TEST_F(OfficeLessons, TheCarryingLessonIsOverOnceTheUpgradeIsBought) {
    SaveManager::Data().UpgradePlayerPickUpItemsLevel = 1;
    // Far more than the 200 needed, so an empty wallet cannot be what keeps the lesson quiet.
    Monies::SetMoney(5000);
    LoadBuilding1();
    Find("/Tutorials")->GetComponent<TutorialMaxItems>()->ActivateTutorial();
    PlayFor(4.0);
    // Counts inactive arrows too, so even a hidden one left in the scene fails.
    EXPECT_EQ(ArrowsInScene(), 0);
    EXPECT_FALSE(Find(kOverlay)->ActiveSelf());
}

}  // namespace
}  // namespace tutorials_test
