// The bot's stuck rule: a game-minute without progress is a stuck episode. A
// player held in a corner while the workers keep earning makes progress of a
// kind, so standing still while wanting to walk is an episode of its own; one
// who waits (nothing to walk to, or the game holding the joystick) is not stuck.

#include <gtest/gtest.h>

#include <string>

#include <glm/geometric.hpp>

#include "autoplay/autoplayer.h"
#include "payments/money.h"
#include "people/people_test_support.h"
#include "platform/physics/collider.h"
#include "state/monies.h"

namespace {

class AutoplayStuckRule : public people_test::PeopleTest {
protected:
    AutoplayStuckRule() {
        // Something worth walking to: a suitcase lying east of the mechanic.
        _world.CreateObject("Suitcase")->AddComponent<Suitcase>();
        _world.FindByName("Suitcase")->SetPosition(ww::Vec3(30.0f, 0.0f, 0.0f));
    }
    // Four walls 2 m apart around the mechanic, with no way out.
    void PenIn() {
        const struct {
            ww::Vec3 at;
            ww::Vec3 size;
        } walls[] = {{{1.1f, 1.5f, 0.0f}, {0.2f, 3.0f, 2.4f}},
                     {{-1.1f, 1.5f, 0.0f}, {0.2f, 3.0f, 2.4f}},
                     {{0.0f, 1.5f, 1.1f}, {2.4f, 3.0f, 0.2f}},
                     {{0.0f, 1.5f, -1.1f}, {2.4f, 3.0f, 0.2f}}};
        for (const auto& wall : walls) {
            ww::Object* object = _world.CreateObject("Wall");
            object->SetPosition(wall.at);
            object->AddComponent<ww::BoxCollider>()->SetSize(wall.size);
        }
    }
    // Plays for the game seconds with money coming in every five, as when the
    // workers repair, and gives the bot's stuck episodes.
    std::vector<autoplay::StuckEpisode> PlayWhileWorkersEarn(float seconds) {
        autoplay::Autoplayer& bot = _world.System<autoplay::Autoplayer>();
        bot.Start(1);
        for (float played = 0.0f; played < seconds; played += 5.0f) {
            Seconds(5.0f);
            Monies::Earn(MoneySource::bundle, 10);
        }
        return bot.StuckEpisodes();
    }
};

TEST_F(AutoplayStuckRule, APlayerPennedInWhileWorkersEarnIsStuck) {
    PenIn();
    const std::vector<autoplay::StuckEpisode> stuck = PlayWhileWorkersEarn(90.0f);
    ASSERT_EQ(stuck.size(), 1u) << "a game-minute standing still on the way to the suitcase";
    EXPECT_LT(stuck[0].start, 5.0) << "stuck since the walk began";
    EXPECT_NE(stuck[0].doing.find("suitcase"), std::string::npos) << stuck[0].doing;
}

TEST_F(AutoplayStuckRule, APlayerWhoGotWhereItWalkedAndWaitsThereIsNotStuck) {
    const std::vector<autoplay::StuckEpisode> stuck = PlayWhileWorkersEarn(90.0f);
    EXPECT_TRUE(stuck.empty()) << stuck.front().doing;
    EXPECT_LT(glm::length(ww::Vec2(_player->Position().x - 30.0f, _player->Position().z)), 1.0f)
        << "it walked to the suitcase and waits there";
}

TEST_F(AutoplayStuckRule, APlayerPennedInWhileTheGameHoldsTheJoystickIsNotStuck) {
    PenIn();
    _controller->SetLockMove(true);
    const std::vector<autoplay::StuckEpisode> stuck = PlayWhileWorkersEarn(90.0f);
    EXPECT_TRUE(stuck.empty()) << stuck.front().doing;
}

}  // namespace
