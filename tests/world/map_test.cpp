// The town map: where the player stands on arriving, the entrances and their exit
// spots, the traffic spawners' prewarm and pace, walkers, and traffic that keeps
// flowing without piling up.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "roads/car.h"
#include "roads/waypath.h"
#include "world/building_enter.h"
#include "world/map_traffic.h"
#include "world/world_test_support.h"

namespace {

using worldtest::SceneChangeTest;
using Json = nlohmann::json;

// ------------------------------------------------------------------ prewarm rule

// Draws from a list instead of the random source.
struct Draws {
    // Handed out in order. The list has to cover every draw the code under test makes, because
    // at() throws std::out_of_range on one too many and the test then fails.
    std::vector<float> values;
    std::size_t next = 0;
    // The maximum is ignored, so a listed value is used as it stands and a case must keep its own
    // draws within its total.
    float operator()(float /*max*/) { return values.at(next++); }
};

TEST(MapSpawnTrafficPrewarm, PointsNotAtLeastFiveBeforeThePreviousOneArePushedApart) {
    struct Case {
        const char* what;
        float total;
        std::vector<float> draws;
        std::vector<float> expected;
    };
    // The push is measured from the drawn point, not from the previous one: 37 after 40 becomes 37
    // + 5 = 42, not 45. On the path of length 10, 7 + 5 = 12 would run past the end, so the point
    // goes to 7 - 5 = 2 instead, even though that coincides with the previous point.
    const std::vector<Case> cases = {
        {"the first point never moves", 100, {30}, {30}},
        {"3 before the previous: pushed 5 on", 100, {40, 37}, {40, 42}},
        {"well before the previous: kept", 100, {40, 30}, {40, 30}},
        {"after the previous: pushed 5 on", 100, {20, 22}, {20, 27}},
        {"near the end: pushed 5 back", 10, {2, 7}, {2, 2}},
    };
    for (const Case& c : cases) {
        Draws draws{c.draws};
        EXPECT_EQ(MapSpawnTraffic::PrewarmDistances(static_cast<int>(c.draws.size()), c.total, draws),
                  c.expected)
            << c.what;
    }
}

// ------------------------------------------------------------------ a spawner on its own

// A straight pavement `length` long with one spawner of red walkers on it.
Json SpawnerScene(float length, const Json& spawnerFields) {
    Json spawner = {{"type", "MapSpawnTraffic"}, {"_path", "Path"}, {"_spawnObjects", {"map/WalkerRed"}}};
    // Fields given by the caller are added to the defaults above or replace those of the same
    // name. update() needs an object, so a test with nothing to add passes Json::object() rather
    // than a null value.
    spawner.update(spawnerFields);
    return {{"objects",
             {{{"name", "Walk"},
               {"components", {spawner}},
               {"children",
                {{{"name", "Path"},
                  {"components", {{{"type", "Waypath"}}}},
                  {"children",
                   {{{"name", "P0"}, {"position", {0, 0, 0}}, {"components", {{{"type", "Waypoint"}}}}},
                    {{"name", "P1"},
                     {"position", {0, 0, length}},
                     {"components", {{{"type", "Waypoint"}}}}}}}}}}}}}};
}

class MapTrafficTest : public SceneChangeTest {
protected:
    // Builds the scene from JSON in memory. A failed ASSERT returns from this helper alone, so the
    // calling test still runs on after it.
    void LoadJson(const Json& scene) {
        std::vector<std::string> problems;
        ASSERT_TRUE(ww::SceneLoader::LoadSceneJson(_world, scene, "Walks", "walks.json", problems))
            << (problems.empty() ? "" : problems.front());
    }
};

// The path is long enough that no walker finishes it during the test: one prewarmed at 805 m and
// walking at 1.68 m/s for 40 s gets to about 872 m of 1000. The count can therefore only grow.
TEST_F(MapTrafficTest, WithTheDefaultsASpawnerStartsWithTwoThenAddsOneEveryFourToSixSecondsUpToFive) {
    LoadJson(SpawnerScene(1000.0f, Json::object()));
    const MapSpawnTraffic* spawner = _world.FindFirst<MapSpawnTraffic>();
    // Read before any frame has run, so these two come from the prewarm and not from the timer.
    EXPECT_EQ(spawner->ActiveCount(), 2u);
    for (const MapCharacter* walker : _world.FindAll<MapCharacter>()) {
        EXPECT_GT(walker->TravelDistance(), 0.0f) << "prewarmed along the path, not at its start";
        EXPECT_LE(walker->TravelDistance(), 0.8f * 1000.0f + 5.0f);
    }

    std::vector<double> spawnTimes;
    std::size_t count = spawner->ActiveCount();
    // 40 s of frames. The fifth walker is due after about 12 s at the latest (two gaps of up to 6
    // s), and the rest of the time shows that the cap holds.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        _world.RunFrame(1.0f / 60.0f);
        // Any change is recorded, so a walker that disappeared would also add an entry and break
        // the count of three below.
        if (spawner->ActiveCount() != count) {
            count = spawner->ActiveCount();
            spawnTimes.push_back(ww::Time::TimeSinceStart());
        }
    }
    ASSERT_EQ(spawnTimes.size(), 3u) << "three timed spawns bring it to five, then none";
    EXPECT_LT(spawnTimes[0], 0.02) << "the first timed spawn comes on the first frame";
    for (std::size_t i = 1; i < spawnTimes.size(); ++i) {
        // A spawn is noticed at the end of a frame, so a gap may be off by about one frame; 0.02 s
        // is just over 1/60 s.
        EXPECT_GE(spawnTimes[i] - spawnTimes[i - 1], 4.0 - 0.02);
        EXPECT_LE(spawnTimes[i] - spawnTimes[i - 1], 6.0 + 0.02);
    }
    EXPECT_EQ(_world.FindAll<MapCharacter>().size(), 5u);
}

