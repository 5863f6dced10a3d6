// A suitcase's panel offers ten times its money by a video, or what it holds.
// The bot goes for the video; when no video comes up (none is ready, as with
// `--ads never`), it takes the plain money rather than tapping the dead video
// button for good with the joystick locked under the panel.

#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "autoplay/autoplayer.h"
#include "payments/suitcase_panel.h"
#include "payments/ui_controller.h"
#include "platform/publishing/offline_publisher.h"
#include "progression/progression_test_support.h"

namespace {

class AutoplaySuitcase : public progression_test::ProgressionTest {
protected:
    AutoplaySuitcase() { PastTheLessonsWith(0); }
    // Shows a 150 suitcase, lets the bot answer it for up to 20 game seconds and
    // gives the wallet after, or -1 when the panel was still up.
    int AnswerASuitcase(bool videoReady) {
        if (videoReady) {
            ww::publishing::OfflineSettings settings;
            settings.readiness = ww::publishing::AdsReadiness::ready;
            settings.closeByItself = true;
            ww::publishing::OfflinePublisher::Install(_world, settings);
        }
        LoadBuilding1();
        if (videoReady) {
            AdsManager::StartUp(_world);  // as at the program's launch: it hands out the video's reward
        }
        _world.RunFrame(1.0f / 60.0f);
        Monies::SetMoney(0);
        UIController::Instance()->ShowSuitcasePanel(150);
        const ww::Object& panel = UIController::Instance()->GetSuitcasePanel()->GetObject();

        _world.System<autoplay::Autoplayer>().Start(3);
        const double until = ww::Time::TimeSinceStart() + 20.0;
        while (ww::Time::TimeSinceStart() < until && panel.ActiveInHierarchy()) {
            _world.RunFrame(1.0f / 60.0f);
        }
        return panel.ActiveInHierarchy() ? -1 : Monies::Money();
    }
};

TEST_F(AutoplaySuitcase, AReadyVideoIsWatchedForTenTimesTheMoney) {
    EXPECT_EQ(AnswerASuitcase(true), 1500);
}

TEST_F(AutoplaySuitcase, WithNoVideoToShowThePlainMoneyIsTaken) {
    EXPECT_EQ(AnswerASuitcase(false), 150) << "-1: the bot held the panel open tapping a dead video button";
}

}  // namespace
