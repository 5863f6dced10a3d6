// The cash desk and its customers: how many notes a repair pays, the stack they
// make, the queue, who serves the desk, and the player taking the notes.

#include <gtest/gtest.h>

#include <string>

#include "payments_test_support.h"
#include "platform/core/object.h"
#include "state/global_values.h"
#include "state/save_manager.h"

namespace payments_test {
namespace {

using State = CarDriver::State;

// Adds a single check on flying notes to the payments fixture. Many tests follow one path:
// DriverInBay supplies a driver, OnCarRepair sends it to the desk, and once somebody serves there
// it pays, which releases notes that fly to the stack. PlayerActivate and PlayerDeactivate switch
// the player's serving on and off, while PlayerStartTakeMoney and PlayerStopTakeMoney control the
// taking of notes.
class CashTest : public PaymentsTest {
protected:
    // Every note has landed on the stack.
    bool NotesLanded() const {
        // With no notes out the loop never runs and the answer is true, so a caller must first
        // know that a payment was made, or also check the size of the stack.
        for (const MoneyCash* note : NotesOut()) {
            if (note->IsFlying()) {
                return false;
            }
        }
        return true;
    }
};

// One repair and the payment expected for it. The name becomes part of the test's name, so it has
// to be unique and made of letters, digits or underscores.
struct NotesCase {
    const char* name;
    PortableType job;
    // Kept apart from the job because the same wheel job pays 3 notes when plain and 9 when gold.
    bool gold;
    int notes;
};

// WithParamInterface adds the parameter to the existing fixture, so each case gets a CashTest
// object of its own.
class NotesPerRepair : public CashTest, public ::testing::WithParamInterface<NotesCase> {};

TEST_P(NotesPerRepair, OneNoteForEveryFiveOfThePrice) {
    const NotesCase& c = GetParam();
    CarDriver* driver = DriverInBay(0, c.job, c.gold);
    // The player serves before the driver sets out, so the driver can pay on arrival instead of
    // waiting at the counter.
    _desk->PlayerActivate();
    driver->OnCarRepair();
    ASSERT_TRUE(RunUntil([&] { return driver->GetState() == State::moveToCar; }, 20.0f));
    // Counted while notes may still be in the air: a payment releases them all together, so the
    // full number is out as soon as the driver turns back. The stack only reaches that number
    // after the flights.
    EXPECT_EQ(static_cast<int>(NotesOut().size()), c.notes);
    ASSERT_TRUE(RunUntil([&] { return NotesLanded(); }, 2.0f));
    EXPECT_EQ(static_cast<int>(_desk->Stack().size()), c.notes);
    EXPECT_EQ(Monies::Money(), 0) << "paying does not touch the wallet";
}

INSTANTIATE_TEST_SUITE_P(Desk, NotesPerRepair,
                         ::testing::Values(NotesCase{"wheel", PortableType::wheel, false, 3},
                                           NotesCase{"oil", PortableType::oil, false, 2},
                                           NotesCase{"paint", PortableType::paintGreen, false, 6},
                                           NotesCase{"wash", PortableType::wash, false, 8},
                                           NotesCase{"mallet", PortableType::mallet, false, 50},
                                           NotesCase{"turbine", PortableType::turbine, false, 30},
                                           NotesCase{"azote", PortableType::azote, false, 30},
                                           NotesCase{"disk", PortableType::disk, false, 30},
                                           NotesCase{"spoiler", PortableType::spoiler, false, 30},
                                           NotesCase{"goldWheel", PortableType::wheel, true, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CashTest, StackIsAGridCentredOnItsBaseThatGrowsUpward) {
    const ww::Vec3 base = _desk->MoneyPoint();
    // Bundle size (2, 3), spacing (0.3, 0.05, 0.4); the offsets follow the world
    // axes even though the desk is turned half round.
    const struct {
        // The id fills a row of 2 along x, then 3 rows along z, then the next layer of 6. Id 13 is
        // two full layers plus 1, so it is the second note of the first row on the third layer.
        int id;
        // Columns lie at -0.15 and 0.15, rows at -0.4, 0 and 0.4, and layer n at (n + 0.5) * 0.05.
        // Id 60 starts layer 10, which gives a height of 10.5 * 0.05 = 0.525.
        ww::Vec3 offset;
    } slots[] = {
        {0, {-0.15f, 0.025f, -0.4f}},  {1, {0.15f, 0.025f, -0.4f}},  {2, {-0.15f, 0.025f, 0.0f}},
        {5, {0.15f, 0.025f, 0.4f}},    {6, {-0.15f, 0.075f, -0.4f}}, {13, {0.15f, 0.125f, -0.4f}},
        {60, {-0.15f, 0.525f, -0.4f}},
    };
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot.id);
        EXPECT_TRUE(ww::math::Approximately(_desk->StackSlot(slot.id), base + slot.offset))
            << _desk->StackSlot(slot.id).x << " " << _desk->StackSlot(slot.id).y << " "
            << _desk->StackSlot(slot.id).z;
    }
}

TEST_F(CashTest, NotesArcOntoTheStackAndLieInArrivalOrder) {
    CarDriver* driver = DriverInBay(1, PortableType::paintRed);  // 6 notes
    ww::Vec3 paidAt(0.0f);
    // The position is read inside the event because the driver walks off after paying; by the time
    // the test sees a note, the driver may already have moved.
    ww::Subscription noting =
        _desk->OnDriverPay.Subscribe([&paidAt, driver](Cash*) { paidAt = driver->GetObject().Position(); });
    _desk->PlayerActivate();
    driver->OnCarRepair();
    ASSERT_TRUE(RunUntil([&] { return !NotesOut().empty(); }, 20.0f));
    noting.Reset();
    MoneyCash* note = NotesOut().front();
    const ww::Vec3 start = note->GetObject().Position();
    // A note starts one unit above the spot where its driver paid.
    EXPECT_TRUE(ww::math::Approximately(start, paidAt + ww::math::kUp));
    // A horizontal forward direction is 90 degrees away from up; the half degree is slack for
    // rounding.
    EXPECT_LT(ww::math::Angle(note->GetObject().Forward(), ww::math::kUp), 90.5f) << "turned horizontally";
    // Halfway through its 0.3 s the note is 1 above the straight line.
    RunSeconds(0.16f);
    const ww::Vec3 middle = note->GetObject().Position();
    // The straight line is drawn to the base of the stack, although the first note lands in slot
    // 0. Only heights are compared, and slot 0 lies 0.025 above the base, which shifts the
    // midpoint by about 0.013, well inside the tolerance of 0.15.
    const ww::Vec3 line = (start + _desk->MoneyPoint()) * 0.5f;
    EXPECT_NEAR(middle.y - line.y, 1.0f, 0.15f);
    ASSERT_TRUE(RunUntil([&] { return NotesLanded(); }, 1.0f));
    ASSERT_EQ(_desk->Stack().size(), 6u);
    for (int id = 0; id < 6; ++id) {
        SCOPED_TRACE(id);
        // The index in Stack() is also the slot id, so entry 0 lies at the bottom and the last
        // entry on top.
        const ww::Object& lying = _desk->Stack()[static_cast<std::size_t>(id)]->GetObject();
        EXPECT_TRUE(ww::math::Approximately(lying.Position(), _desk->StackSlot(id)));
        // Notes turn with the desk even though the slot offsets do not.
        EXPECT_LT(ww::math::Angle(lying.Rotation(), _desk->GetObject().Rotation()), 0.01f);
    }
}

TEST_F(CashTest, PlayerInTheMoneySpotTakesOneNoteAFrameTopFirst) {
    CarDriver* driver = DriverInBay(0, PortableType::wash);  // 8 notes
    _desk->PlayerActivate();
    driver->OnCarRepair();
    ASSERT_TRUE(RunUntil([&] { return driver->GetState() == State::moveToCar; }, 20.0f));
    ASSERT_TRUE(RunUntil([&] { return NotesLanded(); }, 1.0f));
    ASSERT_EQ(_desk->Stack().size(), 8u);
    // The note leaves Stack() when it is taken, so its pointer is fetched beforehand to follow it
    // afterwards.
    const MoneyCash* top = _desk->Stack().back().Get();

    _player.position = kDeskPosition + ww::Vec3(3.0f, 0.0f, 0.0f);
    _desk->PlayerStartTakeMoney();
    // Taking happens as frames run: one frame brings the stack from 8 to 7, and the three below
    // bring it to 4.
    _world.RunFrame(0.02f);
    EXPECT_EQ(_desk->Stack().size(), 7u);
    EXPECT_TRUE(top->IsFlying()) << "the top note goes first";
    for (int frame = 0; frame < 3; ++frame) {
        _world.RunFrame(0.02f);
    }
    EXPECT_EQ(_desk->Stack().size(), 4u) << "one note a frame";
    _desk->PlayerStopTakeMoney();
    // Gives the four taken notes time to reach the player, since money is added on arrival, and
    // shows at the same time that no more leave the stack after the stop.
    RunSeconds(0.5f);
    EXPECT_EQ(_desk->Stack().size(), 4u);
    EXPECT_EQ(Monies::Money(), 20) << "four notes of 5 reached the player";
}

TEST_F(CashTest, NotesAreNeverTripledAndArrivalsTakeTheCurrentCountsSlot) {
    // The bonus is global rather than part of the desk, so the test switches it off again at its
    // end.
    GlobalValues::SetTripleMoneyBonus(true);
    CarDriver* first = DriverInBay(0, PortableType::oil);  // 2 notes
    _desk->PlayerActivate();
    first->OnCarRepair();
    // NotesLanded alone would already be true before the driver pays, when no note is out; the
    // size check makes the wait last until both notes lie on the stack.
    ASSERT_TRUE(RunUntil([&] { return NotesLanded() && _desk->Stack().size() == 2; }, 20.0f));
    _desk->PlayerStartTakeMoney();
    _world.RunFrame(0.02f);
    ASSERT_EQ(_desk->Stack().size(), 1u);
    _desk->PlayerStopTakeMoney();
    // A note arriving now lies on slot 1, the count of the stack.
    MoneyCash* late = Monies::SpawnCashMoney(ww::Vec3(15.0f, 1.0f, -5.0f), ww::math::kIdentity);
    // This note comes from no driver, which shows that the slot is chosen by the stack's count and
    // not by the note's place in a payment.
    late->MoveToCash(*_desk);
    ASSERT_TRUE(RunUntil([&] { return !late->IsFlying(); }, 1.0f));
    EXPECT_TRUE(ww::math::Approximately(late->GetObject().Position(), _desk->StackSlot(1)));
    RunSeconds(0.5f);
    // One note was taken, and tripled it would have added 15.
    EXPECT_EQ(Monies::Money(), 5) << "a note adds 5 even with the triple-money bonus on";
    GlobalValues::SetTripleMoneyBonus(false);
}

// ------------------------------------------------------------------ the queue and who serves

TEST_F(CashTest, ThreeQueuedDriversMoveUpOnePlaceWhenTheFirstPays) {
    CarDriver* drivers[3] = {DriverInBay(0, PortableType::oil), DriverInBay(1, PortableType::oil),
                             DriverInBay(2, PortableType::oil)};
    // The order of these calls is the order of the queue: the first driver heads for the counter
    // and the later ones take the places behind it.
    for (CarDriver* driver : drivers) {
        driver->OnCarRepair();
    }
    EXPECT_EQ(drivers[0]->GetState(), State::moveToCash);
    EXPECT_EQ(drivers[1]->GetState(), State::moveToQueue);
    EXPECT_EQ(drivers[2]->GetState(), State::moveToQueue);
    // The priority is 60 plus the place in the queue, so the third driver has 62 and drops to 61
    // when the queue moves up.
    EXPECT_EQ(drivers[0]->Agent()->AvoidancePriority(), 60);
    EXPECT_EQ(drivers[2]->Agent()->AvoidancePriority(), 62);
    ASSERT_TRUE(RunUntil([&] { return AtCounter(drivers[0]); }, 20.0f)) << "nobody serves: the first waits";
    RunSeconds(1.0f);
    EXPECT_EQ(drivers[0]->GetState(), State::moveToCash);
    EXPECT_TRUE(NotesOut().empty());

    int payments = 0;
    const ww::Subscription counting = _desk->OnDriverPay.Subscribe([&payments, this](Cash* desk) {
        EXPECT_EQ(desk, _desk);
        ++payments;
    });
    // Everything checked below happens inside this call, with no frame run in between: the
    // payment, the first driver leaving the queue, and the others getting new destinations.
    _desk->PlayerActivate();
    EXPECT_EQ(payments, 1) << "the waiting driver pays the moment the player serves";
    EXPECT_EQ(drivers[0]->GetState(), State::moveToCar);
    EXPECT_EQ(drivers[1]->GetState(), State::moveToCash);
    EXPECT_EQ(drivers[2]->GetState(), State::moveToQueue);
    EXPECT_TRUE(ww::math::Approximately(drivers[1]->Agent()->Destination(), _desk->QueuePoint(0)));
    EXPECT_TRUE(ww::math::Approximately(drivers[2]->Agent()->Destination(), _desk->QueuePoint(1)));
    EXPECT_EQ(drivers[2]->Agent()->AvoidancePriority(), 61);
    EXPECT_FLOAT_EQ(drivers[0]->Agent()->Speed(), 6.0f) << "back to the car at double speed";
    ASSERT_EQ(_desk->Queue().size(), 2u);
    // The driver who paid is gone from the queue, so the former second now holds index 0, the
    // place at the counter.
    EXPECT_EQ(_desk->Queue()[0].Get(), drivers[1]);
}

TEST_F(CashTest, DriverWhoLosesTheServerOnTheWayWaitsAtTheCounter) {
    CarDriver* driver = DriverInBay(3, PortableType::wheel);
    _desk->PlayerActivate();
    driver->OnCarRepair();
    RunSeconds(1.0f);
    // Serving stops while the driver is still walking. What counts is whether somebody serves on
    // arrival, not when the driver set out.
    _desk->PlayerDeactivate();
    ASSERT_TRUE(RunUntil([&] { return AtCounter(driver); }, 20.0f));
    RunSeconds(1.0f);
    EXPECT_EQ(driver->GetState(), State::moveToCash);
    EXPECT_FALSE(driver->Moving());
    EXPECT_TRUE(NotesOut().empty());
    // Waiting happens on the first queue place itself, so a driver who is next keeps the counter
    // occupied.
    EXPECT_LT(ww::math::Distance(driver->GetObject().Position(), _desk->QueuePoint(0)), 0.2f);
    _desk->PlayerActivate();
    EXPECT_EQ(driver->GetState(), State::moveToCar);
    EXPECT_EQ(NotesOut().size(), 3u);
}

TEST_F(CashTest, DriverWatchesTheRepairThenPaysAndWalksBackToTheCar) {
    CarDriver* driver = DriverInBay(1, PortableType::wheel);
    // The driver first walks from where it stepped out to the hold point, and stands there until
    // the repair is done.
    ASSERT_TRUE(RunUntil([&] { return !driver->Moving(); }, 10.0f));
    EXPECT_LT(ww::math::Distance(driver->GetObject().Position(), _bays[1]->CarDriverHoldPoint()), 0.2f);
    _desk->PlayerActivate();
    driver->OnCarRepair();
    // Both conditions are needed: the driver is already standing still at the hold point, and the
    // state changes at payment, before the walk back has begun.
    ASSERT_TRUE(RunUntil([&] { return driver->GetState() == State::moveToCar && !driver->Moving(); }, 30.0f));
    EXPECT_LT(ww::math::Distance(driver->GetObject().Position(), _bays[1]->CarDriverSpawnPoint()), 0.2f)
        << "back where it stepped out";
}

TEST_F(CashTest, CashierTakesOverTheDeskAndTheServiceSpotGoes) {
    Cashier* cashier = _desk->GetCashier();
    ASSERT_NE(cashier, nullptr);
    EXPECT_FALSE(cashier->GetObject().ActiveSelf()) << "hidden until bought";

    _desk->UnlockCashier();
    EXPECT_TRUE(cashier->GetObject().ActiveSelf());
    EXPECT_LT(ww::math::Distance(cashier->GetObject().Position(), _desk->CashierSpawnPoint()), 0.05f);
    EXPECT_TRUE(cashier->Moving());
    // Buying the cashier does not yet close the player's service spot. The handover comes when the
    // cashier arrives, so the desk can still be served during the walk.
    EXPECT_TRUE(_desk->Trigger()->ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return _desk->ExistCashier(); }, 10.0f));
    EXPECT_FALSE(_desk->Trigger()->ActiveSelf()) << "the player no longer serves here";
    // The player has not served in this test, so the permission to pay comes from the cashier
    // alone.
    EXPECT_TRUE(_desk->CanPayMoney());
    EXPECT_LT(ww::math::Angle(cashier->GetObject().Forward(), _desk->GetObject().Forward()), 1.0f);
    auto* animator = cashier->GetComponent<CashierAnimator>();
    EXPECT_FALSE(animator->Enabled()) << "its walk is over for good";

