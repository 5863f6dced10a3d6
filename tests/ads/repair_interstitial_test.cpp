// A player's finished repair asks for the repeat interstitial; a worker's never does.

#include <gtest/gtest.h>

#include <memory>

#include "ads/ads_manager.h"
#include "ads/ads_test_support.h"
#include "roads/roads_test_support.h"

namespace {

using ww::test::ScriptedPublisher;

class RepairInterstitialTest : public roads_test::RoadsTest {
protected:
    RepairInterstitialTest() {
        _zone = MakeZone<ZonePath3>(1, SpawnType::afterFix);
        _bay = _bays[0];
        _bay->SetUnlock(true, true);
        AdsManager::StartUp(_world);
        // Past the first interstitial (at 52 s) and 41 s on: a repair may ask again.
        RunSeconds(52.0f);
        _service.DisplayInterstitial();
        RunSeconds(41.0f);
    }
    ~RepairInterstitialTest() override { _world.DestroyImmediate(_world.FindByName("Ads Manager")); }

    // A car of this job that has just pulled into the bay.
    Car* ArriveWith(PortableType job) {
        Car* car = _world.CreateObject("Car")->AddComponent<Car>();
        car->Init(_zone->MainPath(), job, 1.0f);
        car->SetDropSuitcase(true);
        car->SetPath(_zone->GetExitPath(0), FinishType::boxing, _bay);
        _bay->SetIsEmpty(false);
        car->SetBoxing();
        return car;
    }

    ScriptedPublisher _service;
    ZonePath3* _zone = nullptr;
    CarBoxing* _bay = nullptr;
};

TEST_F(RepairInterstitialTest, OnlyThePlayersRepairShowsIt) {
    ASSERT_EQ(_service.interstitialsShown, 1);
    const Car* byBot = ArriveWith(PortableType::oil);
    roads_test::HandOver(_world, *_bay, Character::Identefier::bot);
    ASSERT_EQ(byBot->RepairElements(), 0) << "the bot's repair is done";
    EXPECT_EQ(_service.interstitialsShown, 1);

    RunSeconds(3.0f);  // the car has gone
    const Car* byPlayer = ArriveWith(PortableType::wheel);
    roads_test::HandOver(_world, *_bay, Character::Identefier::player);
    ASSERT_EQ(byPlayer->RepairElements(), 0);
    EXPECT_EQ(_service.interstitialsShown, 2);
}

}  // namespace
