// The receiving side of a repair bay: opening it, a car's arrival and set-up
// animation, the bubble, the repair steps, the price and letting the car go.

#include <gtest/gtest.h>

#include "platform/anim/anim_controller.h"
#include "platform/anim/animator.h"
#include "roads/roads_test_support.h"
#include "service/car_boxing_animator.h"
#include "state/global_values.h"

namespace {

using roads_test::HandOver;

// A bay whose lift takes half a second, and whose lowering calls the exit event
// after a 1 s delay.
const char* kBayController = R"({
  "parameters": [{"name": "liftUp", "type": "trigger"}, {"name": "liftDown", "type": "trigger"},
                 {"name": "hoofUp", "type": "trigger"}, {"name": "hoofDown", "type": "trigger"}],
  "clips": {
    "idle": {"duration": 1},
    "liftUp": {"duration": 0.5, "events": [{"time": 0.5, "operation": "OnCarReadyToRepair"}]},
    "liftDown": {"duration": 0.5, "events": [{"time": 0.5, "operation": "OnCarReadyToExit", "float": 1}]}
  },
  "layers": [{"name": "Base", "default": "Idle",
    "states": [{"name": "Idle", "clip": "idle", "loop": true}, {"name": "LiftUp", "clip": "liftUp"},
               {"name": "LiftDown", "clip": "liftDown"}],
    "transitions": [{"from": "any", "to": "LiftUp", "conditions": [{"trigger": "liftUp"}]},
                    {"from": "any", "to": "LiftDown", "conditions": [{"trigger": "liftDown"}]}]}]
})";

// Shared setup for the bay tests: one zone with its first bay, a counter of cars let go, and a
// helper that puts a car in the bay without driving it there. The bay stays locked and has no lift
// until a test calls SetUnlock and GiveBayAnimation, so each test chooses which of the two it
// works with.
class BayTest : public roads_test::RoadsTest {
protected:
    BayTest() {
        _zone = MakeZone<ZonePath3>(1, SpawnType::afterFix);
        // MakeZone has to run first, because the inherited _bays is read here for the bay that
        // belongs to the new zone.
        _bay = _bays[0];
        _exitCount = _bay->OnCarExit.Subscribe([this](CarBoxing*) { ++_exits; });
    }

    // Call this before ArriveWith, since arrival is what starts the lift. The ASSERT inside leaves
    // only this helper, so a test would carry on without a lift if the controller failed to parse.
    void GiveBayAnimation() {
        ww::Object* lift = _world.CreateObject("Lift", &_bay->GetObject());
        std::vector<std::string> errors;
        auto controller = ww::anim::ParseController(ww::Json::parse(kBayController), "test bay", errors);
        ASSERT_TRUE(errors.empty());
        lift->AddComponent<ww::Animator>()->SetController(controller);
        lift->AddComponent<CarBoxingAnimator>();
    }

    // A car of the given job that has just driven into the bay.
    Car* ArriveWith(PortableType job, bool suitcase = false) {
        Car* car = _world.CreateObject("Car")->AddComponent<Car>();
        car->Init(_zone->MainPath(), job, 1.0f);
        car->SetDropSuitcase(suitcase);
        car->SetPath(_zone->GetExitPath(0), FinishType::boxing, _bay);
        // The car is placed rather than driven in, so the bay has to be marked as taken by hand.
        // SetBoxing comes last, when job, suitcase flag and path are all set, because the arrival
        // it triggers already depends on them.
        _bay->SetIsEmpty(false);
        car->SetBoxing();
        return car;
    }

    ZonePath3* _zone = nullptr;
    CarBoxing* _bay = nullptr;
    // Never reset within a test, so with several cars the expected values are running totals.
    int _exits = 0;
    // Held as a member so that the counting lasts for the whole test and not just for the
    // constructor.
    ww::Subscription _exitCount;
};

TEST_F(BayTest, UnlockOpensTheBayAndTellsTheZoneWhetherItWasRestored) {
    _bay->SetUnlock(false, false);
    EXPECT_FALSE(_bay->GetObject().ActiveSelf());
    // A locked bay reports itself as not empty although no car is in it: IsEmpty answers whether a
    // car may be sent here, not whether one is inside.
    EXPECT_FALSE(_bay->IsEmpty());
    EXPECT_EQ(_zone->BoxingId(_bay), 0);
    EXPECT_EQ(_bay->ZonePathId(), 0);
    EXPECT_EQ(_bay->GetZonePath(), _zone);

    _bay->SetUnlock(true, true);
    EXPECT_TRUE(_bay->GetObject().ActiveSelf());
    EXPECT_TRUE(_bay->IsEmpty()) << "an afterFix zone sends no car into a bought bay by itself";
    EXPECT_EQ(_zone->TotalUnlockBoxings(), 1);
}

