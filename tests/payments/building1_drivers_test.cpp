// The first garage with every bay open: the drivers of all three zones walk to
// their desks, queue, pay and walk back, and none of them ever stands in a wall,
// a car, a desk or another driver.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "payments/car_driver.h"
#include "payments/cash.h"
#include "payments/cashier.h"
#include "payments/money.h"
#include "platform/content/resources.h"
#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "roads/car.h"
#include "roads/roads_test_support.h"
#include "roads/zone_path.h"
#include "service/car_boxing.h"
#include "state/monies.h"
#include "state/save_manager.h"

namespace {

using ww::Vec3;

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer slows a run down a good deal, so such a build plays less game time: 70 s at 30
// frames a second are 2100 frames.
constexpr float kPlaySeconds = 70.0f;
#else
// 150 s at 30 frames a second are 4500 frames.
constexpr float kPlaySeconds = 150.0f;
#endif

// Is the point inside the box of a collider turned with its object, grown by margin?
bool InsideBox(const ww::BoxCollider& box, const Vec3& point, float margin) {
    // In the object's own space a turned box lies along the axes, so taking away its centre leaves
    // two plain comparisons against the half size.
    const Vec3 local = box.GetObject().InverseTransformPoint(point) - box.Center();
    // The inverse transform divides the scale out, so both sides are multiplied by it again to
    // keep margin in world units. With a half size of 1, a scale of 2 and a margin of -0.1 the
    // limit is 1.9.
    const Vec3 scale = box.GetObject().LossyScale();
    const Vec3 half = box.Size() * 0.5f;
    // Height is left out: this is a test on the floor plan. A point exactly on the limit counts as
    // outside, and a negative margin shrinks the box.
    return std::abs(local.x) * scale.x < half.x * scale.x + margin &&
           std::abs(local.z) * scale.z < half.z * scale.z + margin;
}

struct WalkRecord {
    int frames = 0;
    int payments = 0;
    int driversSeen = 0;
    std::string firstFault;
    int faults = 0;

    void Fault(const std::string& what) {
        // The count is compared before it goes up, so the text of the first fault alone is kept
        // while later ones are still counted. A driver stuck for 100 frames gives 100 faults and
        // one message.
        if (faults++ == 0) {
            firstFault = what + " at " + std::to_string(ww::Time::TimeSinceStart()) + " s";
        }
    }
};

// The save data is shared by the whole process and is filled in here, before a test loads the
// scene, because the building restores its purchases from it as it opens. A test or a derived
// fixture that wants other purchases has to change the data before LoadScene.
class Building1Drivers : public ::testing::Test {
protected:
    Building1Drivers() {
        // A fixed seed makes the run repeatable, so a fault found once comes back at the same game
        // time.
        ww::Random::Seed(20261223);
        SaveData& data = SaveManager::Data();
        data = SaveData();
        data.CompleteTutorial = true;
        data.TutorialStage = 1000000;
        // Everything that brings cars bought: both halls and the tow yard, every bay.
        std::fill(data.LeftPriceToUnlockCarBoxing1.begin(), data.LeftPriceToUnlockCarBoxing1.end(), 0);
        // A remaining price of 0 stands for a finished purchase.
        std::fill(data.LeftPriceToUnlockCarBoxing2.begin(), data.LeftPriceToUnlockCarBoxing2.end(), 0);
        std::fill(data.LeftPriceToUnlockCarBoxing4.begin(), data.LeftPriceToUnlockCarBoxing4.end(), 0);
        data.LeftPriceToUnlockZone2 = 0;
        data.LeftPriceToUnlockZone4 = 0;
    }
    ~Building1Drivers() override { SaveManager::Data() = SaveData(); }

    // Looks at the world as it stands after one frame and writes faults into the record instead of
    // failing at once, so a long run ends in one readable message. _desks must be filled
    // beforehand, or the desk check has nothing to go through.
    void CheckDrivers(WalkRecord& record) const {
        const std::vector<CarDriver*> drivers = _world.FindAll<CarDriver>();
        for (std::size_t i = 0; i < drivers.size(); ++i) {
            const Vec3 at = drivers[i]->GetObject().Position();
            const std::string who =
                drivers[i]->GetObject().Name() + " of " + drivers[i]->GetCarBoxing()->GetObject().Path();
            // Inside the hall's walls (their inner faces).
            if (at.x < -36.0f || at.x > 42.0f || at.z < -38.0f || at.z > 26.0f) {
                record.Fault(who + " outside the hall");
            }
            // Starting at i + 1 visits each pair of drivers once, so one overlap is not reported
            // twice in a frame.
            for (std::size_t j = i + 1; j < drivers.size(); ++j) {
                const Vec3 other = drivers[j]->GetObject().Position();
                const float apart = std::hypot(at.x - other.x, at.z - other.z);
                if (apart < 0.45f) {
                    record.Fault(who + " in another driver (" + std::to_string(apart) + " m)");
                }
            }
            for (const Car* car : _world.FindAll<Car>()) {
                const auto* box = car->GetObject().GetComponent<ww::BoxCollider>();
                // A driver's centre may be up to 0.1 inside the edge of a car's box before it
                // counts as a fault; for desks below there is no such allowance.
                if (box && InsideBox(*box, at, -0.1f)) {
                    record.Fault(who + " inside " + car->GetObject().Name());
                }
            }
            for (const Cash* desk : _desks) {
                const auto* box = desk->GetObject().GetComponent<ww::BoxCollider>();
                if (box && InsideBox(*box, at, 0.0f)) {
                    record.Fault(who + " inside " + desk->GetObject().Name());
                }
            }
        }
    }

