// The tow and tuning cars: the tow truck that drops a wreck and leaves, the wreck's four
// repair steps with the changing need, and the tuning cars' new parts and fast
// departure. The cars come from the game's own templates.

#include <gtest/gtest.h>

#include <set>

#include "platform/content/resources.h"
#include "platform/content/scene_loader.h"
#include "platform/render/particle_effect.h"
#include "roads/roads_test_support.h"
#include "roads/tow_car.h"
#include "roads/tuning_cars.h"
#include "service/car_boxing_animator.h"

namespace {

// Puts cars from content templates into the bays of a two-bay zone and follows their repair and
// departure. ArriveAt skips the queue and sets a car just short of its bay; HandOver then brings
// the item the bay asks for, and time is run until the next need, the new part or the way out can
// be seen. A wreck goes through several needs before the zone counts one repair in _fixes, while a
// tuning car needs one item. The afterFix spawn type starts the zone without cars of its own.
class TowAndTuningCars : public roads_test::RoadsTest {
protected:
    TowAndTuningCars() {
        _zone = MakeZone<ZonePath4>(2, SpawnType::afterFix);
        for (CarBoxing* bay : _bays) {
            // The second argument marks a bay that is bought now, not one restored from a save.
            bay->SetUnlock(true, true);
        }
        // Counts the repairs the zone reports, which lets a test tell a finished repair from one
        // step of it.
        _fixCount = _zone->OnFixCarAction.Subscribe([this](Car*) { ++_fixes; });
    }

    // A car of a content template that is just rolling into bay `id`.
    template <class C = Car>
    C* ArriveAt(const char* templateName, PortableType job, int id, int repairElements = 0) {
        ww::Object* source = ww::Resources::LoadTemplate(templateName);
        EXPECT_NE(source, nullptr) << templateName;
        ww::Object* copy =
            _world.Instantiate(*source, _zone->MainPath()->GetPosition(0.0f), ww::math::kIdentity);
        C* car = copy->GetComponent<C>();
        car->Init(_zone->MainPath(), job, 1.0f);
        // Zero keeps the number of repair elements the template brings.
        if (repairElements > 0) {
            car->SetRepairElements(repairElements);
        }
        car->SetPath(_zone->EnterPath(id), FinishType::boxing, _bays[static_cast<std::size_t>(id)]);
        // A zone marks the bay as taken when it sends a car there. This car does not pass through
        // the queue, so the mark is set by hand.
        _bays[static_cast<std::size_t>(id)]->SetIsEmpty(false);
        car->SetTravelDistanceInPercent(0.99f);
        // The last hundredth of the path takes only a few frames. The limit of 100 frames, two
        // seconds, ends the loop if the car does not become the active one, and the check below
        // then reports it.
        for (int frame = 0; frame < 100 && !_bays[static_cast<std::size_t>(id)]->ActiveCar(); ++frame) {
            _world.RunFrame(0.02f);
        }
        EXPECT_EQ(_bays[static_cast<std::size_t>(id)]->ActiveCar(), car);
        return car;
    }