// No time is run between arrival and the checks, so the request has to be raised within the
// arrival call itself, even though this bay does have a lift.
TEST_F(BayTest, JobWithoutSetUpIsReadyAtOnce) {
    GiveBayAnimation();
    _bay->SetUnlock(true, true);
    Car* car = ArriveWith(PortableType::paintRed);
    EXPECT_EQ(_bay->ActiveCar(), car);
    EXPECT_TRUE(_bay->NeedTool());
    EXPECT_EQ(_bay->NeedObjectType(), PortableType::paintRed);
}

TEST_F(BayTest, LiftIsRaisedBeforeTheBayAsksForTheWheel) {
    GiveBayAnimation();
    _bay->SetUnlock(true, true);
    ArriveWith(PortableType::wheel);
    EXPECT_FALSE(_bay->NeedTool()) << "the lift is still going up";
    // The raising clip lasts 0.5 s and calls OnCarReadyToRepair at its end, so 0.6 s is just
    // enough to pass that event.
    RunSeconds(0.6f);
    EXPECT_TRUE(_bay->NeedTool());
    EXPECT_EQ(_bay->NeedObjectType(), PortableType::wheel);
}

TEST_F(BayTest, SuitcaseCarLeavesWhenTheFinishingClipSaysSo) {
    GiveBayAnimation();
    _bay->SetUnlock(true, true);
    Car* car = ArriveWith(PortableType::wheel, true);
    RunSeconds(0.6f);
    int fixed = 0;
    // The subscription has to exist before the hand-over, because the zone's event fires inside
    // that call, before any frame is run.
    const ww::Subscription counting = _zone->OnFixCarAction.Subscribe([&fixed](Car*) { ++fixed; });
    HandOver(_world, *_bay);
    EXPECT_EQ(fixed, 1);
    EXPECT_FALSE(_bay->NeedTool());
    // The exit is due 1.5 s after the hand-over: 0.5 s of lowering plus the event's 1 s delay. The
    // first run stops at 1.2 s, the second reaches 1.8 s.
    RunSeconds(1.2f);
    EXPECT_EQ(_exits, 0) << "lowering the lift, then a 1 s pause";
    RunSeconds(0.6f);
    EXPECT_EQ(_exits, 1);
    EXPECT_TRUE(_bay->IsEmpty());
    // The car keeps the exit path it was given on arrival; only its finish changes, from boxing to
    // exit.
    EXPECT_EQ(car->Finish(), FinishType::exit);
    EXPECT_EQ(car->GetWaypath(), _zone->GetExitPath(0));
}

TEST_F(BayTest, JobsWithoutAFinishingClip) {
    // This child carries the relay component but no Animator, so no clip can send the exit call.
    // Any wait seen below comes from the bay's own handling of the job.
    _world.CreateObject("Relay", &_bay->GetObject())->AddComponent<CarBoxingAnimator>();
    _bay->SetUnlock(true, true);
    // disk: a second's pause; mallet: at once; a driver's car waits for its driver.
    ArriveWith(PortableType::disk, true);
    HandOver(_world, *_bay, Character::Identefier::bot);
    // The two runs, to 0.9 s and then 1.1 s, enclose the one-second pause from both sides.
    RunSeconds(0.9f);
    EXPECT_EQ(_exits, 0);
    RunSeconds(0.2f);
    EXPECT_EQ(_exits, 1);

    ArriveWith(PortableType::mallet, true);
    HandOver(_world, *_bay, Character::Identefier::bot);
    EXPECT_EQ(_exits, 2);

    // The template must be set before the car arrives, because the driver is already expected to
    // exist right after arrival.
    _bay->SetCarDriverTemplate(ww::Template(_world.CreateTemplateObject("Driver"), "Driver"));
    ArriveWith(PortableType::none, false);
    ASSERT_NE(_bay->CarDriver(), nullptr);
    HandOver(_world, *_bay, Character::Identefier::bot);
    // Twice as long as the pause for the disk, so an exit that merely ran on a timer would show up
    // here.
    RunSeconds(2.0f);
    EXPECT_EQ(_exits, 2) << "the driver is still paying";
    _bay->OnDriverComeBack();
    EXPECT_EQ(_exits, 3);
    EXPECT_EQ(_bay->CarDriver(), nullptr);
}

// The car has no suitcase, which normally means waiting for a driver, but no driver template was
// set, so nobody could ever come back. The exit then follows the clip, at the same 1.5 s as for a
// suitcase car.
TEST_F(BayTest, ACarWithoutADriverLeavesWhenTheFinishingClipEnds) {
    GiveBayAnimation();
    _bay->SetUnlock(true, true);
    ArriveWith(PortableType::wheel, false);
    RunSeconds(0.6f);
    HandOver(_world, *_bay);
    RunSeconds(1.2f);
    EXPECT_EQ(_exits, 0);
    RunSeconds(0.6f);
    EXPECT_EQ(_exits, 1) << "no driver to wait for: the bay is not held for good";
}