    ww::LogCapture _log;
    ww::World _world;
    std::vector<Cash*> _desks;
    int _payments = 0;
    // Game time at which each bay began to ask for an item, or -1 while it is not asking.
    std::map<const CarBoxing*, double> _askedAt;
    // A set, so a bay whose drivers pay several times still counts once.
    std::set<const CarBoxing*> _paidFor;
};

TEST_F(Building1Drivers, EveryZonesDriversPayAndNeverWalkThroughAnything) {
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems))
        << ::testing::PrintToString(problems);
    _desks = _world.FindAll<Cash>();
    // Two desks serve three zones, so two of the zones share one; the sum below allows for that.
    ASSERT_EQ(_desks.size(), 2u);
    // Every zone's bays pay at a desk with a place in its queue for each of them.
    int bays = 0;
    for (const ZonePath* zone : _world.FindAll<ZonePath>()) {
        const Cash* desk = zone->Cash() ? zone->Cash()->GetComponent<Cash>() : nullptr;
        ASSERT_NE(desk, nullptr) << zone->GetObject().Name();
        int served = 0;
        for (const ZonePath* other : _world.FindAll<ZonePath>()) {
            // Adds up the bays of each zone that pays at this same desk, this zone included, since
            // all their drivers may queue there at once.
            served += other->Cash() == zone->Cash() ? static_cast<int>(other->CarBoxings().size()) : 0;
        }
        EXPECT_GE(desk->QueuePlaces(), served) << desk->GetObject().Name();
        bays += static_cast<int>(zone->CarBoxings().size());
    }
    // Five bays in each of the two halls and one in the tow yard.
    EXPECT_EQ(bays, 11);
    // The subscriptions are kept here so that payments go on being counted through the whole run.
    std::vector<ww::Subscription> counting;
    for (Cash* desk : _desks) {
        desk->PlayerActivate();  // someone serves each desk throughout
        // The driver who paid is on its way back to its car.
        counting.push_back(desk->OnDriverPay.Subscribe([this](Cash*) {
            // The event names the desk and not the driver, so the payer is found by its state,
            // which must already be moveToCar when the event is raised. Others still walking back
            // from an earlier payment are found too; they have paid as well, so adding their bays
            // again changes nothing.
            ++_payments;
            for (const CarDriver* driver : _world.FindAll<CarDriver>()) {
                if (driver->GetState() == CarDriver::State::moveToCar) {
                    _paidFor.insert(driver->GetCarBoxing());
                }
            }
        }));
    }

    WalkRecord record;
    // A driver can be gone a few frames later and a new one may get its address. A Ref no longer
    // points at an object that has gone, so the newcomer is counted as another driver.
    std::vector<ww::Ref<CarDriver>> seen;
    const int frames = static_cast<int>(kPlaySeconds * 30.0f);
    for (int frame = 0; frame < frames; ++frame) {
        _world.RunFrame(1.0f / 30.0f);
        // Quick mechanics: a car's item arrives two seconds after the bay asks for it.
        for (CarBoxing* bay : _world.FindAll<CarBoxing>()) {
            // A reference into the map, so the assignments below are kept for the next frame.
            auto& since = _askedAt[bay];
            if (!bay->NeedTool()) {
                since = -1.0;
            } else if (since < 0.0) {
                // The wait starts at the first frame that finds the bay asking: asked at 10.0 s,
                // the item comes on the first frame past 12.0 s.
                since = ww::Time::TimeSinceStart();
            } else if (ww::Time::TimeSinceStart() - since > 2.0) {
                // The time is not reset here; it goes back to -1 once the bay stops asking, so
                // until then the item is offered again on each frame.
                roads_test::HandOver(_world, *bay);
            }
        }
        for (CarDriver* driver : _world.FindAll<CarDriver>()) {
            if (std::none_of(seen.begin(), seen.end(), [driver](const auto& r) { return r == driver; })) {
                seen.emplace_back(driver);
            }
        }
        // Checked after each frame, so an overlap that lasts a single frame is still caught.
        CheckDrivers(record);
    }
    std::printf("[ drivers  ] %zu drivers, %d payments in %.0f s\n", seen.size(), _payments, kPlaySeconds);
    EXPECT_EQ(record.faults, 0) << record.firstFault;
    // The total alone could come from a few busy bays, so the loop below also asks for a payment
    // from each bay.
    EXPECT_GE(_payments, 11) << "every bay's first driver paid";
    for (const ZonePath* zone : _world.FindAll<ZonePath>()) {
        for (CarBoxing* bay : CarBoxing::OfZone(*zone)) {
            EXPECT_TRUE(_paidFor.count(bay) == 1) << "a driver of " << bay->GetObject().Path() << " paid";
        }
    }
    for (Cash* desk : _desks) {
        EXPECT_GT(desk->Stack().size(), 0u) << desk->GetObject().Name() << " took payments";
    }
}

}  // namespace

