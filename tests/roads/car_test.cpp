// Cars: driving along a path, giving way to what is ahead, and the rule that
// frees cars stuck on their way out.

#include <gtest/gtest.h>

#include "roads/roads_test_support.h"
#include "state/global_values.h"

namespace {

using roads_test::MakePath;
using ww::Vec3;

// Drives single cars through a small world and checks how they move, what stops them and when they
// start again. The first tests call the CarBlocking rules with bare vectors; the rest use the
// CarDriving fixture, which makes a road and a car, reports blockers by calling BlockerEntered and
// BlockerLeft, and advances time with Steps. Init must come before a blocker counts, and a SetPath
// after it chooses the finish type, on which the freeing rules depend. Results are read from the
// travel distance, the speed and IsBlocked.
struct WayCase {
    const char* name;
    Vec3 selfPosition, selfForward, otherPosition, otherForward;
    bool givesWay;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WayCase. A failing case is then printed by its name.
void PrintTo(const WayCase& c, std::ostream* os) {
    *os << c.name;
}

class GivingWay : public ::testing::TestWithParam<WayCase> {};

TEST_P(GivingWay, TheCarWithTheOtherMoreNearlyAheadStops) {
    const WayCase& c = GetParam();
    EXPECT_EQ(CarBlocking::GivesWay(c.selfPosition, c.selfForward, c.otherPosition, c.otherForward),
              c.givesWay);
}

// The bearings decide, and a tie expects false. In crossingAhead the other car lies almost
// straight ahead (4 / 4.03, a cosine of 0.99) while it has this car slightly behind its side
// (-0.12), so this car stops. In headOn both cosines are 1, and in crossingFromTheRight both are
// 0.71.
INSTANTIATE_TEST_SUITE_P(
    Cars, GivingWay,
    ::testing::Values(WayCase{"behindInQueue", {0, 0, 0}, {0, 0, 1}, {0, 0, 4}, {0, 0, 1}, true},
                      WayCase{"aheadInQueue", {0, 0, 4}, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}, false},
                      WayCase{"headOn", {0, 0, 0}, {0, 0, 1}, {0, 0, 4}, {0, 0, -1}, false},
                      WayCase{"crossingFromTheRight", {0, 0, 0}, {0, 0, 1}, {3, 0, 3}, {-1, 0, 0}, false},
                      WayCase{"crossingAhead", {0, 0, 0}, {0, 0, 1}, {0.5f, 0, 4}, {1, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GivingWay, OnlyCarsAndCharactersBlock) {
    EXPECT_TRUE(CarBlocking::IsBlockingTag("Car"));
    EXPECT_TRUE(CarBlocking::IsBlockingTag("Character"));
    // The whole tag has to match: a test for the prefix "Car" would let a bay stop the traffic.
    EXPECT_FALSE(CarBlocking::IsBlockingTag("CarBoxing"));
    EXPECT_FALSE(CarBlocking::IsBlockingTag("Untagged"));
}

// Fixture with one straight road of 100 units along +z and a car that has not had Init. As the
// road starts at the origin, a car's z equals its travel distance.
class CarDriving : public roads_test::RoadsTest {
protected:
    CarDriving() {
        _road = MakePath(_world, "Road", nullptr, {{0, 0, 0}, {0, 0, 100}});
        // The null argument leaves the road without a zone, so no zone takes over when a car
        // reaches the end.
        _road->Init(nullptr);
        _car = _world.CreateObject("Car")->AddComponent<Car>();
        _car->GetObject().SetTag("Car");
    }

    // Something tagged tag standing ahead of the car, facing the same way.
    ww::Object* Ahead(const char* tag = "Car") {
        ww::Object* other = _world.CreateObject("Other");
        other->SetTag(tag);
        // The offset runs along world +z from where the car is now. It is ahead only while the car
        // faces that way, and the call has to come after the steps that move the car.
        other->SetPosition(_car->GetObject().Position() + Vec3(0, 0, 3));
        return other;
    }

    // The tests reckon 50 fixed steps to the second, so 50 * 20 stands for twenty seconds.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            _world.RunFrame(ww::Time::kFixedStep);
        }
    }

    Waypath* _road = nullptr;
    Car* _car = nullptr;
};

TEST_F(CarDriving, SetUpNamesTheCar) {
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test. The number is read from index 4, just after "Car ".
    EXPECT_EQ(_car->GetObject().Name().rfind("Car ", 0), 0u);
    const int number = std::stoi(_car->GetObject().Name().substr(4));
    EXPECT_GE(number, 100);
    EXPECT_LE(number, 999);
}

TEST_F(CarDriving, AcceleratesToTopSpeedRaisedByTheWorkersUpgrade) {
    for (const int level : {0, 2}) {
        SaveManager::Data().UpgradeWorkersSpeedLevel = level;
        // Each level gets a new car, so both runs start from rest at distance 0.
        _car = _world.CreateObject("Car")->AddComponent<Car>();
        _car->Init(_road, PortableType::wash, 1.0f);
        // Each level adds half of the upgrade's power: level 0 leaves the base speed, level 2
        // gives 1 + power * 2 * 0.5, that is 1 + power.
        const float top =
            GlobalValues::CarSpeed() * (1.0f + GlobalValues::UpgradeWorkersSpeedAddPower() * level * 0.5f);
        // One step from rest shows the acceleration. A car that gains its top speed in one second
        // needs 50 steps, so the 100 that follow leave a margin.
        Steps(1);
        EXPECT_NEAR(_car->Speed(), top * ww::Time::kFixedStep, 1e-4f) << "gains the top speed per second";
        Steps(100);
        EXPECT_NEAR(_car->Speed(), top, 1e-4f);
        EXPECT_NEAR(_car->AnimationSpeed(), top / GlobalValues::CarSpeed(), 1e-4f);
        EXPECT_NEAR(_car->GetObject().Position().z, _car->TravelDistance(), 1e-3f);
    }
}

TEST_F(CarDriving, TutorialMultiplierTopsOutAtOneAndAHalfTimes) {
    // The third argument of Init scales the top speed. The worker upgrade stays out of the
    // expected value because the base fixture resets the save data.
    _car->Init(_road, PortableType::oil, 1.5f);
    Steps(100);
    EXPECT_NEAR(_car->Speed(), GlobalValues::CarSpeed() * 1.5f, 1e-4f);
}

TEST_F(CarDriving, PlacedByPercentFacesAlongThePath) {
    Waypath* bend = MakePath(_world, "Bend", nullptr, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    bend->Init(nullptr);
    _car->Init(bend, PortableType::wash, 1.0f);
    // The argument is a fraction, not 0 to 100. The two legs are 10 units each, so 0.99 lies well
    // past the bend, where the path runs along +x.
    _car->SetTravelDistanceInPercent(0.99f);
    EXPECT_NEAR(_car->TravelDistance(), bend->TotalDistance() * 0.99f, 1e-4f);
    EXPECT_TRUE(
        ww::math::Approximately(_car->GetObject().Position(), bend->GetPosition(_car->TravelDistance())));
    EXPECT_NEAR(ww::math::Angle(_car->GetObject().Forward(), Vec3(1, 0, 0)), 0.0f, 0.1f);
}

TEST_F(CarDriving, WithoutAZoneTheCarIsDestroyedAtTheEnd) {
    _car->Init(_road, PortableType::none, 1.0f);
    _car->SetTravelDistance(99.9f);
    // The Ref turns false once the car is destroyed; the plain pointer _car could not show that.
    ww::Ref<Car> car(_car);
    Steps(60);
    EXPECT_FALSE(car);
}

TEST_F(CarDriving, BlockedCarStandsUntilItsLastBlockerLeaves) {
    _car->Init(_road, PortableType::wash, 1.0f);
    Steps(10);
    ww::Object* first = Ahead();
    ww::Object* second = Ahead("Character");
    // Ahead gives its objects a tag and a place but no collider, so the test has to report them
    // itself.
    _car->BlockerEntered(first, *first);
    _car->BlockerEntered(second, *second);
    ASSERT_TRUE(_car->IsBlocked());
    // No step has run since the blockers were reported: the stop takes effect inside
    // BlockerEntered.
    EXPECT_EQ(_car->Speed(), 0.0f);
    EXPECT_EQ(_car->AnimationSpeed(), 0.0f);
    const float stoppedAt = _car->TravelDistance();
    // Thirty seconds outlast the twenty after which a car on its way out is freed. This car has
    // another finish type, and one of its blockers is a car.
    Steps(50 * 30);
    EXPECT_EQ(_car->TravelDistance(), stoppedAt)
        << "a car heading for the queue waits for as long as it must";

    _car->BlockerLeft(first, *first);
    EXPECT_TRUE(_car->IsBlocked());
    _car->BlockerLeft(second, *second);
    EXPECT_FALSE(_car->IsBlocked());
    Steps(1);
    EXPECT_GT(_car->TravelDistance(), stoppedAt);
}

// Found by the careless player's watchman: a worker stopped at the bumper of the
// car it was to repair, stepping in and out of its sensor, held the car on its way
// into the bay, and the zone's whole queue behind it, for a minute and more.
TEST_F(CarDriving, ACarHeldOnlyByAWorkerDrivesOnPastItTheMechanicIsWaitedFor) {
    _car->Init(_road, PortableType::wash, 1.0f);
    _car->SetPath(_road, FinishType::boxing, nullptr);
    Steps(10);
    ww::Object* worker = Ahead("Character");
    // The worker holds the car for 22 x 45 = 990 steps, or 19.8 s, and the gaps bring the total to
    // 1100 steps, or 22 s. Being still blocked afterwards shows that the gaps are not counted;
    // being free two seconds later shows that a short absence does not start the count again.
    for (int stretch = 0; stretch < 22; ++stretch) {  // 22 x 0.9 s held
        _car->BlockerEntered(worker, *worker);
        Steps(45);
        _car->BlockerLeft(worker, *worker);  // it steps out for a moment and back in
        Steps(5);
    }
    _car->BlockerEntered(worker, *worker);
    EXPECT_TRUE(_car->IsBlocked()) << "not yet twenty seconds";
    Steps(50 * 2);
    EXPECT_FALSE(_car->IsBlocked()) << "held by a worker for twenty seconds: it drives on";
    const float passing = _car->TravelDistance();
    _car->BlockerEntered(worker, *worker);
    Steps(5);
    EXPECT_GT(_car->TravelDistance(), passing) << "and takes no notice of it while it passes";

    // The mechanic (their presence under the player's root) is waited for as long as they stand there.
    ww::Object* player = _world.CreateObject("Player");
    player->SetTag("Player");
    // What sets the mechanic apart from the worker is the root above the object, which is tagged
    // "Player"; the blocker itself has the same "Character" tag.
    ww::Object* presence = _world.CreateObject("Presence", player);
    presence->SetTag("Character");
    _car->BlockerLeft(worker, *worker);
    Steps(50 * 4);
    // The car has driven on for four seconds, so the place ahead of it has to be worked out from
    // its present position.
    presence->SetPosition(_car->GetObject().Position() + Vec3(0, 0, 3));
    _car->BlockerEntered(presence, *presence);
    const float stoppedAt = _car->TravelDistance();
    Steps(50 * 40);
    EXPECT_TRUE(_car->IsBlocked());
    EXPECT_EQ(_car->TravelDistance(), stoppedAt);
}

TEST_F(CarDriving, IgnoredBlockers) {
    // This object has a blocking tag and stands straight ahead. The later checks use it again, so
    // only the missing Init, the finish type or the reverse gear can explain why it is ignored.
    ww::Object* other = Ahead();
    _car->BlockerEntered(other, *other);
    EXPECT_FALSE(_car->IsBlocked()) << "not initialised yet";

    _car->Init(_road, PortableType::wash, 1.0f);
    ww::Object* prop = Ahead("Prop");
    _car->BlockerEntered(prop, *prop);
    EXPECT_FALSE(_car->IsBlocked()) << "only cars and characters block";

    ww::Object* behind = _world.CreateObject("Behind");
    behind->SetTag("Car");
    behind->SetPosition(Vec3(0, 0, -3));
    _car->BlockerEntered(behind, *behind);
    EXPECT_FALSE(_car->IsBlocked()) << "the car behind gives way, not this one";

    _car->SetPath(_road, FinishType::destroy, nullptr);
    _car->BlockerEntered(other, *other);
    EXPECT_FALSE(_car->IsBlocked()) << "on the main exit path nothing blocks";

    Waypath* reverse = MakePath(_world, "Reverse", nullptr, {{0, 0, 0}, {0, 0, 100}});
    reverse->SetReverseGear(true);
    reverse->Init(nullptr);
    // An exit finish on a forward road does let blockers hold the car, so the reverse gear is what
    // makes the difference here.
    _car->SetPath(reverse, FinishType::exit, nullptr);
    _car->BlockerEntered(other, *other);
    EXPECT_FALSE(_car->IsBlocked()) << "reverse gear is never blocked";
}

TEST_F(CarDriving, LeavingCarDrivesOnAfterTwentySecondsThenStopsOneStepPerNewBlocker) {
    _car->Init(_road, PortableType::wash, 1.0f);
    _car->SetPath(_road, FinishType::exit, nullptr);
    ww::Object* jam = Ahead();
    _car->BlockerEntered(jam, *jam);
    // 998 steps are 19.96 s and the four that follow make 20.04 s. Two steps on each side keep
    // rounding in the summed time from deciding the test.
    Steps(50 * 20 - 2);
    EXPECT_TRUE(_car->IsBlocked()) << "not yet 20 s";
    Steps(4);
    EXPECT_FALSE(_car->IsBlocked());
    const float freedAt = _car->TravelDistance();
    Steps(3);
    EXPECT_GT(_car->TravelDistance(), freedAt);

    ww::Object* another = Ahead("Character");
    _car->BlockerEntered(another, *another);
    EXPECT_TRUE(_car->IsBlocked());
    const float stoppedAt = _car->TravelDistance();
    // The blocked time is still past twenty seconds because the jam has not left. The new blocker
    // therefore stops the car at once, but the next step frees it again.
    Steps(1);
    EXPECT_EQ(_car->TravelDistance(), stoppedAt) << "the new blocker holds the car for one step";
    EXPECT_FALSE(_car->IsBlocked());
    EXPECT_EQ(_car->BlockerCount(), 2u) << "the blockers are still known";

    _car->BlockerLeft(jam, *jam);
    _car->BlockerLeft(another, *another);
    // The time returns to zero when the last blocker has left. Without that, the jam reported next
    // would hold the car for one step instead of a full second.
    EXPECT_EQ(_car->BlockedTime(), 0.0f);
    _car->BlockerEntered(jam, *jam);
    Steps(50);
    EXPECT_TRUE(_car->IsBlocked()) << "with the timer reset, a new block holds again";
}

// Two cars that each gave way to the other, at different moments: the one that now
// has the other less nearly ahead drives on, on every kind of road. A plain queue
// behind a stopped car is left waiting.
class BlockingRing : public CarDriving, public ::testing::WithParamInterface<FinishType> {};

TEST_P(BlockingRing, TwoCarsWaitingForEachOtherAreNeverLockedForGood) {
    Waypath* across = MakePath(_world, "Across", nullptr, {{-50, 0, 3}, {50, 0, 3}});
    across->Init(nullptr);
    Car* other = _world.CreateObject("Other")->AddComponent<Car>();
    other->GetObject().SetTag("Car");
    _car->Init(_road, PortableType::wash, 1.0f);
    other->Init(across, PortableType::wash, 1.0f);
    _car->SetPath(_road, GetParam(), nullptr);
    other->SetPath(across, GetParam(), nullptr);

    // The other car comes in ahead, facing the same way: this car gives way.
    _car->GetObject().SetPositionAndRotation(Vec3(0, 0, 0), ww::math::LookRotation(Vec3(0, 0, 1)));
    other->GetObject().SetPositionAndRotation(Vec3(0, 0, 3), ww::math::LookRotation(Vec3(0, 0, 1)));
    _car->BlockerEntered(&other->GetObject(), other->GetObject());
    // Later, turned, this car comes into the other's sensor with it straight ahead.
    _car->GetObject().SetRotation(ww::math::LookRotation(Vec3(1, 0, 0)));
    other->GetObject().SetRotation(ww::math::LookRotation(Vec3(0, 0, -1)));
    // No step runs before both cars are blocked, so each keeps the decision made when its blocker
    // entered. Now _car has the other at a right angle (cosine 0) while the other has _car
    // straight ahead (cosine 1), and the next step weighs this afresh.
    other->BlockerEntered(&_car->GetObject(), _car->GetObject());
    ASSERT_TRUE(_car->IsBlocked());
    ASSERT_TRUE(other->IsBlocked());

    Steps(1);
    EXPECT_FALSE(_car->IsBlocked()) << "it has the other at its side, not ahead: it goes";
    EXPECT_TRUE(other->IsBlocked()) << "the other waits until it has passed";
    Steps(5);
    EXPECT_GT(_car->TravelDistance(), 0.0f);
    EXPECT_TRUE(other->IsBlocked());
    EXPECT_EQ(_car->BlockerCount(), 1u) << "the blocker stays known until it leaves";
}

// The destroy finish is left out because a car on that path ignores blockers, so the two could not
// lock.
INSTANTIATE_TEST_SUITE_P(Cars, BlockingRing,
                         ::testing::Values(FinishType::enter, FinishType::boxing, FinishType::nextPath,
                                           FinishType::exit),
                         [](const auto& info) { return std::string(ww::EnumName(info.param)); });

TEST_F(CarDriving, CarWaitingBehindAStoppedCarKeepsWaiting) {
    Car* ahead = _world.CreateObject("Ahead")->AddComponent<Car>();
    ahead->GetObject().SetTag("Car");
    ahead->Init(_road, PortableType::wash, 1.0f);
    _car->Init(_road, PortableType::wash, 1.0f);
    ahead->SetTravelDistance(4.0f);
    // The mechanic stands in front of the first car: it waits for them for good.
    ww::Object* mechanic = _world.CreateObject("Player");
    mechanic->SetTag("Player");
    ww::Object* person = _world.CreateObject("Person", mechanic);
    person->SetTag("Character");
    // The person stands 3 units ahead of the first car, which is at 4. The first car does not have
    // _car among its blockers, so there is no ring to break and both have to stay.
    person->SetPosition(Vec3(0, 0, 7));
    ahead->BlockerEntered(person, *person);
    _car->BlockerEntered(&ahead->GetObject(), ahead->GetObject());
    Steps(50 * 30);
    EXPECT_TRUE(_car->IsBlocked());
    EXPECT_TRUE(ahead->IsBlocked());
    EXPECT_EQ(_car->TravelDistance(), 0.0f);
}

}  // namespace
