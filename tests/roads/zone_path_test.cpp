// A zone's car flow: the pace of each spawn type, the tutorial's stages, the
// queue and its one waiting car, sending cars to bays and out again, and the
// layouts' own rules.

#include <gtest/gtest.h>

#include <map>

#include "platform/content/resources.h"
#include "platform/physics/collider.h"
#include "roads/car_drift.h"
#include "roads/roads_test_support.h"
#include "roads/spawn_point.h"
#include "state/global_values.h"
#include "tutorials/tutorial_building1.h"

namespace {

using roads_test::RoadsTest;

// Runs whole zones built by MakeZone and checks when cars appear, where they are sent and what the
// zone still owes. Cars go from SpawnCar into the queue, at its head to a free bay or the single
// waiting place, and from the bay to an exit path. Most tests shorten the drive with
// ArriveAtQueueHead, which reports the end of the road to the zone itself. The tutorial stage in
// the save data and the spawn type steer the flow, so they are set before time runs. The later
// tests cover the rules of single layouts.
class ZoneFlow : public RoadsTest {
protected:
    // A car that has come to the head of the queue.
    Car* ArriveAtQueueHead(ZonePath* zone) {
        // This takes the newest car in the queue, not the front one, so call it right after
        // SpawnCar and not on an empty queue. The zone may send the car away during the call, in
        // which case the returned car is already queued for destruction.
        Car* car = zone->WaitingCars().back();
        car->SetTravelDistance(zone->MainPath()->TotalDistance());
        zone->OnCarEndPath(car);
        return car;
    }
};

TEST_F(ZoneFlow, SecondsDelaySpawnsEveryRespawnTimeUntilTheQueueIsFull) {
    ZonePath1* zone = MakeZone<ZonePath1>(0, SpawnType::secondsDelay);
    EXPECT_TRUE(AllCars().empty());
    RunSeconds(1.1f);  // the first countdown is 1 s
    EXPECT_EQ(AllCars().size(), 1u);
    RunSeconds(3.05f);
    EXPECT_EQ(AllCars().size(), 2u);
    // SpawnCar brings a car without waiting for the countdown. The test cars have no colliders, so
    // the one just spawned does not make the spawn spot count as taken.
    zone->SpawnCar();
    zone->SpawnCar();
    EXPECT_EQ(zone->WaitingCars().size(), 4u);
    EXPECT_FALSE(zone->SpawnCar()) << "the queue holds at most four";
    EXPECT_EQ(zone->WaitingCars().size(), 4u);
}

TEST_F(ZoneFlow, FreeBoxingKeepsOwedCarsWhileTheQueueIsFull) {
    ZonePath4* zone = MakeZone<ZonePath4>(0, SpawnType::freeBoxing);
    zone->SetMaxCarsInQueue(1);
    zone->Unlock();
    // Each Unlock makes the zone owe one more car, which is kept as a count until there is room
    // for it.
    EXPECT_EQ(zone->NeedSpawnCars(), 1);
    RunSeconds(0.04f);  // no pause of its own: the owed car comes on the next frame
    EXPECT_EQ(zone->WaitingCars().size(), 1u);
    EXPECT_EQ(zone->NeedSpawnCars(), 0);
    zone->Unlock();
    RunSeconds(5.0f);
    EXPECT_EQ(zone->WaitingCars().size(), 1u);
    EXPECT_EQ(zone->NeedSpawnCars(), 1) << "the owed car waits for room";
}

// One tutorial stage: whether cars come at all, and the exact set of jobs they may bring.
struct StageCase {
    const char* name;
    int stage;
    bool carsCome;
    std::vector<PortableType> allowed;
};
void PrintTo(const StageCase& c, std::ostream* os) {
    *os << c.name;
}

class TutorialStages : public ZoneFlow, public ::testing::WithParamInterface<StageCase> {};

TEST_P(TutorialStages, StageDecidesWhetherAndWhichCarsCome) {
    const StageCase& c = GetParam();
    SaveManager::Data().TutorialStage = c.stage;
    ZonePath1* zone = MakeZone<ZonePath1>(0, SpawnType::secondsDelay);
    // The cap has to exceed the 2 + 20 cars of this test, or SpawnCar would be refused before the
    // mix of jobs shows.
    zone->SetMaxCarsInQueue(100);
    // The first car comes after about 1 s and the next about 3 s later, so two have arrived by 4.5
    // s and the third is still to come.
    RunSeconds(4.5f);
    EXPECT_EQ(AllCars().size(), c.carsCome ? 2u : 0u);
    if (!c.carsCome) {
        return;
    }
    for (int i = 0; i < 20; ++i) {
        zone->SpawnCar();
    }
    std::map<PortableType, int> seen;
    for (const Car* car : zone->WaitingCars()) {
        ++seen[car->Diagnosis()];
    }
    for (const auto& [type, count] : seen) {
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), type), c.allowed.end()) << ww::EnumName(type);
    }
    // The loop shows that no other job was seen, and the equal count shows that none of the
    // allowed ones is missing. Together they prove the two sets equal.
    EXPECT_EQ(seen.size(), c.allowed.size()) << "a random mix once the tutorial is done";
}