namespace {

// A bought cashier spot brings each desk's cashier to its counter, also when the
// purchase is restored as the building opens.
TEST_F(Building1Drivers, BoughtCashiersComeToTheirCounters) {
    SaveManager::Data().LeftPriceToUnlockCashier1 = 0;
    SaveManager::Data().LeftPriceToUnlockCashier2 = 0;
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems))
        << ::testing::PrintToString(problems);
    // 240 frames, eight seconds for the cashiers to walk to their counters.
    for (int frame = 0; frame < 30 * 8; ++frame) {
        _world.RunFrame(1.0f / 30.0f);
    }
    const std::vector<Cash*> desks = _world.FindAll<Cash>();
    ASSERT_EQ(desks.size(), 2u);
    for (const Cash* desk : desks) {
        SCOPED_TRACE(desk->GetObject().Name());
        EXPECT_TRUE(desk->ExistCashier());
        EXPECT_FALSE(desk->Trigger()->ActiveSelf()) << "the player no longer serves here";
        // Within 0.2 of the counter point: the cashier has to have arrived, not merely exist.
        EXPECT_LT(ww::math::Distance(desk->GetCashier()->GetObject().Position(), desk->CashierPoint()), 0.2f);
    }
}

}  // namespace

namespace {

// The first garage's money HUD: the balance in big plain digits, and a suitcase's
// panel paid by a tap on its take button.
TEST_F(Building1Drivers, BalanceAndSuitcasePanelOnTheHud) {
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems))
        << ::testing::PrintToString(problems);
    _world.RunFrame(1.0f / 30.0f);
    const auto* balance = _world.FindByPath("/HUD/Money/Balance/MoneyText")->GetComponent<ww::ui::Label>();
    ASSERT_NE(balance, nullptr);
    EXPECT_GE(balance->FontSize(), 80.0f) << "readable at a glance";
    EXPECT_GT(balance->OutlineWidth(), 0.0f) << "outlined";
    Monies::SetMoney(1234567);
    // No frame is run between SetMoney and this check, so the label has to follow the balance
    // within the call.
    EXPECT_EQ(balance->Text(), "1234567");

    // A small balance makes the outcome clear: 10 and the suitcase's 75 give 85, while the video's
    // 750 would give 760.
    Monies::SetMoney(10);
    Monies::SpawnSuitcase(Vec3(-20.0f, 0.5f, -10.0f), 75);
    for (Suitcase* suitcase : _world.FindAll<Suitcase>()) {
        // Taking the suitcase directly stands in for the player's walk to it; what is under test
        // is the panel that follows.
        suitcase->Take();
    }
    _world.RunFrame(1.0f / 30.0f);
    ww::Object* panel = _world.FindByPath("/HUD/Money/SuitcasePanel");
    ASSERT_TRUE(panel->ActiveInHierarchy());
    EXPECT_EQ(panel->Find("Window/Take/Amount")->GetComponent<ww::ui::Label>()->Text(), "75");
    // The video offer is ten times the suitcase: 75 becomes 750.
    EXPECT_EQ(panel->Find("Window/Video/Amount")->GetComponent<ww::ui::Label>()->Text(), "750");
    const ww::Vec2 take = panel->Find("Window/Take")->GetComponent<ww::ui::Widget>()->Rect().Center();
    auto& input = _world.System<ww::input::InputSystem>();
    // Press and release fall in separate frames here, so the button is seen held down before it is
    // let go.
    input.Inject(ww::input::PointerDown{1, take});
    _world.RunFrame(1.0f / 30.0f);
    input.Inject(ww::input::PointerUp{1, take});
    _world.RunFrame(1.0f / 30.0f);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(Monies::Money(), 85);
    EXPECT_EQ(balance->Text(), "85");
}

}  // namespace

