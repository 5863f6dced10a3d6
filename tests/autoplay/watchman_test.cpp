// The watchman's checks, each broken on purpose in a small garage built in code
// (a zone of four bays, a desk, the money pools) and seen written down with its
// time, the run's seed and the objects concerned; and left alone while the
// promise holds.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "autoplay/watchman.h"
#include "payments/payments_test_support.h"
#include "people/workers_controller.h"

namespace {

// Each test sets up one fault in the fixture's world, lets game time pass or calls CheckNow, then
// filters the watchman's records by promise name and checks how many there are and which object
// paths they name. The watchman is a system of the same world the tests change, so it sees bays,
// cars, drivers and the wallet directly. Timed promises are looked at just before their limit and
// again just after it. Records add up over a test, so a later count that is still 1 means nothing
// new was written.
constexpr std::uint64_t kSeed = 4242;

class WatchmanTest : public payments_test::PaymentsTest {
protected:
    // The base fixture is built first, so the world exists when the reference is bound. Start runs
    // before the test body, so a test that sets the wallet itself has to call Start again to get a
    // matching opening balance.
    WatchmanTest() : _watchman(_world.System<autoplay::Watchman>()) { _watchman.Start(kSeed); }

    // The broken promises of one kind seen so far.
    std::vector<autoplay::BrokenPromise> Broken(const std::string& promise) const {
        // The matches are copied out, so a list taken earlier in a test stays as it was while
        // later checks add records.
        std::vector<autoplay::BrokenPromise> found;
        for (const autoplay::BrokenPromise& broken : _watchman.Broken()) {
            if (broken.promise == promise) {
                found.push_back(broken);
            }
        }
        return found;
    }
    // Paths are compared whole: "/Bay0" does not match a child of that bay or a longer name
    // beginning the same way.
    static bool Names(const autoplay::BrokenPromise& broken, const std::string& path) {
        for (const std::string& object : broken.objects) {
            if (object == path) {
                return true;
            }
        }
        return false;
    }

    // A car of the given job standing in bay i with its repair done; the driver,
    // if any, is the caller's.
    Car* RepairedCarIn(int i) {
        CarBoxing* bay = _bays[static_cast<std::size_t>(i)];
        Car* car = _world.CreateObject("HeldCar")->AddComponent<Car>();
        // The car first gets the zone's main path, then the exit path of its bay, with the bay as
        // its finish. The bay is marked taken by hand because the car never drives in.
        car->Init(_zone->MainPath(), PortableType::oil, 1.0f);
        car->SetPath(_zone->GetExitPath(i), FinishType::boxing, bay);
        bay->SetIsEmpty(false);
        car->SetBoxing();
        // Zero elements left is what makes the repair count as done; a test that wants an
        // unfinished car raises the number afterwards.
        car->SetRepairElements(0);
        return car;
    }