    // Leaving the service spot changes nothing; drivers pay on arrival.
    _desk->PlayerDeactivate();
    EXPECT_TRUE(_desk->CanPayMoney());
    CarDriver* driver = DriverInBay(0, PortableType::oil);
    driver->OnCarRepair();
    ASSERT_TRUE(RunUntil([&] { return driver->GetState() == State::moveToCar; }, 20.0f));
    EXPECT_EQ(NotesOut().size(), 2u);
}

TEST_F(CashTest, CashierArrivingPaysTheDriverWaitingAtTheCounter) {
    CarDriver* driver = DriverInBay(2, PortableType::oil);
    driver->OnCarRepair();
    ASSERT_TRUE(RunUntil([&] { return AtCounter(driver); }, 20.0f));
    _desk->UnlockCashier();
    ASSERT_TRUE(RunUntil([&] { return driver->GetState() == State::moveToCar; }, 10.0f));
    // The player never serves here, so only the cashier's arrival can have set off the payment,
    // without the driver having to reach the counter again.
    EXPECT_TRUE(_desk->ExistCashier());
}

TEST_F(CashTest, DriverGoneBeforePayingLetsTheQueueCloseUp) {
    CarDriver* first = DriverInBay(0, PortableType::oil);
    CarDriver* second = DriverInBay(1, PortableType::oil);
    first->OnCarRepair();
    second->OnCarRepair();
    ASSERT_EQ(second->GetState(), State::moveToQueue);
    // The queue closes up during this call, since the checks below run without a frame. The
    // pointer to the first driver must not be used from here on.
    _world.DestroyImmediate(&first->GetObject());
    ASSERT_EQ(_desk->Queue().size(), 1u);
    EXPECT_EQ(second->GetState(), State::moveToCash) << "the next driver heads for the counter";
    _desk->PlayerActivate();
    ASSERT_TRUE(RunUntil([&] { return second->GetState() == State::moveToCar; }, 20.0f));
}

