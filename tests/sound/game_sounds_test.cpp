// Which happenings of the game are heard: the game's side of sound on real
// scenes, with a stand-in sink in place of the mixer.

#include "sound/game_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/purchase_reports.h"
#include "platform/audio/fake_sink.h"
#include "platform/audio/sound_system.h"
#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/controls.h"
#include "platform/ui/widget.h"
#include "progression/unlock_zone.h"
#include "progression/upgrading.h"
#include "service/car_boxing.h"
#include "service/tool_box.h"
#include "state/monies.h"

namespace {

using ww::audio::Effect;

class GameSoundsTest : public ::testing::Test {
protected:
    GameSoundsTest() {
        ww::Log::SetQuiet(true);
        // The sound system has to be there before the install: System() creates it on demand, and
        // the silent test at the end, which never asks for it, gets no Game Sounds object.
        _world.System<ww::audio::SoundSystem>().SetSink(&_sink);
        GameSounds::InstallOnLaunch(_world);
    }

    void Load(const char* scene) {
        std::vector<std::string> problems;
        // A failed ASSERT leaves only this helper, not the calling test, which carries on to its
        // own checks.
        ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, scene, problems)) << problems.front();
        _world.RunFrame(1.0f / 60.0f);
    }
    // The ears right at a point, so that nothing is too far to hear.
    void ListenAt(const ww::Vec3& point) {
        // The point is captured by value because the sound system calls the lambda later, when the
        // caller's temporary is gone. The second vector is the ears' right-hand side, so sounds
        // towards +x pan positive.
        _world.System<ww::audio::SoundSystem>().SetListener([point] {
            return ww::audio::Listener{point, {1, 0, 0}};
        });
    }
    // Nothing empties the sink during a test, so counts add up from its start across scene loads.
    int Played(Effect effect) const {
        return static_cast<int>(std::count_if(_sink.plays.begin(), _sink.plays.end(),
                                              [effect](const auto& play) { return play.effect == effect; }));
    }

    ww::audio::test::FakeSink _sink;  // outlives the world
    ww::World _world;
};

TEST_F(GameSoundsTest, EveryButtonClicksAndTheGaragesHappeningsAreHeardAfterEachSceneLoad) {
    Load("TestScene");
    ASSERT_NE(_world.FindByName("Game Sounds"), nullptr);
    auto* button = _world.FindFirst<ww::ui::Button>();
    ASSERT_NE(button, nullptr);
    const ww::Vec2 centre = button->GetComponent<ww::ui::Widget>()->Rect().Center();
    auto& input = _world.System<ww::input::InputSystem>();
    // Press and release go in at the same spot before a single frame, so the click travels the
    // real input path instead of being raised on the button.
    input.Inject(ww::input::PointerDown{0, centre});
    input.Inject(ww::input::PointerUp{0, centre});
    _world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Played(Effect::buttonClick), 1);

    // A new scene: its bays (open or not yet bought) and tool boxes are heard.
    Load("Building1");
    std::vector<CarBoxing*> bays = _world.FindAll<CarBoxing>(true);
    // The count also keeps back() below from being called on an empty list.
    ASSERT_GT(bays.size(), 5u);
    CarBoxing* lockedBay = bays.back();
    ListenAt(lockedBay->EffectsPosition());
    // Raising the event directly skips the repair itself: only the link from the bay to the sound
    // is under test.
    lockedBay->OnPlayerFixCar.Raise(lockedBay);
    EXPECT_EQ(Played(Effect::repairDone), 1);
    EXPECT_FLOAT_EQ(_sink.plays.back().gain, 1.0f);

    // The office hires a worker: a ta-da on the HUD.
    Upgrading::ActivateWorker(0, 0);
    EXPECT_EQ(Played(Effect::workerHired), 1);

    // A scene whose tool box is not bought yet (inactive, never set up) is heard as well.
    const auto scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Tool Box", "active": false, "position": [3, 0, 1], "components": [{"type": "ToolBox"}]}]})");
    std::vector<std::string> problems;
    // Unlike Load, this runs no frame afterwards, so the box must already be listened to when the
    // load returns.
    ASSERT_TRUE(ww::SceneLoader::LoadSceneJson(_world, scene, "Shed", "shed.json", problems));
    ToolBox* box = _world.FindFirst<ToolBox>(true);
    ASSERT_NE(box, nullptr);
    // The box at (3, 0, 1) is about 3.2 units from these ears. That is still near enough for full
    // gain, while its x of 3 gives the positive pan.
    ListenAt(ww::Vec3(0.0f));
    box->OnPlayerTakeObject.Raise(box);
    EXPECT_EQ(Played(Effect::itemPickedUp), 1);
    EXPECT_FLOAT_EQ(_sink.plays.back().gain, 1.0f);
    EXPECT_GT(_sink.plays.back().pan, 0.0f) << "the box stands to the right";
}

TEST_F(GameSoundsTest, MoneyInAndOutRipplesBoughtSpotsRingZonesGetAFanfareAndAdOffersSparkle) {
    const auto scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Spot", "position": [1, 0, 1], "active": false, "components": [{"type": "UnlockZone"}]}]})");
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadSceneJson(_world, scene, "Shed", "shed.json", problems));
    ListenAt(ww::Vec3(0.0f));
    // The direction of the change picks the sound: up by 10 and by 1 gives noteCollected, down by
    // 5 gives purchaseDraining.
    Monies::SetMoney(Monies::Money() + 10);
    Monies::SetMoney(Monies::Money() + 1);  // in the same instant: one clink
    EXPECT_EQ(Played(Effect::noteCollected), 1);
    Monies::SetMoney(Monies::Money() - 5);
    EXPECT_EQ(Played(Effect::purchaseDraining), 1);

    auto* spot = _world.FindFirst<UnlockZone>(true);
    spot->OnPlayerUnlockZone.Raise(spot);
    EXPECT_EQ(Played(Effect::purchaseCompleted), 1);

    // The ids are a bay, a bay with a zone in its name, and a zone alone. Only the last earns the
    // fanfare, so finding "zone" somewhere in the id is not enough.
    PurchaseReports::Unlock("carBoxing1_2", 20);
    PurchaseReports::Unlock("building2_zone1_boxing1", 2000);
    PurchaseReports::Unlock("building1_zone2", 500);
    EXPECT_EQ(Played(Effect::zoneOpened), 0) << "after the register's ring";
    // Forty frames are about 0.67 s, the longest the delayed fanfare may take to be heard.
    for (int frame = 0; frame < 40; ++frame) {
        _world.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(Played(Effect::zoneOpened), 1) << "a bay is not a zone";

    PurchaseReports::AdOffer(AdRewardType::upgrade_speed);
    EXPECT_EQ(Played(Effect::adCard), 1);
}

TEST(GameSoundsSilentTest, AWorldWithoutSoundHasNoGameSounds) {
    // A bare world is used because the fixture's constructor would already have created a sound
    // system.
    ww::World world;
    GameSounds::InstallOnLaunch(world);
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(world, "TestScene", problems));
    EXPECT_EQ(world.FindByName("Game Sounds"), nullptr);
    // FindSystem only looks; asking through System would create the very thing that must be
    // absent.
    EXPECT_EQ(world.FindSystem<ww::audio::SoundSystem>(), nullptr);
}

}  // namespace
