// What money sounds like at a cash desk and on the floor: a payment's notes
// landing on the desk, the notes flying to the mechanic, a bundle pulled in by a
// magnet, each with its own effect and none of them clinking twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "payments/payments_test_support.h"
#include "platform/audio/fake_sink.h"
#include "platform/audio/sound_system.h"
#include "platform/core/object.h"
#include "sound/game_sounds.h"
#include "state/pool_manager.h"

namespace payments_test {
namespace {

using ww::audio::Effect;

class MoneySoundsTest : public PaymentsTest {
protected:
    MoneySoundsTest() {
        _world.System<ww::audio::SoundSystem>().SetSink(&_sink);
        _world.CreateObject("Game Sounds")->AddComponent<GameSounds>();
        _player.position = kDeskPosition + ww::Vec3(0.0f, 0.0f, -1.2f);  // serving, the ears at the desk
    }
    ~MoneySoundsTest() override { _world.System<ww::audio::SoundSystem>().SetSink(nullptr); }

    std::vector<ww::audio::test::FakeSink::Play> Plays(Effect effect) const {
        std::vector<ww::audio::test::FakeSink::Play> plays;
        std::copy_if(_sink.plays.begin(), _sink.plays.end(), std::back_inserter(plays),
                     [effect](const auto& play) { return play.effect == effect; });
        return plays;
    }
    int Played(Effect effect) const { return static_cast<int>(Plays(effect).size()); }

    // A driver of the given job pays; true once all its notes lie on the desk.
    bool Pays(int bay, PortableType job, std::size_t stackAfter) {
        CarDriver* driver = DriverInBay(bay, job);
        driver->OnCarRepair();
        return RunUntil([&] { return _desk->Stack().size() == stackAfter; }, 20.0f);
    }

    ww::audio::test::FakeSink _sink;
};

TEST_F(MoneySoundsTest, APaymentLandsWithOneFlapAndEachStreamOfNotesToTheMechanicRipples) {
    _desk->PlayerActivate();
    CarDriver* driver = DriverInBay(0, PortableType::wash);  // 8 notes
    driver->OnCarRepair();
    ASSERT_TRUE(RunUntil([&] { return driver->GetState() == CarDriver::State::moveToCar; }, 20.0f));
    EXPECT_EQ(Played(Effect::noteOnDesk), 0) << "the notes are still in the air";
    ASSERT_TRUE(RunUntil([&] { return _desk->Stack().size() == 8u; }, 1.0f));
    ASSERT_EQ(Played(Effect::noteOnDesk), 1) << "eight notes landing together: one flap, not eight";
    EXPECT_GT(Plays(Effect::noteOnDesk).back().gain, 0.9f) << "heard at the desk";

    ASSERT_TRUE(Pays(1, PortableType::oil, 10u));  // 2 notes
    EXPECT_EQ(Played(Effect::noteOnDesk), 2) << "the next payment flaps again";
    EXPECT_EQ(Played(Effect::noteCollected), 0) << "nothing reached the wallet yet";

    // Ten notes, one a frame of 20 ms, reach the mechanic over 0.2 s: a rising
    // ripple at most every 70 ms, not ten clinks.
    _desk->PlayerStartTakeMoney();
    ASSERT_TRUE(RunUntil([] { return Monies::Money() == 50; }, 2.0f));
    const auto clinks = Plays(Effect::noteCollected);
    EXPECT_GE(clinks.size(), 2u);
    EXPECT_LE(clinks.size(), 4u);
    for (std::size_t i = 1; i < clinks.size(); ++i) {
        EXPECT_EQ(clinks[i].variant, clinks[i - 1].variant + 1) << "each clink a step higher";
    }
    EXPECT_EQ(Played(Effect::bundleCollected), 0);
}

TEST_F(MoneySoundsTest, ABundleCaughtChinksOnceAndMoneyThatDoesNotFlyStillClinks) {
    ww::Object* collector = _world.CreateObject("Collector");
    collector->SetPosition(_player.position);
    Monies::SpawnMoney(_player.position + ww::Vec3(1.0f, 0.0f, 0.0f), 1);
    Money* bundle = _world.FindFirst<Money>();
    ASSERT_NE(bundle, nullptr);
    ASSERT_TRUE(RunUntil([&] { return bundle->CanBeCollected(); }, 0.5f));
    bundle->Take(*collector);
    ASSERT_TRUE(RunUntil([] { return Monies::Money() == 1; }, 1.0f));
    EXPECT_EQ(Played(Effect::bundleCollected), 1);
    EXPECT_EQ(Played(Effect::noteCollected), 0) << "a bundle is not also a note";

    // A suitcase's money, say, goes straight into the wallet: a clink on the HUD.
    RunSeconds(0.5f);
    Monies::SetMoney(Monies::Money() + 75);
    EXPECT_EQ(Played(Effect::noteCollected), 1);
    EXPECT_EQ(Played(Effect::bundleCollected), 1);
}

}  // namespace
}  // namespace payments_test