TEST_F(CashTest, DeskWithTooFewPlacesSaysSoAndSharesTheLastPlace) {
    // Two places for three drivers, so the third has none of its own.
    _desk->SetQueueOffsets({ww::Vec3(0.0f, 0.0f, 1.5f), ww::Vec3(-1.5f, 0.0f, 1.5f)}, ww::Vec3(0.0f));
    CarDriver* drivers[3] = {DriverInBay(0, PortableType::oil), DriverInBay(1, PortableType::oil),
                             DriverInBay(2, PortableType::oil)};
    for (CarDriver* driver : drivers) {
        driver->OnCarRepair();
    }
    // The driver number in the message counts from 0, so driver 2 is the third in the queue.
    EXPECT_TRUE(
        _log.Contains(ww::LogLevel::error, "Not enough queue places at the cash desk /Desk for driver 2"))
        << _log.Text();
    // The place is held to the last index: driver 2 is sent to place 1, the same as driver 1.
    EXPECT_TRUE(ww::math::Approximately(drivers[2]->Agent()->Destination(), _desk->QueuePoint(1)));
}

}  // namespace
}  // namespace payments_test

namespace payments_test {
namespace {

// Found by the careless player's watchman: a super car's suitcase, thrown out
// beside a bay near the floor's open edge, went over it and fell for good.
TEST_F(CashTest, ASuitcaseThrownOffTheFloorComesBackWhereItCameOut) {
    const ww::Vec3 bay(5.0f, 1.0f, 20.0f);
    Monies::SpawnSuitcase(bay, 300);
    Suitcase* suitcase = nullptr;
    for (Suitcase* found : _world.FindAll<Suitcase>()) {
        suitcase = found;
    }
    ASSERT_NE(suitcase, nullptr);
    // The two heights, -0.3 here and -0.7 below, lie on either side of the depth at which a
    // suitcase is brought back.
    suitcase->GetObject().SetPosition(ww::Vec3(5.0f, -0.3f, 31.0f));
    _world.RunFrame(0.02f);
    // Only z is compared, so a small fall during the frame does not matter; a return to the bay
    // would have changed it to 20.
    EXPECT_EQ(suitcase->GetObject().Position().z, 31.0f) << "sunk a little: still the floor's business";
    suitcase->GetObject().SetPosition(ww::Vec3(5.0f, -0.7f, 31.0f));
    _world.RunFrame(0.02f);
    // The suitcase goes back to the exact point given to SpawnSuitcase, not to the nearest spot on
    // the floor.
    EXPECT_EQ(suitcase->GetObject().Position(), bay);
    EXPECT_TRUE(suitcase->GetObject().ActiveInHierarchy()) << "still there to be picked up";
}

}  // namespace
}  // namespace payments_test