namespace {

// The first hall with its first two bays, as in the wheel lesson, and cars of one
// model only: every driver who has paid walks back round the parked car to its
// door and gets in, so the bays free up and the next cars come in. A driver that
// pressed into the flank of its own car instead held both bays for good.
class Building1DriversComeBack : public Building1Drivers, public ::testing::WithParamInterface<const char*> {
protected:
    // The base constructor has already opened every bay. These lists put prices back on all but
    // the first two bays of the first hall, and on the second hall and the tow yard.
    Building1DriversComeBack() {
        SaveData& data = SaveManager::Data();
        data.LeftPriceToUnlockCarBoxing1 = {0, 0, 40, 60, 80};
        data.LeftPriceToUnlockCarBoxing2 = {100, 250, 450, 650, 1000};
        data.LeftPriceToUnlockCarBoxing4 = {2000};
        data.LeftPriceToUnlockZone2 = 500;
        data.LeftPriceToUnlockZone4 = 2000;
    }
};

TEST_P(Building1DriversComeBack, EveryPaidDriverGetsBackInItsCar) {
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems))
        << ::testing::PrintToString(problems);
    ww::Object* model = ww::Resources::LoadTemplate(GetParam());
    ASSERT_NE(model, nullptr);
    ZonePath* zone = _world.FindByPath("/Zone1")->GetComponent<ZonePath>();
    // Set before the first frame is run, so that the cars coming in are of this model from the
    // start.
    zone->SetCars({ww::Template(model, GetParam())});
    Cash* desk = _world.FindByPath("/CashDesk1")->GetComponent<Cash>();
    desk->PlayerActivate();

    // The pointers serve as keys and are not followed, because a driver in this map may be gone by
    // the next frame.
    std::map<const CarDriver*, double> walkingBackSince;
    double longestWalkBack = 0.0;
    int backInTheirCars = 0;
    const int frames = static_cast<int>(kPlaySeconds * 30.0f);
    for (int frame = 0; frame < frames; ++frame) {
        _world.RunFrame(1.0f / 30.0f);
        const double now = ww::Time::TimeSinceStart();
        for (CarBoxing* bay : _world.FindAll<CarBoxing>()) {
            auto& since = _askedAt[bay];
            if (!bay->NeedTool()) {
                since = -1.0;
            } else if (since < 0.0) {
                since = now;
            } else if (now - since > 2.0) {
                roads_test::HandOver(_world, *bay);
            }
        }
        // Built anew each frame: a driver already walking back keeps its first time, a new one
        // gets the present time. One that set off at 20.0 s and is still walking at 24.5 s makes
        // the longest walk at least 4.5 s.
        std::map<const CarDriver*, double> still;
        for (const CarDriver* driver : _world.FindAll<CarDriver>()) {
            if (driver->GetState() == CarDriver::State::moveToCar) {
                const auto known = walkingBackSince.find(driver);
                still[driver] = known == walkingBackSince.end() ? now : known->second;
                longestWalkBack = std::max(longestWalkBack, now - still[driver]);
            }
        }
        for (const auto& [driver, since] : walkingBackSince) {
            // A driver that was walking back in the last frame and is not now has ended its walk,
            // and is counted once as back in its car.
            backInTheirCars += still.count(driver) == 0 ? 1 : 0;
        }
        // Has to come after the comparison above, which needs the last frame's map and this one's
        // side by side.
        walkingBackSince = std::move(still);
    }
    std::printf("[ drivers  ] %s: %d back in their cars, the longest walk back %.1f s\n", GetParam(),
                backInTheirCars, longestWalkBack);
    // The walk is measured while it goes on, not when it ends, so a driver that gets stuck goes
    // past this limit although it never arrives.
    EXPECT_LT(longestWalkBack, 15.0) << "from the desk to the bay is a few seconds' run";
    // With two open bays, four returns mean that at least one bay was freed and served a second
    // car.
    EXPECT_GE(backInTheirCars, 4);
}

INSTANTIATE_TEST_SUITE_P(EachCarOfTheFirstHall, Building1DriversComeBack,
                         ::testing::Values("cars/Sedan", "cars/Hatchback", "cars/Pickup", "cars/Taxi"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Drops the five characters of "cars/", so "cars/Sedan" becomes
                             // "Sedan". GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, and the slash would be refused.
                             return std::string(info.param).substr(5);
                         });

}  // namespace