    autoplay::Watchman& _watchman;
};

TEST_F(WatchmanTest, ACarHeldInItsBayAfterItsRepairIsToldAfterAMinuteOnce) {
    // The path is kept as text before time runs, so the later comparison does not need the car
    // pointer.
    const std::string car = RepairedCarIn(0)->GetObject().Path();
    RunSeconds(58.0f);
    EXPECT_TRUE(Broken("car leaves its bay").empty()) << "within the minute";
    RunSeconds(5.0f);
    const std::vector<autoplay::BrokenPromise> held = Broken("car leaves its bay");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_GE(held[0].time, 60.0);
    // The run has reached about 63 s by now. The window from 60 to 62.5 shows the record carries
    // the moment it was told, with some room for the gap between checks.
    EXPECT_LE(held[0].time, 62.5);
    EXPECT_EQ(held[0].seed, kSeed);
    EXPECT_TRUE(Names(held[0], "/Bay0")) << held[0].detail;
    EXPECT_TRUE(Names(held[0], car)) << held[0].detail;
    RunSeconds(30.0f);
    EXPECT_EQ(Broken("car leaves its bay").size(), 1u) << "told once while it lasts";
}

// The zone of the fixture sends no car of its own: its four open bays stay free.
TEST_F(WatchmanTest, AnOpenBayLeftWithoutACarIsToldAfterAMinute) {
    RepairedCarIn(0);  // bay 0 is taken
    RunSeconds(58.0f);
    EXPECT_TRUE(Broken("free bay gets a car").empty());
    RunSeconds(5.0f);
    const std::vector<autoplay::BrokenPromise> free = Broken("free bay gets a car");
    // Four bays less the taken one leaves three, and each free bay gets a record of its own.
    ASSERT_EQ(free.size(), 3u);
    for (const autoplay::BrokenPromise& broken : free) {
        EXPECT_FALSE(Names(broken, "/Bay0")) << broken.detail;
    }
}

TEST_F(WatchmanTest, ADriverLeftStandingInTheQueueOfAServedDeskIsToldAfterTwoMinutes) {
    CarDriver* driver = DriverInBay(1, PortableType::oil);
    driver->GetObject().GetComponent<ww::NavAgent>()->SetEnabled(false);  // never reaches the counter
    _desk->AddDriverInQueue(driver);
    // This is what makes the desk a served one. The next test leaves the call out and expects
    // silence even after 150 s, well past the two minutes.
    _desk->PlayerActivate();
    RunSeconds(118.0f);
    EXPECT_TRUE(Broken("driver is served").empty());
    RunSeconds(5.0f);
    const std::vector<autoplay::BrokenPromise> waiting = Broken("driver is served");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_TRUE(Names(waiting[0], "/Desk")) << waiting[0].detail;
    EXPECT_TRUE(Names(waiting[0], "/Driver1")) << waiting[0].detail;
}

TEST_F(WatchmanTest, NobodyServingTheDeskIsTheDriversWaitAndNotTheGames) {
    CarDriver* driver = DriverInBay(1, PortableType::oil);
    driver->GetObject().GetComponent<ww::NavAgent>()->SetEnabled(false);
    _desk->AddDriverInQueue(driver);
    RunSeconds(150.0f);
    EXPECT_TRUE(Broken("driver is served").empty());
}

TEST_F(WatchmanTest, ACoinTakenFromTheWalletWithoutASpendingIsTold) {
    Monies::SetMoney(100);
    // The fixture's Start came before the wallet was set to 100, and SetMoney is no earning, so
    // the books are opened afresh here.
    _watchman.Start(kSeed);  // the books open on 100
    Monies::Earn(MoneySource::deskNote, 10);
    Monies::Spend(25);
    _watchman.CheckNow();
    EXPECT_TRUE(Broken("money is conserved").empty()) << "100 + 10 - 25 is what the wallet holds";

    // SetMoney changes the wallet without an earning or a spending. The books expect 100 + 10 - 25
    // = 85 and the wallet holds 84, so the detail has to give both figures.
    Monies::SetMoney(Monies::Money() - 1);  // a coin gone, nobody paid for anything
    _watchman.CheckNow();
    const std::vector<autoplay::BrokenPromise> lost = Broken("money is conserved");
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_NE(lost[0].detail.find("84"), std::string::npos) << lost[0].detail;
    EXPECT_NE(lost[0].detail.find("85"), std::string::npos) << lost[0].detail;

    // The test relies on Spend going through without enough money: 84 - 90 leaves -6. That breaks
    // the negative-wallet promise alone, and the conservation count stays at the one earlier
    // record.
    Monies::Spend(90);
    _watchman.CheckNow();
    EXPECT_EQ(Broken("wallet is never negative").size(), 1u) << "84 - 90 is below nothing";
    EXPECT_EQ(Broken("money is conserved").size(), 1u) << "a spending is no loss";
}

// One placement of a character and the single promise it should break. The name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores. The promise
// must be spelled as in the test's list, or it is never matched.
struct PlaceCase {
    const char* name;
    ww::Vec3 position;
    float leanDegrees;
    const char* promise;  // nullptr: nothing is broken
};

class WatchmanPlaces : public WatchmanTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(WatchmanPlaces, ACharacterIsUprightOnTheFloorInsideTheBuilding) {
    const PlaceCase& c = GetParam();
    ww::Object* body = _world.CreateObject("Walker");
    body->AddComponent<Character>();
    body->SetPosition(c.position);
    body->SetRotation(ww::math::AngleAxis(c.leanDegrees, ww::math::kRight));
    RunSeconds(1.1f);
    // All four promises are looked at in every case, so a fault must be told under its own name
    // only: a character 3 below the floor must not also count as outside the building.
    for (const char* promise : {"upright", "above the floor", "inside the building", "at a real position"}) {
        const std::vector<autoplay::BrokenPromise> broken = Broken(promise);
        // The null test has to come first, since building a std::string from a null pointer is
        // undefined.
        if (c.promise && std::string(promise) == c.promise) {
            ASSERT_EQ(broken.size(), 1u) << promise;
            EXPECT_TRUE(Names(broken[0], "/Walker")) << broken[0].detail;
        } else {
            EXPECT_TRUE(broken.empty()) << promise << ": " << (broken.empty() ? "" : broken[0].detail);
        }
    }
}

// Every ordered comparison with NaN is false, so a plain range test cannot be trusted to place
// such a position; it has a promise of its own.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The leans of 25 and 35 degrees sit either side of the upright limit, so moving that limit past
// either one fails a case here.
INSTANTIATE_TEST_SUITE_P(
    Cases, WatchmanPlaces,
    ::testing::Values(PlaceCase{"StandingAtTheDesk", {15.0f, 0.0f, 2.0f}, 0.0f, nullptr},
                      PlaceCase{"LeaningALittle", {10.0f, 0.0f, 5.0f}, 25.0f, nullptr},
                      PlaceCase{"LaidDown", {10.0f, 0.0f, 5.0f}, 90.0f, "upright"},
                      PlaceCase{"LeaningTooFar", {10.0f, 0.0f, 5.0f}, 35.0f, "upright"},
                      PlaceCase{"FallenThroughTheFloor", {10.0f, -3.0f, 5.0f}, 0.0f, "above the floor"},
                      PlaceCase{"FarOutside", {400.0f, 0.0f, 5.0f}, 0.0f, "inside the building"},
                      PlaceCase{"AtNoNumber", {kNaN, 0.0f, 5.0f}, 0.0f, "at a real position"}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

TEST_F(WatchmanTest, CarsPastTheirBoundAreTold) {
    const ww::Template sedan = roads_test::MakeCarTemplate(_world, "Extra");
    // Fills the world exactly to the bound, which must still pass; the one car added later is the
    // first over it. The template itself is not counted, as the 61 in the expected detail shows.
    // That figure and the "sixty" in the message are written out, so they must follow any change
    // to kMostCars.
    for (int i = 0; i < autoplay::Watchman::kMostCars; ++i) {
        _world.Instantiate(*sedan.Get(), ww::Vec3(0.0f), ww::math::kIdentity);
    }
    RunSeconds(1.1f);
    EXPECT_TRUE(Broken("under its bound").empty()) << "sixty cars are still within it";
    _world.Instantiate(*sedan.Get(), ww::Vec3(0.0f), ww::math::kIdentity);
    RunSeconds(1.0f);
    const std::vector<autoplay::BrokenPromise> many = Broken("under its bound");
    ASSERT_EQ(many.size(), 1u);
    EXPECT_NE(many[0].detail.find("61 cars"), std::string::npos) << many[0].detail;
}

TEST_F(WatchmanTest, AnItemInTwoPairsOfHandsIsHandedOutTwice) {
    // One carrier holds the item and the other starts empty-handed, so the first look proves that
    // ordinary carrying is not reported.
    Porter* first = roads_test::MakeCarrier(_world, Character::Identefier::player, {PortableType::oil});
    Porter* second = roads_test::MakeCarrier(_world, Character::Identefier::bot, {});
    RunSeconds(1.1f);
    EXPECT_TRUE(Broken("handed out once").empty());
    second->AddPortableObject(first->Items().front());  // the first stack still lists it
    RunSeconds(1.0f);
    const std::vector<autoplay::BrokenPromise> twice = Broken("handed out once");
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_TRUE(Names(twice[0], "/Player")) << twice[0].detail;
    EXPECT_TRUE(Names(twice[0], "/Bot")) << twice[0].detail;
}

TEST_F(WatchmanTest, ABotPairedWithTwoBaysIsToldOnceItHasStayedSo) {
    Porter* bot = roads_test::MakeCarrier(_world, Character::Identefier::bot, {});
    _bays[0]->SetWorker(bot->GetComponent<BotController>());
    _bays[1]->SetWorker(bot->GetComponent<BotController>());
    _watchman.CheckNow();
    EXPECT_TRUE(Broken("one bay per bot").empty()) << "a pairing is judged when it stays wrong";
    // No frame runs between the two calls, so it is the second check in a row finding the same
    // pairing that brings the record, not time passing.
    _watchman.CheckNow();
    const std::vector<autoplay::BrokenPromise> paired = Broken("one bay per bot");
    ASSERT_EQ(paired.size(), 1u);
    EXPECT_TRUE(Names(paired[0], "/Bot")) << paired[0].detail;
    EXPECT_TRUE(Names(paired[0], "/Bay0") && Names(paired[0], "/Bay1")) << paired[0].detail;
}

// The workers' manager took over the bays after the car had asked: nobody has the job.
TEST_F(WatchmanTest, ABayAskingForAnItemNoWorkerWaitsToBringIsTold) {
    // The helper leaves the repair finished; setting one element makes the bay need a tool again.
    // This happens before the bay is given its workers' controller, so the request never reaches
    // that controller's queue.
    RepairedCarIn(2)->SetRepairElements(1);
    ASSERT_TRUE(_bays[2]->NeedTool());
    ww::Object* managerObject = _world.CreateObject("Workers");
    auto* workers = managerObject->AddComponent<WorkersController>();
    workers->Set({}, {}, {_bays[2]}, ww::Vec3(0.0f));
    _bays[2]->SetWorkerController(workers);
    RunSeconds(2.1f);
    const std::vector<autoplay::BrokenPromise> nobody = Broken("job is waited for");
    ASSERT_EQ(nobody.size(), 1u);
    EXPECT_TRUE(Names(nobody[0], "/Bay2")) << nobody[0].detail;

    // Queues the job by hand. The count of 1 is the earlier record, so the two further seconds
    // must add none.
    workers->CarInBoxing(_bays[2]);  // now queued
    RunSeconds(2.0f);
    EXPECT_EQ(Broken("job is waited for").size(), 1u);
}

}  // namespace
