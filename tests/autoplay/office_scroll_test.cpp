// The office's workers page is taller than its view: the worker-speed row sits
// below the fold. With the zone's workers hired and 600 in the wallet, the bot
// drags the list up as a finger would, and buys the first worker-speed level.
// With less than its price in the wallet the bot leaves that row alone, even in
// view, and closes the office rather than waiting at it for ever.

#include <gtest/gtest.h>

#include "autoplay/autoplayer.h"
#include "autoplay/bot_finger.h"
#include "platform/ui/controls.h"
#include "progression/progression_test_support.h"
#include "progression/secretaring.h"

namespace {

constexpr const char* kSpeedBuy = "/OfficeHud/Panel/Window/WorkersPage/Scroll/Content/WorkersSpeed/Offer/Buy";

class AutoplayOffice : public progression_test::ProgressionTest {
protected:
    AutoplayOffice() {
        PastTheLessonsWith(600);
        SaveData& data = SaveManager::Data();
        std::fill(data.Zone1UnlockWorkers.begin(), data.Zone1UnlockWorkers.end(), true);
        data.UpgradeWorkersPickUpMoney = true;
    }
    void Play(double seconds) {
        const double until = ww::Time::TimeSinceStart() + seconds;
        while (ww::Time::TimeSinceStart() < until && SaveManager::Data().UpgradeWorkersSpeedLevel == 0) {
            _world.RunFrame(1.0f / 60.0f);
        }
    }
};

TEST_F(AutoplayOffice, ARowBelowTheFoldIsScrolledIntoViewAndBought) {
    LoadBuilding1();
    Secretaring::OpenPanel(0, 0);
    _world.RunFrame(1.0f / 60.0f);
    const ww::ui::Button* buy = Find(kSpeedBuy)->GetComponent<ww::ui::Button>();
    ASSERT_TRUE(buy->Interactable()) << "600 pays the first level's 500";
    autoplay::BotFinger finger(_world);
    ASSERT_FALSE(finger.CanTap(*buy)) << "the row is out of the list's view";

    _world.System<autoplay::Autoplayer>().Start(1);
    Play(5.0);
    EXPECT_EQ(SaveManager::Data().UpgradeWorkersSpeedLevel, 1);
    EXPECT_EQ(Monies::Money(), 100);
    const ww::ui::ScrollArea* list =
        Find("/OfficeHud/Panel/Window/WorkersPage/Scroll")->GetComponent<ww::ui::ScrollArea>();
    EXPECT_GT(list->VerticalPosition(), 0.5f) << "the list was dragged towards its end";
}

TEST_F(AutoplayOffice, ARowTheWalletCannotPayIsLeftAloneAndTheOfficeClosed) {
    LoadBuilding1();
    Secretaring::OpenPanel(0, 0);
    _world.RunFrame(1.0f / 60.0f);
    ww::ui::Button* buy = Find(kSpeedBuy)->GetComponent<ww::ui::Button>();
    // A finger drags the list until the 500 row is in view, as the bot left it in a long run.
    autoplay::BotFinger finger(_world);
    for (int drag = 0; drag < 8 && finger.ScrollToShow(*buy); ++drag) {
        _world.RunFrame(1.0f / 60.0f);
    }
    ASSERT_TRUE(finger.CanTap(*buy)) << "the 500 row is in view and can be tapped";
    // A pad beside the desk takes 362 while the office is up; the row greys with the wallet.
    Monies::SetMoney(238);
    EXPECT_FALSE(buy->Interactable());
    int taps = 0;
    ww::Subscription counting = buy->OnClick.Subscribe([&taps] { ++taps; });

    _world.System<autoplay::Autoplayer>().Start(8);
    const double until = ww::Time::TimeSinceStart() + 10.0;
    while (ww::Time::TimeSinceStart() < until && Secretaring::Instance()->IsOpen()) {
        _world.RunFrame(1.0f / 60.0f);
    }
    counting.Reset();
    EXPECT_FALSE(Secretaring::Instance()->IsOpen()) << "the bot closes the office with nothing it can pay";
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(SaveManager::Data().UpgradeWorkersSpeedLevel, 0);
}

}  // namespace