INSTANTIATE_TEST_SUITE_P(
    Zones, TutorialStages,
    ::testing::Values(StageCase{"stage0NoCars", 0, false, {}}, StageCase{"stage1NoCars", 1, false, {}},
                      StageCase{"stage2OilOnly", 2, true, {PortableType::oil}},
                      StageCase{"stage3WheelOnly", 3, true, {PortableType::wheel}},
                      StageCase{
                          "tutorialDoneAnyJob", 1000000, true, {PortableType::oil, PortableType::wheel}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoneFlow, StageZeroDropsOwedCars) {
    SaveManager::Data().TutorialStage = 0;
    ZonePath4* zone = MakeZone<ZonePath4>(1, SpawnType::freeBoxing);
    zone->Unlock();
    RunSeconds(0.1f);
    EXPECT_EQ(zone->NeedSpawnCars(), 0);
    // Stage 0 clears the debt and stage 1 keeps it, though in neither does a car come.
    SaveManager::Data().TutorialStage = 1;
    zone->Unlock();
    RunSeconds(0.1f);
    EXPECT_EQ(zone->NeedSpawnCars(), 1) << "at stage 1 owed cars are kept, but none comes";
    EXPECT_TRUE(AllCars().empty());
}

TEST_F(ZoneFlow, CarAtTheHeadGoesToAFreeBayAndAFullZoneKeepsOneWaitingCar) {
    ZonePath3* zone = MakeZone<ZonePath3>(1, SpawnType::afterFix);
    _bays[0]->SetUnlock(true, true);
    // With afterFix no car comes by itself before one leaves a bay, so the test has to spawn each
    // one.
    ASSERT_TRUE(zone->SpawnCar());
    Car* first = ArriveAtQueueHead(zone);
    EXPECT_EQ(first->Finish(), FinishType::boxing);
    EXPECT_EQ(first->GetWaypath()->GetObject().Name(), "Enter0");
    EXPECT_EQ(first->TargetBoxing(), _bays[0]);
    // The bay counts as taken while the car is still on the enter path, which keeps the next car
    // from being sent to the same bay.
    EXPECT_FALSE(_bays[0]->IsEmpty());
    EXPECT_TRUE(zone->WaitingCars().empty()) << "a car sent into a bay leaves the queue";

    ASSERT_TRUE(zone->SpawnCar());
    Car* second = ArriveAtQueueHead(zone);
    EXPECT_EQ(zone->WaitingBoxingCar(), second);
    ASSERT_TRUE(zone->SpawnCar());
    ww::Ref<Car> third(ArriveAtQueueHead(zone));
    // Destruction is only queued at this point, so the object can still be read. It is gone after
    // the next frame, which the last check runs.
    EXPECT_TRUE(third->GetObject().IsDestroyQueued()) << "only one car waits; the next is sent away";
    EXPECT_EQ(zone->WaitingCars(), std::vector<Car*>{second});
    RunSeconds(0.02f);
    EXPECT_FALSE(third);
}

TEST_F(ZoneFlow, TheRoadOfOneCar) {
    ZonePath3* zone = MakeZone<ZonePath3>(2, SpawnType::afterFix);
    _bays[0]->SetUnlock(true, true);
    _bays[1]->SetUnlock(true, true);
    Waypath* afterExit1 = roads_test::MakePath(_world, "AfterExit1", nullptr, {{30, 0, 0}, {30, 0, 5}});
    afterExit1->Init(zone);
    // Only bay 1's exit path gets a next path, so the finish type of the departing car shows which
    // kind of road it was given.
    zone->GetExitPath(1)->SetNextPath(afterExit1);
    ASSERT_TRUE(zone->SpawnCar());
    Car* car = ArriveAtQueueHead(zone);
    CarBoxing* bay = ww::ComponentAs<CarBoxing>(car->TargetBoxing());
    // The test does not assume which of the two free bays the zone picks. It reads the id and
    // works out the other names and expectations from it.
    const int id = bay->ZonePathId();
    const int owed = zone->NeedSpawnCars();
    car->SetTravelDistance(car->GetWaypath()->TotalDistance());
    zone->OnCarEndPath(car);
    EXPECT_EQ(zone->NeedSpawnCars(), owed + 1);
    EXPECT_EQ(bay->ActiveCar(), car) << "the car is handed to its bay";
    EXPECT_EQ(car->Speed(), 0.0f);

    // A second car waits meanwhile; it takes the bay as soon as the first leaves.
    _bays[1 - id]->SetIsEmpty(false);
    ASSERT_TRUE(zone->SpawnCar());
    Car* waiting = ArriveAtQueueHead(zone);
    ASSERT_EQ(zone->WaitingBoxingCar(), waiting);
    // The bay has to be empty before the zone hears that the car is ready, because the waiting car
    // is sent in during that call.
    bay->SetIsEmpty(true);
    zone->OnCarBoxingReady(car, id);
    EXPECT_EQ(zone->WaitingBoxingCar(), nullptr);
    EXPECT_EQ(waiting->TargetBoxing(), bay);
    EXPECT_EQ(car->GetWaypath()->GetObject().Name(), "Exit" + std::to_string(id));
    const FinishType expected = id == 1 ? FinishType::nextPath : FinishType::exit;
    EXPECT_EQ(car->Finish(), expected);
    // The waiting car has left the queue, so the one car counted here is newly spawned.
    EXPECT_EQ(zone->WaitingCars().size(), 1u) << "afterFix: a car leaving a bay brings the next";

    ww::Ref<Car> leaving(car);
    RunSeconds(60.0f);
    EXPECT_FALSE(leaving) << "exit path, main exit path, then gone";
}

// A car standing half on the spawn spot takes it, though nothing is right under the
// road's start point: a new car there would overlap it.
TEST_F(ZoneFlow, SpawnSpotMustBeFreeUnderTheWholeCar) {
    ZonePath4* zone = MakeZone<ZonePath4>(0, SpawnType::afterFix);
    zone->SetMaxCarsInQueue(100);
    ww::Object* standing = _world.CreateObject("Standing");
    auto* box = standing->AddComponent<ww::BoxCollider>();
    box->SetCenter(ww::Vec3(0, 0.7f, 0));
    // The box reaches 1 unit to each side and 2.1 units to the front and back, about the size of
    // an ordinary car.
    box->SetSize(ww::Vec3(2.0f, 1.4f, 4.2f));
    struct Place {
        ww::Vec3 at;
        bool taken;
    };
    // The new car would stand at z = -40 and reach to -37.9. A car at -37 reaches back to -39.1
    // and overlaps it; one at -35.6 is 4.4 away, more than the 4.2 of two half lengths, and leaves
    // a gap. Sideways, a car at 1.8 begins at x = 0.8 and is in the way, while one at 2.1 begins
    // at 1.1 and is not.
    for (const Place& place :
         {Place{{0, 0, -37}, true}, Place{{1.8f, 0, -40}, true}, Place{{0, 0, -44}, true},
          Place{{0, 0, -35.6f}, false}, Place{{2.1f, 0, -40}, false}}) {
        standing->SetPosition(place.at);
        EXPECT_EQ(SpawnPoint::IsTaken(_world, ww::Vec3(0, 0, -40), ww::Vec3(0, 0, 1)), place.taken)
            << "a car standing at " << place.at.x << ", " << place.at.z;
    }
    // The loop left the box in a free place, so it is moved back. The cap of 100 rules out a full
    // queue as the reason for the refusal.
    standing->SetPosition(ww::Vec3(0, 0, -37));
    EXPECT_FALSE(zone->SpawnCar());
    EXPECT_TRUE(zone->WaitingCars().empty());
}

// The spot is read by its rays: a small thing standing between them, inside the
// car's footprint, leaves it free; on a ray's line, or a trigger volume there, takes it.
TEST_F(ZoneFlow, SpawnSpotIsTakenByWhatItsRaysMeet) {
    ww::Object* thing = _world.CreateObject("Thing");
    auto* ball = thing->AddComponent<ww::SphereCollider>();
    ball->SetRadius(0.1f);
    struct Place {
        ww::Vec3 at;
        bool trigger;
        bool taken;
    };
    // The first and fourth places are the same, once solid and once a trigger: being a trigger
    // does not by itself take the spot. The third is 4.5 up at the rear corner and is still met.
    // The fifth is on the centre line but only 0.5 up and is not met, and the last lies outside
    // the car's width.
    for (const Place& place : {Place{{0.5f, 1.5f, -40}, false, false}, Place{{0, 1.5f, -39.58f}, false, true},
                               Place{{1.0f, 4.5f, -42.1f}, true, true}, Place{{0.5f, 1.5f, -40}, true, false},
                               Place{{0, 0.5f, -40}, false, false}, Place{{3.0f, 1.5f, -40}, false, false}}) {
        ball->SetTrigger(place.trigger);
        thing->SetPosition(place.at);
        EXPECT_EQ(SpawnPoint::IsTaken(_world, ww::Vec3(0, 0, -40), ww::Vec3(0, 0, 1)), place.taken)
            << "a ball at " << place.at.x << ", " << place.at.y << ", " << place.at.z;
    }
}

TEST_F(ZoneFlow, TowCarsFootprintTakesInItsTruck) {
    const ww::Object* tow = ww::Resources::LoadTemplate("cars/TowWreck");
    ASSERT_NE(tow, nullptr);
    const SpawnPoint::Footprint footprint = SpawnPoint::FootprintOf(*tow);
    EXPECT_NEAR(footprint.minZ, -2.1f, 1e-4f);
    // The footprint is measured from the root of the wreck, so the truck makes it reach 7.7 ahead,
    // against 2.1 for an ordinary car.
    EXPECT_NEAR(footprint.maxZ, 7.7f, 1e-4f) << "the truck ahead of the wreck is part of the car";
    EXPECT_NEAR(footprint.maxX, 1.05f, 1e-4f);
    const SpawnPoint::Footprint plain =
        SpawnPoint::FootprintOf(*roads_test::MakeCarTemplate(_world, "Bare").Get());
    EXPECT_EQ(plain.maxZ, 2.1f) << "a car without colliders counts as an ordinary car";
}

// One case for each direction: enterMissing picks the road that is replaced by null, and the other
// road stays.
struct MissingRoadCase {
    const char* name;
    bool enterMissing;
    const char* message;
};
void PrintTo(const MissingRoadCase& c, std::ostream* os) {
    *os << c.name;
}

class MissingRoad : public ZoneFlow, public ::testing::WithParamInterface<MissingRoadCase> {};

TEST_P(MissingRoad, CarHandedNoRoadIsReportedWithTheZoneAndTheRoadAndTakenOff) {
    const MissingRoadCase& c = GetParam();
    ZonePath3* zone = MakeZone<ZonePath3>(1, SpawnType::afterFix);
    Waypath* enter = zone->EnterPath(0);
    Waypath* exit = zone->GetExitPath(0);
    // The lists keep one entry for the bay, so the zone finds a null road there, not a list that
    // is too short.
    zone->SetRoads(zone->MainPath(), zone->MainExitPath(), {c.enterMissing ? nullptr : enter},
                   {c.enterMissing ? exit : nullptr});
    _bays[0]->SetUnlock(true, true);
    ASSERT_TRUE(zone->SpawnCar());
    ww::Ref<Car> car(ArriveAtQueueHead(zone));
    // A missing enter path shows as soon as the car reaches the head of the queue. A missing exit
    // path shows only after the car has been in the bay and is ready to leave, so that part of the
    // route is played through here.
    if (!c.enterMissing) {
        car->SetTravelDistance(car->GetWaypath()->TotalDistance());
        zone->OnCarEndPath(car.Get());
        _bays[0]->SetIsEmpty(true);
        zone->OnCarBoxingReady(car.Get(), 0);
    }
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, c.message)) << _log.Text();
    RunSeconds(0.1f);
    EXPECT_FALSE(car) << "it would stand in the way for good";
    // The bay must not stay reserved for a car that has been taken off, or it would be lost to
    // later cars.
    EXPECT_TRUE(_bays[0]->IsEmpty());
    EXPECT_EQ(zone->WaitingBoxingCar(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, MissingRoad,
    ::testing::Values(MissingRoadCase{"enterPath", true, "Zone /Zone has no enter path for bay 0"},
                      MissingRoadCase{"exitPath", false, "Zone /Zone has no exit path for bay 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoneFlow, RemoveQueueAndSpawnCar) {
    ZonePath1* zone = MakeZone<ZonePath1>(1, SpawnType::secondsDelay);
    zone->RemoveQueueAndSpawnCar();
    EXPECT_EQ(zone->WaitingCars().size(), 1u) << "an empty queue still brings a car at once";

    _bays[0]->SetUnlock(true, true);
    Car* inBay = ArriveAtQueueHead(zone);
    zone->SpawnCar();
    zone->SpawnCar();
    // The bay is already reserved for the first car, so this one takes the waiting place. It still
    // counts as queued, which is why the queue holds three after the next spawn.
    Car* waiting = ArriveAtQueueHead(zone);
    ASSERT_EQ(zone->WaitingBoxingCar(), waiting);
    zone->SpawnCar();
    // A copy, because the zone empties its own list in the call below.
    const std::vector<Car*> queued = zone->WaitingCars();
    ASSERT_EQ(queued.size(), 3u);
    const int owed = zone->NeedSpawnCars();

    zone->RemoveQueueAndSpawnCar();
    // The three removed cars are owed again and one of them is replaced at once, so the debt grows
    // by 2.
    EXPECT_EQ(zone->NeedSpawnCars(), owed + 3 - 1) << "owed grows by the queue, less the fresh car";
    EXPECT_EQ(zone->WaitingBoxingCar(), nullptr);
    for (Car* car : queued) {
        // No frame has run since the removal, so the queued objects still exist and the pointers
        // can be used.
        EXPECT_TRUE(car->GetObject().IsDestroyQueued());
    }
    EXPECT_FALSE(inBay->GetObject().IsDestroyQueued()) << "a car on its way into a bay stays";
    EXPECT_EQ(zone->WaitingCars().size(), 1u);
}

TEST_F(ZoneFlow, RestoredBayStartsWithACarAlmostIn) {
    for (const SpawnType type : {SpawnType::secondsDelay, SpawnType::freeBoxing, SpawnType::afterFix}) {
        ZonePath3* zone = MakeZone<ZonePath3>(1, type);
        // The zones of earlier passes share this world, so new cars are counted against the number
        // already there.
        const std::size_t before = AllCars().size();
        // The false marks a bay restored from a save. A bay bought during play does not get a car
        // at its entrance in this way.
        _bays[0]->SetUnlock(true, false);
        EXPECT_EQ(zone->TotalUnlockBoxings(), 1);
        if (type == SpawnType::afterFix) {
            EXPECT_EQ(AllCars().size(), before) << "afterFix starts empty";
            EXPECT_TRUE(_bays[0]->IsEmpty());
            continue;
        }
        ASSERT_EQ(AllCars().size(), before + 1);
        Car* car = AllCars().back();
        EXPECT_FALSE(_bays[0]->IsEmpty());
        EXPECT_EQ(car->Finish(), FinishType::boxing);
        EXPECT_NEAR(car->TravelDistance(), car->GetWaypath()->TotalDistance() * 0.99f, 1e-4f);
        // The car placed at the bay is booked as one delivered ahead of its turn, which takes the
        // debt below zero.
        EXPECT_EQ(zone->NeedSpawnCars(), -1);
        EXPECT_TRUE(zone->WaitingCars().empty());
    }
}

TEST_F(ZoneFlow, EveryBoughtBayAfterTheFirstOwesACar) {
    ZonePath4* zone = MakeZone<ZonePath4>(3, SpawnType::freeBoxing);
    // At stage 1 owed cars are counted but do not come, so the debt can be read without being paid
    // off in between.
    SaveManager::Data().TutorialStage = 1;  // keep the zone from spawning meanwhile
    _bays[0]->SetUnlock(true, true);
    EXPECT_EQ(zone->NeedSpawnCars(), 0);
    _bays[1]->SetUnlock(true, true);
    _bays[2]->SetUnlock(true, true);
    EXPECT_EQ(zone->NeedSpawnCars(), 2);
}

TEST_F(ZoneFlow, SuperCarsComeFromStageFourSixtySecondsAfterTheTutorialEnds) {
    ZonePath1* zone = MakeZone<ZonePath1>(0, SpawnType::secondsDelay);
    ww::Template super = roads_test::MakeCarTemplate(_world, "Sports");
    super.Get()->GetComponent<Car>();
    zone->SetSuperCar(super);
    zone->SetMaxCarsInQueue(1000);
    // More than sixty seconds pass at stage 3, which shows that time alone does not bring a super
    // car.
    SaveManager::Data().TutorialStage = 3;
    RunSeconds(61.0f);
    for (Car* car : AllCars()) {
        EXPECT_EQ(car->DropSuitcaseMoney(), 0) << "no super car before stage 4";
    }
    SaveManager::Data().TutorialStage = 1000000;
    // The end of the tutorial starts the sixty seconds again. 58 s fall short of them and 58 + 4 =
    // 62 s go past, though 61 s had already run before.
    TutorialBuilding1::OnTutorialEnd().Raise();
    RunSeconds(58.0f);
    int supers = 0;
    for (Car* car : AllCars()) {
        // A super car is known by the suitcase money it carries. The sum is still 0 after this
        // loop, so the second loop can add to the same variable.
        supers += car->DropSuitcaseMoney() == GlobalValues::SuperCarSuitcaseMoneyBoxing1() ? 1 : 0;
    }
    EXPECT_EQ(supers, 0);
    RunSeconds(4.0f);
    for (Car* car : AllCars()) {
        supers += car->DropSuitcaseMoney() == GlobalValues::SuperCarSuitcaseMoneyBoxing1() ? 1 : 0;
    }
    EXPECT_EQ(supers, 1);
}

TEST_F(ZoneFlow, LayoutsWithoutSuperCarMoneySaySo) {
    ZonePath4* zone = MakeZone<ZonePath4>(0, SpawnType::afterFix);
    zone->SetSuperCar(roads_test::MakeCarTemplate(_world, "Sports"));
    // The save data has the tutorial completed, so after 61 s the next spawn is due to be a super
    // car. This layout has no amount for it: the car still comes, with no money, and the error is
    // logged.
    RunSeconds(61.0f);
    zone->SpawnCar();
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set action for ZonePath4"));
    EXPECT_EQ(zone->WaitingCars().back()->DropSuitcaseMoney(), 0);
}

TEST_F(ZoneFlow, BayOutsideTheZoneHasNoId) {
    ZonePath1* zone = MakeZone<ZonePath1>(0, SpawnType::afterFix);
    CarBoxing* stray = _world.CreateObject("Stray")->AddComponent<CarBoxing>();
    // An unknown bay gives -1, which must not be used as an index into the zone's paths.
    EXPECT_EQ(zone->BoxingId(stray), -1);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "No boxing Stray"));
}

// ------------------------------------------------------------------ layouts

struct ExitCase {
    const char* name;
    int bay;
    // The money still to be paid for bays 3 and 4; zero means bought.
    int leftPrice3, leftPrice4;
    const char* expected;
};
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstZoneExits : public ZoneFlow, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(FirstZoneExits, ShortWayOutUntilTheLastTwoBaysAreBought) {
    const ExitCase& c = GetParam();
    ZonePath1* zone = MakeZone<ZonePath1>(5, SpawnType::afterFix);
    Waypath* direct1 = roads_test::MakePath(_world, "Direct1", nullptr, {{0, 0, 0}, {0, 0, 1}});
    Waypath* direct2 = roads_test::MakePath(_world, "Direct2", nullptr, {{0, 0, 0}, {0, 0, 1}});
    zone->SetDirectExitPaths(direct1, direct2);
    // The layout reads the prices from the save data when it is asked for a path, so they are set
    // just before GetExitPath.
    SaveManager::Data().LeftPriceToUnlockCarBoxing1[3] = c.leftPrice3;
    SaveManager::Data().LeftPriceToUnlockCarBoxing1[4] = c.leftPrice4;
    EXPECT_EQ(zone->GetExitPath(c.bay)->GetObject().Name(), c.expected);
}

// Bay 0 depends on bay 3 and bay 1 on bay 4, each without regard to the other price. A single coin
// left to pay still counts as locked: with 1 and 0, bay 0 keeps the short way. Bays 2 and 4 use
// their own exit even with both locked.
INSTANTIATE_TEST_SUITE_P(Zones, FirstZoneExits,
                         ::testing::Values(ExitCase{"bay0BothLocked", 0, 60, 80, "Direct1"},
                                           ExitCase{"bay0Bay3NearlyPaid", 0, 1, 0, "Direct1"},
                                           ExitCase{"bay0Bay3Bought", 0, 0, 80, "Exit0"},
                                           ExitCase{"bay1Bay4Locked", 1, 0, 80, "Direct2"},
                                           ExitCase{"bay1Bay4Bought", 1, 60, 0, "Exit1"},
                                           ExitCase{"bay2BothLocked", 2, 60, 80, "Exit2"},
                                           ExitCase{"bay4BothLocked", 4, 60, 80, "Exit4"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoneFlow, SecondZoneExitsFollowItsOwnBays) {
    ZonePath2* zone = MakeZone<ZonePath2>(5, SpawnType::afterFix);
    Waypath* direct1 = roads_test::MakePath(_world, "Direct1", nullptr, {{0, 0, 0}, {0, 0, 1}});
    Waypath* direct2 = roads_test::MakePath(_world, "Direct2", nullptr, {{0, 0, 0}, {0, 0, 1}});
    zone->SetDirectExitPaths(direct1, direct2);
    // Paying off the first zone in full must leave the short ways here in use; only the second
    // zone's prices, set further down, change the result.
    SaveManager::Data().LeftPriceToUnlockCarBoxing1 = {0, 0, 0, 0, 0};  // the first zone's bays do not count
    EXPECT_EQ(zone->GetExitPath(0), direct1);
    EXPECT_EQ(zone->GetExitPath(1), direct2);
    SaveManager::Data().LeftPriceToUnlockCarBoxing2 = {0, 0, 0, 0, 0};
    EXPECT_EQ(zone->GetExitPath(0)->GetObject().Name(), "Exit0");
    EXPECT_EQ(zone->GetExitPath(1)->GetObject().Name(), "Exit1");
}

TEST_F(ZoneFlow, TuningShopCarsTakeTheirJobFromTheirTemplateSet) {
    // At this stage an ordinary zone sends oil jobs only, so one oil car would show that the
    // tutorial rule had been applied.
    SaveManager::Data().TutorialStage = 2;  // the tutorial's first-job rule must not matter
    ZonePath2_1* zone = MakeZone<ZonePath2_1>(0, SpawnType::afterFix);
    SeparateCarDiagnosis tuning{{roads_test::MakeCarTemplate(_world, "Tuner")},
                                {PortableType::disk, PortableType::spoiler}};
    SeparateCarDiagnosis fast{{roads_test::MakeCarTemplate(_world, "Racer")}, {PortableType::turbine}};
    // Each set ties car templates to the jobs they may bring. MakeZone has also given the zone a
    // common list with oil and wheel, and the last check shows that it is not used.
    zone->SetSeparateCarDiagnoses({tuning, fast});
    zone->SetMaxCarsInQueue(100);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(zone->SpawnCar());
    }
    std::map<PortableType, int> seen;
    for (Car* car : zone->WaitingCars()) {
        ++seen[car->Diagnosis()];
        const bool tuner =
            car->Diagnosis() == PortableType::disk || car->Diagnosis() == PortableType::spoiler;
        EXPECT_TRUE(tuner || car->Diagnosis() == PortableType::turbine);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.count(PortableType::oil), 0u);
}

// Fixture for the zone whose super car comes in drifting: one bought bay and a car template with
// the drift component on a child.
class DriftZone : public ZoneFlow {
protected:
    DriftZone() {
        _zone = MakeZone<ZonePath2>(1, SpawnType::afterFix);
        ww::Object* drift = _world.CreateTemplateObject("DriftCar");
        drift->SetTag("Car");
        drift->AddComponent<Car>();
        // CarDrift sits on the body and not on the root, so the tests have to look for it with
        // GetComponentInChildren.
        ww::Object* body = _world.CreateTemplateObject("Body", drift);
        body->AddComponent<CarDrift>();
        _zone->SetCarDrift(ww::Template(drift, "DriftCar"));
        _bays[0]->SetUnlock(true, true);
    }
    ZonePath2* _zone = nullptr;
};

TEST_F(DriftZone, FirstCarIntoABayAfterSixtySecondsBringsADriftingSuperCar) {
    RunSeconds(30.0f);
    ASSERT_TRUE(_zone->SpawnCar());
    ArriveAtQueueHead(_zone);
    EXPECT_EQ(_zone->WaitingCars().size(), 0u) << "too early for a super car";
    RunSeconds(31.0f);
    // The first car still has the only bay reserved. It is freed by hand so that the next one can
    // go in and set off the super car.
    _bays[0]->SetIsEmpty(true);
    ASSERT_TRUE(_zone->SpawnCar());
    // Read after the spawn and before the arrival, so that the difference below comes from the
    // super car alone.
    const int owed = _zone->NeedSpawnCars();
    ArriveAtQueueHead(_zone);
    ASSERT_EQ(_zone->WaitingCars().size(), 1u);
    Car* super = _zone->WaitingCars().front();
    EXPECT_EQ(super->DropSuitcaseMoney(), GlobalValues::SuperCarSuitcaseMoneyBoxing2());
    // A distance far beyond the road gives its end point, so the super car appears at the head of
    // the queue and not at the spawn spot.
    EXPECT_TRUE(ww::math::Approximately(super->GetObject().Position(), _zone->MainPath()->GetPosition(1e9f)));
    EXPECT_NEAR(super->GetObject().EulerAngles().y, 170.0f, 0.01f);
    EXPECT_EQ(_zone->NeedSpawnCars(), owed - 1);
    EXPECT_FALSE(super->IsInitialised()) << "it is drifting, not driving";

    // The drift ends while the only bay is taken and no car waits: it waits.
    super->GetComponentInChildren<CarDrift>()->OnEndDrift();
    EXPECT_TRUE(super->IsInitialised());
    EXPECT_EQ(super->Finish(), FinishType::enter);
    EXPECT_EQ(_zone->WaitingBoxingCar(), super);
}

TEST_F(DriftZone, DriftEndingWhileAnotherCarWaitsIsSentAway) {
    RunSeconds(61.0f);
    _bays[0]->SetIsEmpty(false);
    _zone->SpawnCar();
    Car* waiting = ArriveAtQueueHead(_zone);
    ASSERT_EQ(_zone->WaitingBoxingCar(), waiting);
    _bays[0]->SetIsEmpty(true);
    // The order matters: the bay has to be marked empty before this call, which sends the waiting
    // car in and so reserves the bay again.
    _zone->OnCarBoxingEmpty();  // the waiting car goes in; a drift car arrives
    ASSERT_EQ(_zone->WaitingCars().size(), 1u);
    Car* super = _zone->WaitingCars().front();
    _zone->SpawnCar();
    // The newest car stands behind the super car in the list, so this call moves the ordinary one.
    // It takes the waiting place that the super car would need when its drift ends.
    ArriveAtQueueHead(_zone);
    super->GetComponentInChildren<CarDrift>()->OnEndDrift();
    EXPECT_TRUE(super->GetObject().IsDestroyQueued());
}

}  // namespace