TEST_F(MapTrafficTest, AWalkerIsGoneInThePhysicsStepThatReachesTheEndOfItsPath) {
    // Without prewarm and with 1000 s between spawns, a single walker exists for the whole test.
    LoadJson(SpawnerScene(10.0f, {{"_spawnPrewarm", false}, {"_spawnTime", 1000}}));
    _world.RunFrame(0.02f);  // the first timed spawn, at the start of the path
    std::vector<MapCharacter*> walkers = _world.FindAll<MapCharacter>();
    ASSERT_EQ(walkers.size(), 1u);
    // The reference answers null once the walker is destroyed, where the raw pointer from the list
    // would dangle.
    const ww::Ref<MapCharacter> walker(walkers.front());
    EXPECT_GE(walker->Speed(), 1.4f * 0.8f);
    EXPECT_LE(walker->Speed(), 1.4f * 1.2f);

    // Half a step short of the end, whatever speed was drawn: at 1.4 m/s a step is 0.028 m, so the
    // walker stands at 9.986 and the next step would take it to 10.014.
    walker->SetTravelDistance(10.0f - 0.5f * walker->Speed() * 0.02f);
    EXPECT_NEAR(walker->GetObject().Position().z, 10.0f, 0.02f);
    _world.RunFrame(0.02f);  // exactly one physics step
    EXPECT_FALSE(walker.Get());
}

// ------------------------------------------------------------------ the town

TEST_F(MapTrafficTest, LeavingEachBuildingLandsThePlayerOnItsExitSpotOutsideTheEntrance) {
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        // Set before the load, since the player's place on the map depends on the building being
        // left.
        SaveManager::Data().CurrentBuildingId = id;
        LoadDirectly("Map");
        RunFrames(1);
        // Building ids count from 0, the object names in the scene from 1.
        const std::string index = std::to_string(id + 1);
        const ww::Object* exit = _world.FindByPath("/Entrances/Exit" + index);
        const ww::Object* entranceObject = _world.FindByPath("/Entrances/Enter" + index);
        const ww::Object* player = _world.FindByPath("/Player");
        ASSERT_TRUE(exit && entranceObject && player);
        const BuildingEnter* entrance = entranceObject->GetComponent<BuildingEnter>();
        ASSERT_NE(entrance, nullptr);
        EXPECT_EQ(entrance->BuildingId(), id);
        EXPECT_EQ(entranceObject->Tag(), "BuildingEnter");
        EXPECT_EQ(player->Position(), exit->Position());
        EXPECT_EQ(entrance->ExitPoint(), exit->Position());

        // Not inside the entrance's trigger, or the player would be sent straight back.
        const auto* trigger = entranceObject->GetComponent<ww::BoxCollider>();
        ASSERT_TRUE(trigger && trigger->IsTrigger());
        // The player's offset from the middle of the trigger box. This takes the entrance to be
        // neither rotated nor scaled.
        const ww::Vec3 local = player->Position() - entranceObject->Position() - trigger->Center();
        const ww::Vec3 half = trigger->Size() * 0.5f;
        const float playerRadius = 0.5f;
        // Being clear along one horizontal axis is enough to keep the two apart. With a half width
        // of 1, the player's centre must be more than 1.5 away.
        EXPECT_TRUE(std::abs(local.x) > half.x + playerRadius || std::abs(local.z) > half.z + playerRadius);
    }
}

// Index counts from 1, as in the scene. The map must be loaded, because neither lookup is checked
// for null.
const BuildingEnter& Entrance(const ww::World& world, int index) {
    return *world.FindByPath("/Entrances/Enter" + std::to_string(index))->GetComponent<BuildingEnter>();
}