TEST_F(BayTest, PartialRepairAsksAgainOnlyWhenTheCarSaysSo) {
    _bay->SetUnlock(true, true);
    Car* car = ArriveWith(PortableType::wash, true);
    // Two elements make the repair take two items; each accepted hand-over removes one.
    car->SetRepairElements(2);
    int fixedByPlayer = 0;
    const ww::Subscription counting =
        _bay->OnPlayerFixCar.Subscribe([&fixedByPlayer](CarBoxing*) { ++fixedByPlayer; });
    HandOver(_world, *_bay);
    EXPECT_EQ(car->RepairElements(), 1);
    EXPECT_FALSE(_bay->NeedTool());
    HandOver(_world, *_bay);
    EXPECT_EQ(car->RepairElements(), 1) << "nothing is asked for until the car is ready again";
    // Called directly in place of the clip event, as this bay has no lift. It is what raises the
    // request again after a partial repair.
    _bay->OnCarReadyToRepair();
    HandOver(_world, *_bay, Character::Identefier::bot);
    EXPECT_EQ(car->RepairElements(), 0);
    EXPECT_EQ(fixedByPlayer, 0) << "a bot's last step is not the player's repair";
}

// ------------------------------------------------------------------ stacks at the bay

TEST_F(BayTest, APlayerStandingInTheBayIsServedOnceItIsReadyAndStaysForTheNextItem) {
    GiveBayAnimation();
    _bay->SetUnlock(true, true);
    Car* car = ArriveWith(PortableType::wheel, true);
    car->SetRepairElements(2);
    // The order of the stack matters: with a wheel below and above the oil, the test can tell
    // which one is taken. Taking the upper leaves wheel, oil; taking the lower would leave oil,
    // wheel.
    Porter* player = roads_test::MakeCarrier(_world, Character::Identefier::player,
                                             {PortableType::wheel, PortableType::oil, PortableType::wheel});
    int fixedByPlayer = 0;
    const ww::Subscription counting =
        _bay->OnPlayerFixCar.Subscribe([&fixedByPlayer](CarBoxing*) { ++fixedByPlayer; });
    // The only request in this test. The bay remembers the waiting player, so both later
    // hand-overs happen without him asking again.
    _bay->RequestPortableObject(player);
    EXPECT_EQ(player->ItemsInHands(), 3) << "the lift is still going up";
    RunSeconds(0.6f);
    EXPECT_EQ(car->RepairElements(), 1);
    ASSERT_EQ(player->ItemsInHands(), 2);
    EXPECT_EQ(player->Items()[1]->ItemType(), PortableType::oil) << "the upper wheel went; the oil stays";

    // The car asks again (a tow car between its stages): the player is still there.
    _bay->OnCarReadyToRepair();
    // The remaining wheel lies beneath the oil, so an item need not be on top to be taken.
    EXPECT_EQ(car->RepairElements(), 0);
    EXPECT_EQ(player->ItemsInHands(), 1);
    // Two wheels were handed over but one repair is counted: the event belongs to the step that
    // brings the elements to zero.
    EXPECT_EQ(fixedByPlayer, 1);
}

TEST_F(BayTest, AStackWithoutTheItemGivesNothingButIsServedOnceItHasIt) {
    _bay->SetUnlock(true, true);
    Car* car = ArriveWith(PortableType::paintGreen, true);
    // One element is for the other carrier's paint and the second is left for the player who has
    // been waiting since before he had any.
    car->SetRepairElements(2);
    Porter* player = roads_test::MakeCarrier(_world, Character::Identefier::player, {PortableType::paintRed});
    _bay->RequestPortableObject(player);
    EXPECT_TRUE(_bay->NeedTool()) << "the bay keeps waiting";
    EXPECT_EQ(player->ItemsInHands(), 1);

    // Someone else brings the paint; when the car asks again the first stack,
    // which meanwhile got the paint and still stands in the bay, hands it over.
    HandOver(_world, *_bay);
    // The paint is taken from a second carrier made just to supply it. The player then holds red
    // and green, and only the red remains after the hand-over.
    player->AddPortableObject(
        roads_test::MakeCarrier(_world, Character::Identefier::bot, {PortableType::paintGreen})
            ->TakeObject(PortableType::paintGreen));
    _bay->OnCarReadyToRepair();
    EXPECT_EQ(car->RepairElements(), 0);
    EXPECT_EQ(player->ItemsInHands(), 1);

    // Gone from the bay: the next car is not served from his hands.
    _bay->CancelRequestPortableObject(player);
    EXPECT_EQ(_bay->WaitingPorterCount(), 0);
}