    ZonePath4* _zone = nullptr;
    int _fixes = 0;
    ww::Subscription _fixCount;
};

// The colour is drawn at random, so the tests can ask only whether a need is one of the four
// paints.
bool IsPaint(PortableType type) {
    return type == PortableType::paintRed || type == PortableType::paintBlue ||
           type == PortableType::paintGreen || type == PortableType::paintPink;
}

TEST_F(TowAndTuningCars, TowCarNeedsMalletOilWheelAndPaintInTurnAndPaysOnceForTheMallet) {
    TowCar* wreck = ArriveAt<TowCar>("cars/TowWreck", PortableType::mallet, 0);
    CarBoxing* bay = _bays[0];
    const ww::Object& root = wreck->GetObject();
    const ww::Object* broken = root.Find("Body/BrokenBody");
    const ww::Object* fixed = root.Find("Body/FixBody");
    const ww::Object* tyre = root.Find("Body/Tyre0");
    const auto* smoke = root.Find("Body/HoodSmoke")->GetComponent<ww::ParticleEffect>();
    ASSERT_TRUE(broken && fixed && tyre && smoke);
    EXPECT_EQ(wreck->RepairElements(), 4);

    for (const PortableType need : {PortableType::mallet, PortableType::oil, PortableType::wheel}) {
        ASSERT_TRUE(bay->NeedTool()) << ww::EnumName(need);
        EXPECT_EQ(bay->NeedObjectType(), need);
        roads_test::HandOver(_world, *bay);
        EXPECT_FALSE(bay->NeedTool());
        // 0.9 s and then 0.2 s put one check on each side of the one-second pause. The loop's next
        // pass expects the new need after 1.1 s.
        RunSeconds(0.9f);
        EXPECT_FALSE(bay->NeedTool()) << "each step shows for a second before the next need";
        RunSeconds(0.2f);
    }
    EXPECT_FALSE(broken->ActiveSelf());
    EXPECT_TRUE(fixed->ActiveSelf()) << "the body was mended first";
    EXPECT_TRUE(tyre->ActiveSelf()) << "then the tyres went on";
    // The oil was handed over 2.2 s before the loop ended, so the smoke is looked at 4.7 s after
    // that step.
    RunSeconds(2.5f);
    EXPECT_FALSE(smoke->IsPlaying()) << "the motor stopped smoking";
    EXPECT_EQ(_fixes, 0);

    ASSERT_TRUE(bay->NeedTool());
    EXPECT_TRUE(IsPaint(bay->NeedObjectType())) << ww::EnumName(bay->NeedObjectType());
    roads_test::HandOver(_world, *bay);
    EXPECT_EQ(_fixes, 1) << "repaired once, after the paint";
    EXPECT_EQ(wreck->RepairElements(), 0);
    EXPECT_EQ(bay->GetRepairMoney(), 250) << "a tow car pays the mallet price whatever came last";
    // More time passes after the last step to show that the repair is not reported a second time.
    RunSeconds(3.0f);
    EXPECT_EQ(_fixes, 1);
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

TEST_F(TowAndTuningCars, TowCarPaintsAreChosenAtRandomAmongTheFour) {
    std::set<PortableType> seen;
    // With four equally likely colours, the chance that 40 draws miss one is about 4 * 0.75^40, or
    // 1 in 25,000. The base fixture seeds the generator, so the outcome repeats from run to run.
    for (int i = 0; i < 40; ++i) {
        seen.insert(TowCar::NextNeed(1));
    }
    EXPECT_EQ(seen, (std::set<PortableType>{PortableType::paintRed, PortableType::paintBlue,
                                            PortableType::paintGreen, PortableType::paintPink}));
}

struct StageCase {
    const char* name;
    int elements;
    const char* shownPart;  // below the wreck, shown by the first step; null: none
    PortableType nextNeed;  // none: no further need
    // Whether the step is expected to log "No set action", as for a count that has no step.
    bool error;
};
void PrintTo(const StageCase& c, std::ostream* os) {
    *os << c.name;
}

class TowStages : public TowAndTuningCars, public ::testing::WithParamInterface<StageCase> {};

TEST_P(TowStages, FirstStepDependsOnTheElementsLeft) {
    const StageCase& c = GetParam();
    // The job is the mallet in each case; only the number of elements left differs, and that picks
    // the step.
    TowCar* wreck = ArriveAt<TowCar>("cars/TowWreck", PortableType::mallet, 0, c.elements);
    roads_test::HandOver(_world, *_bays[0]);
    RunSeconds(1.1f);
    if (c.shownPart) {
        EXPECT_TRUE(wreck->GetObject().Find(c.shownPart)->ActiveSelf()) << c.shownPart;
    }
    EXPECT_EQ(_bays[0]->NeedTool(), c.nextNeed != PortableType::none);
    // A paint in the table stands for whichever of the four is drawn, so it is compared as a group
    // below and not by value.
    if (c.nextNeed != PortableType::none && !IsPaint(c.nextNeed)) {
        EXPECT_EQ(_bays[0]->NeedObjectType(), c.nextNeed);
    }
    if (IsPaint(c.nextNeed)) {
        EXPECT_TRUE(IsPaint(_bays[0]->NeedObjectType()));
    }
    // Compared for equality, so an unexpected error fails the test as well as a missing one.
    EXPECT_EQ(_log.Contains(ww::LogLevel::error, "No set action"), c.error) << _log.Text();
}

// The count runs down through the steps: 4 mends the body and asks for oil next, 2 puts on the
// tyres and asks for paint. A count of 6 matches no step, so nothing more is needed and an error
// is logged.
INSTANTIATE_TEST_SUITE_P(
    Tow, TowStages,
    ::testing::Values(StageCase{"fourStartWithTheBody", 4, "Body/FixBody", PortableType::oil, false},
                      StageCase{"twoSkipToTheTyres", 2, "Body/Tyre3", PortableType::paintRed, false},
                      StageCase{"sixHaveNoStep", 6, nullptr, PortableType::none, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TowAndTuningCars, TowTruckUnhooksAndLeavesByBayZerosWayOutFromAnyBay) {
    TowCar* wreck = ArriveAt<TowCar>("cars/TowWreck", PortableType::mallet, 1);
    // The truck is removed during the test, so it is held by a Ref that can be asked whether it
    // still exists.
    ww::Ref<Car> truck(wreck->TowTruck());
    ASSERT_TRUE(truck);
    EXPECT_NEAR(wreck->TowDistance(), 5.4f, 1e-4f);
    EXPECT_EQ(truck->GetObject().Parent(), nullptr) << "unhooked at once";
    const ww::Vec3 dropped = truck->GetObject().Position();
    // Checks at 0.4 s and at 0.6 s lie on either side of the half-second wait.
    RunSeconds(0.4f);
    EXPECT_LT(ww::math::Distance(truck->GetObject().Position(), dropped), 1e-4f) << "it waits half a second";
    RunSeconds(0.2f);
    ASSERT_NE(truck->GetWaypath(), nullptr);
    EXPECT_EQ(truck->GetWaypath()->GetObject().Name(), "Exit0");
    EXPECT_EQ(truck->Finish(), FinishType::exit);
    // The truck stands ahead of the wreck by the tow distance, so it joins the path at least that
    // far along instead of at its start.
    EXPECT_GE(truck->TravelDistance(), 5.4f);
    EXPECT_FALSE(truck->IsInitialised()) << "it stops for nobody";
    EXPECT_EQ(_bays[1]->ActiveCar(), wreck) << "the wreck stays in its bay";
    // Bay 0's exit path and the main exit path measure 65 + 40 = 105 units along their points. At
    // a speed of 4 that takes about 26 s, so 40 s leave room.
    RunSeconds(40.0f);
    EXPECT_FALSE(truck) << "it drove out of the zone and was removed";
}

// A tuning car with two old disks and three new ones.
const char* kDiskCar = R"({
  "name": "DiskCar", "tag": "Car",
  "components": [{"type": "CarDiskSpoiler", "_oldDisks": ["Old0", "Old1"], "_newDisks": ["New0", "New1", "New2"],
                  "_spoiler": "Spoiler", "_wheelSmoke": "Smoke", "_wheelTrail": "Trail", "_spoilerTrail": "SpoilerTrail"}],
  "children": [{"name": "Old0"}, {"name": "Old1"},
               {"name": "New0", "active": false}, {"name": "New1", "active": false}, {"name": "New2", "active": false},
               {"name": "Spoiler", "active": false}, {"name": "Smoke", "active": false},
               {"name": "Trail", "active": false}, {"name": "SpoilerTrail", "active": false}]
})";

TEST_F(TowAndTuningCars, DiskCarShowsOneNewDiskForEachOldOneAndSpoilerCarItsSpoiler) {
    std::vector<std::string> problems;
    ww::Object* source = ww::SceneLoader::BuildTemplate(_world, ww::Json::parse(kDiskCar), "test", problems);
    ASSERT_NE(source, nullptr) << ::testing::PrintToString(problems);

    ww::Object* disks = _world.Instantiate(*source);
    Car* car = disks->GetComponent<Car>();
    car->Init(_zone->MainPath(), PortableType::disk, 1.0f);
    // FixCar is called directly, without a bay or a carrier. The job given to Init decides which
    // parts change.
    car->FixCar();
    // New disks are paired with old ones: two old and three new give two swaps, so New2 stays
    // hidden.
    for (const char* name : {"New0", "New1", "Smoke", "Trail"}) {
        EXPECT_TRUE(disks->Find(name)->ActiveSelf()) << name;
    }
    for (const char* name : {"Old0", "Old1", "New2", "Spoiler", "SpoilerTrail"}) {
        EXPECT_FALSE(disks->Find(name)->ActiveSelf()) << name;
    }

    // A second copy of the template is needed because the repair has already changed the parts of
    // the first.
    ww::Object* spoiler = _world.Instantiate(*source);
    Car* other = spoiler->GetComponent<Car>();
    other->Init(_zone->MainPath(), PortableType::spoiler, 1.0f);
    other->FixCar();
    EXPECT_TRUE(spoiler->Find("Spoiler")->ActiveSelf());
    EXPECT_TRUE(spoiler->Find("SpoilerTrail")->ActiveSelf());
    EXPECT_TRUE(spoiler->Find("Old0")->ActiveSelf()) << "its disks stay";
    EXPECT_FALSE(spoiler->Find("New0")->ActiveSelf());
}

struct DepartureCase {
    const char* name;
    const char* templateName;
    PortableType job;
    const char* newPart;
};
void PrintTo(const DepartureCase& c, std::ostream* os) {
    *os << c.name;
}

class TunedDeparture : public TowAndTuningCars, public ::testing::WithParamInterface<DepartureCase> {};

TEST_P(TunedDeparture, RepairedTuningCarLeavesAtFortyMetresASecond) {
    const DepartureCase& c = GetParam();
    Car* car = ArriveAt(c.templateName, c.job, 0);
    EXPECT_NEAR(car->Speed(), 0.0f, 1e-6f);
    ASSERT_NE(car->GetObject().Find(c.newPart), nullptr);
    EXPECT_FALSE(car->GetObject().Find(c.newPart)->ActiveSelf());
    ASSERT_TRUE(_bays[0]->NeedTool());
    EXPECT_EQ(_bays[0]->NeedObjectType(), c.job);
    roads_test::HandOver(_world, *_bays[0]);
    EXPECT_TRUE(car->GetObject().Find(c.newPart)->ActiveSelf());
    // The repaired car stays in the bay until its driver is back; this call starts the departure.
    _bays[0]->OnDriverComeBack();
    RunSeconds(1.2f);
    EXPECT_FLOAT_EQ(car->Speed(), 40.0f) << "ten times the normal top speed, reached within a second";
}

// Each template appears with two jobs, which shows that the new part follows from the job and not
// from the model of the car.
INSTANTIATE_TEST_SUITE_P(
    Tuning, TunedDeparture,
    ::testing::Values(DepartureCase{"disks", "cars/TuningCoupe", PortableType::disk, "NewDisk0"},
                      DepartureCase{"spoiler", "cars/TuningCoupe", PortableType::spoiler, "Spoiler"},
                      DepartureCase{"turbine", "cars/MuscleCar", PortableType::turbine, "Turbine"},
                      DepartureCase{"nitrous", "cars/MuscleCar", PortableType::azote, "Azote"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TowAndTuningCars, TuningCarDrivesAtTheNormalTopSpeedBeforeItsRepair) {
    ww::Object* source = ww::Resources::LoadTemplate("cars/MuscleCar");
    ASSERT_NE(source, nullptr);
    Car* car = _world.Instantiate(*source)->GetComponent<Car>();
    car->Init(_zone->MainPath(), PortableType::turbine, 1.0f);
    // A car reaches its top speed within a second. After two seconds it has covered at most 8 of
    // the main road's 40 units, so it is still driving freely.
    RunSeconds(2.0f);
    EXPECT_FLOAT_EQ(car->Speed(), 4.0f);
}

}  // namespace