TEST_F(MapTrafficTest, EntrancesOfBuildingsNotBoughtStayClosedAndBoughtOnesOpenAtStart) {
    struct Case {
        int building2LeftPrice;
        int building3LeftPrice;
        bool open2;
        bool open3;
    };
    // A price of zero or below counts as bought, and anything left to pay, even 12, keeps the
    // entrance closed.
    for (const Case& c : {Case{5000, 25000, false, false}, Case{0, 25000, true, false},
                          Case{0, 0, true, true}, Case{-10, 12, true, false}}) {
        SCOPED_TRACE(std::to_string(c.building2LeftPrice) + " / " + std::to_string(c.building3LeftPrice));
        SaveManager::Data().Building2LeftPrice = c.building2LeftPrice;
        SaveManager::Data().Building3LeftPrice = c.building3LeftPrice;
        LoadDirectly("Map");
        RunFrames(1);
        EXPECT_TRUE(Entrance(_world, 1).IsOpen()) << "the first garage is always open";
        EXPECT_EQ(Entrance(_world, 2).IsOpen(), c.open2);
        EXPECT_EQ(Entrance(_world, 3).IsOpen(), c.open3);
        // The shutter is switched off rather than removed, so it is still found by path when the
        // building is open.
        EXPECT_EQ(_world.FindByPath("/Buildings/TuningShop/Shutter")->ActiveSelf(), !c.open2);
        EXPECT_EQ(_world.FindByPath("/Buildings/AutoCentre/Shutter")->ActiveSelf(), !c.open3);
    }
}

// Ten game-minutes of the town (two under the sanitizers): cars and walkers come
// and go, their numbers stay within the spawners' caps, and none stands still for
// long (a jam would keep cars alive well past a drive down the street).
TEST_F(MapTrafficTest, TrafficKeepsFlowingAndNeverPilesUp) {
#if defined(__SANITIZE_ADDRESS__)
    const int minutes = 2;
#else
    const int minutes = 10;
#endif
    LoadDirectly("Map");
    // These pointers are kept for the whole run, which works because no other scene is loaded
    // after this one.
    const std::vector<MapSpawnTraffic*> spawners = _world.FindAll<MapSpawnTraffic>();
    ASSERT_EQ(spawners.size(), 6u);
    struct Seen {
        ww::Ref<ww::Object> object;
        // The time of the first sample that showed the object, up to a second after it really
        // appeared.
        double bornAt;
    };
    std::vector<Seen> alive;
    std::size_t everSeen = 0;
    std::size_t mostAtOnce = 0;
    double oldest = 0.0;
    for (int second = 0; second < minutes * 60; ++second) {
        RunFrames(60);
        const double now = ww::Time::TimeSinceStart();
        std::vector<ww::Object*> moving;
        for (Car* car : _world.FindAll<Car>()) {
            moving.push_back(&car->GetObject());
        }
        for (MapCharacter* walker : _world.FindAll<MapCharacter>()) {
            moving.push_back(&walker->GetObject());
        }
        mostAtOnce = std::max(mostAtOnce, moving.size());
        // Destroyed objects are dropped first, so the search below compares against living ones.
        std::erase_if(alive, [](const Seen& seen) { return !seen.object.Get(); });
        for (ww::Object* o : moving) {
            auto known =
                std::find_if(alive.begin(), alive.end(), [o](const Seen& seen) { return seen.object == o; });
            if (known == alive.end()) {
                alive.push_back({ww::Ref<ww::Object>(o), now});
                // Counts each object once. One that came and went between two samples is missed.
                ++everSeen;
            } else {
                oldest = std::max(oldest, now - known->bornAt);
            }
        }
        for (const MapSpawnTraffic* spawner : spawners) {
            ASSERT_LE(spawner->ActiveCount(), 5u) << spawner->GetObject().Path() << " at " << now << " s";
        }
    }
    // Six spawners with at most five each make 30; a car or walker from anywhere else would count
    // towards this too.
    EXPECT_LE(mostAtOnce, 30u);
    EXPECT_GE(mostAtOnce, 12u) << "the town is busy";
    // With a peak of 20, more than 60 different objects must have appeared in ten minutes. Two
    // minutes is less than a slow walker's whole trip, so the short run asks for little turnover.
    EXPECT_GT(everSeen, mostAtOnce * (minutes > 2 ? 3u : 1u)) << "cars and walkers come and go";
    // The street (280 m) takes a car 70 s; the pavements (140 m) a slow walker 125 s.
    EXPECT_LT(oldest, 150.0) << "something stood still";
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

}  // namespace