// The driver is back before the finishing clip ends: the late exit call lets
// nothing go twice, and the next car is not sent away unrepaired.
TEST_F(BayTest, ALateExitCallLetsNothingGoTwice) {
    GiveBayAnimation();
    _bay->SetCarDriverTemplate(ww::Template(_world.CreateTemplateObject("Driver"), "Driver"));
    _bay->SetUnlock(true, true);
    ArriveWith(PortableType::wheel, false);
    RunSeconds(0.6f);
    HandOver(_world, *_bay);
    // Comes straight after the hand-over, while the lowering clip still has its exit call ahead of
    // it, due 1.5 s later.
    _bay->OnDriverComeBack();
    EXPECT_EQ(_exits, 1);
    // Paint needs no lift, so the lowering clip plays on to its event. A wheel would trigger the
    // raising clip, which can start from any state and could cut the lowering short before the
    // late call was made.
    ArriveWith(PortableType::paintRed, true);
    RunSeconds(2.0f);
    EXPECT_EQ(_exits, 1) << "the lift's late call";
    EXPECT_TRUE(_bay->NeedTool()) << "the next car waits for its paint";
}

TEST_F(BayTest, OnlyTheBaysOwnWorkerHandsOver) {
    _bay->SetUnlock(true, true);
    Car* car = ArriveWith(PortableType::oil, true);
    Porter* stranger = roads_test::MakeCarrier(_world, Character::Identefier::bot, {PortableType::oil});
    Porter* worker = roads_test::MakeCarrier(_world, Character::Identefier::bot, {PortableType::oil});
    // Both bots carry the same oil, so this assignment is the only difference that can decide
    // which of them is served.
    _bay->SetWorker(worker->GetComponent<BotController>());
    _bay->RequestPortableObject(stranger);
    EXPECT_EQ(stranger->ItemsInHands(), 1);
    EXPECT_EQ(car->RepairElements(), 1);
    _bay->RequestPortableObject(worker);
    EXPECT_EQ(worker->ItemsInHands(), 0);
    EXPECT_EQ(car->RepairElements(), 0);
    // The assignment ends with the finished repair, so a worker has to be set anew for another
    // car.
    EXPECT_EQ(_bay->Worker(), nullptr) << "the bot is free again";
}

TEST_F(BayTest, ABotThatComesEarlyIsNotServedLater) {
    GiveBayAnimation();
    _bay->SetUnlock(true, true);
    Car* car = ArriveWith(PortableType::wheel, true);
    Porter* worker = roads_test::MakeCarrier(_world, Character::Identefier::bot, {PortableType::wheel});
    _bay->SetWorker(worker->GetComponent<BotController>());
    // Asked while the lift is still rising. Unlike a player's, a bot's early request is dropped,
    // so the wheel stays in its hands even once the bay is ready.
    _bay->RequestPortableObject(worker);
    RunSeconds(0.6f);
    EXPECT_TRUE(_bay->NeedTool());
    EXPECT_EQ(car->RepairElements(), 1) << "bots are never put on the waiting list";
}

// One row of the price table. The price is the final sum with the gold bonus included: a wheel
// pays 15, and 45 on a gold car.
struct PriceCase {
    const char* name;
    PortableType job;
    bool gold;
    int price;
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of PriceCase; without
// it a failure would print the struct as raw bytes.
void PrintTo(const PriceCase& c, std::ostream* os) {
    *os << c.name;
}

class RepairPrice : public BayTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(RepairPrice, ByTheJobTheCarCameWith) {
    const PriceCase& c = GetParam();
    _bay->SetUnlock(true, true);
    Car* car = ArriveWith(c.job);
    // Set after arrival yet still expected in the price, so the bonus must count when the price is
    // asked for and not be fixed when the car comes in.
    car->SetGoldCarBonus(c.gold);
    EXPECT_EQ(_bay->GetRepairMoney(), c.price);
}

// The row names become test name suffixes, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Bays, RepairPrice,
                         ::testing::Values(PriceCase{"wheel", PortableType::wheel, false, 15},
                                           PriceCase{"goldWheel", PortableType::wheel, true, 45},
                                           PriceCase{"oil", PortableType::oil, false, 10},
                                           PriceCase{"paintPink", PortableType::paintPink, false, 30},
                                           PriceCase{"wash", PortableType::wash, false, 40},
                                           PriceCase{"mallet", PortableType::mallet, false, 250},
                                           PriceCase{"goldSpoiler", PortableType::spoiler, true, 450}),
                         [](const auto& info) { return std::string(info.param.name); });

// A job without a price gives 0 rather than failing, and the logged error is the only sign that a
// price is absent from the table.
TEST_F(BayTest, UnpricedJobPaysNothingAndSaysSo) {
    _bay->SetUnlock(true, true);
    ArriveWith(PortableType::none);
    EXPECT_EQ(_bay->GetRepairMoney(), 0);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set money for none"));
}

}  // namespace
