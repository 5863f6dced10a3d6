// The first garage's zone 1 played for two minutes without a player: cars come
// every 3 s while the queue has room, the queue never holds more than four, all
// five bays fill, and no two cars ever overlap.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/ui/graphics.h"
#include "roads/car.h"
#include "roads/car_drift.h"
#include "roads/roads_test_support.h"
#include "roads/waypath.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "state/save_manager.h"

namespace {

using ww::Vec3;

// A car's footprint seen from above: its body collider's size where its body is.
struct Footprint {
    // Stored in order round the rectangle, so that neighbours in the array, the last and the first
    // included, form its edges; Overlap relies on that. World x goes into x and world z into y.
    std::array<ww::Vec2, 4> corners;
};

// The pose comes from the model if the car has one, since the body can be posed apart from the car
// object, and from the car object otherwise. The collider gives only the size, and 2 by 4.2 stands
// in when there is none. The size is halved because corners are measured from the centre: 1.0 to
// the side and 2.1 ahead for that fallback.
Footprint FootprintOf(const Car& car) {
    const auto* box = car.GetObject().GetComponent<ww::BoxCollider>();
    const ww::Object& body = car.Model() ? *car.Model() : car.GetObject();
    const Vec3 half = (box ? box->Size() : Vec3(2.0f, 1.4f, 4.2f)) * 0.5f;
    const Vec3 centre = body.Position();
    const Vec3 right = body.Right() * half.x;
    const Vec3 ahead = body.Forward() * half.z;
    Footprint f;
    const std::array<Vec3, 4> corners{centre + right + ahead, centre - right + ahead, centre - right - ahead,
                                      centre + right - ahead};
    for (std::size_t i = 0; i < 4; ++i) {
        f.corners[i] = ww::Vec2(corners[i].x, corners[i].z);
    }
    return f;
}

// Separating axes of two rectangles: they overlap unless some edge normal parts them.
bool Overlap(const Footprint& a, const Footprint& b) {
    // Both shapes have to supply axes. Two rectangles turned against each other may be parted only
    // along an edge normal of the second, and testing the first alone would then report an
    // overlap.
    for (const Footprint* shape : {&a, &b}) {
        for (std::size_t i = 0; i < 4; ++i) {
            const ww::Vec2 edge = shape->corners[(i + 1) % 4] - shape->corners[i];
            // The edge turned by a quarter circle. It needs no normalising: both shapes are
            // projected on the same axis, so its length scales both spans alike and leaves the
            // comparison unchanged.
            const ww::Vec2 axis(-edge.y, edge.x);
            float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
            for (std::size_t k = 0; k < 4; ++k) {
                const float pa = glm::dot(a.corners[k], axis);
                const float pb = glm::dot(b.corners[k], axis);
                minA = std::min(minA, pa);
                maxA = std::max(maxA, pa);
                minB = std::min(minB, pb);
                maxB = std::max(maxB, pb);
            }
            // Touching counts as apart: for spans of 0 to 2 and 2 to 4, maxA equals minB and the
            // axis separates them.
            if (maxA <= minB || maxB <= minA) {
                return false;
            }
        }
    }
    return true;
}

class Building1 : public ::testing::Test {
protected:
    Building1() {
        // A fixed seed keeps the draws made through ww::Random the same from run to run, so a
        // failure can be repeated. The save record is replaced before its tutorial fields are set,
        // because the assignment would otherwise wipe them.
        ww::Random::Seed(20261222);
        SaveManager::Data() = SaveData();
        SaveManager::Data().CompleteTutorial = true;
        SaveManager::Data().TutorialStage = 1000000;
    }
    // The save record outlives the fixture, so a fresh one is put back for the tests that follow.
    ~Building1() override { SaveManager::Data() = SaveData(); }

    ww::LogCapture _log;
    ww::World _world;
};

// What a run of a zone saw, frame by frame.
struct ZoneRun {
    // Cars in the order they were first seen, in step with spawnTimes. A Ref tests false once its
    // car is destroyed, which the check at the end of the zone 1 test depends on.
    std::vector<ww::Ref<Car>> seen;
    std::vector<double> spawnTimes;
    std::size_t mostQueued = 0;
    // Overlapping pairs summed over the frames: one pair that overlaps for ten frames counts ten.
    int overlaps = 0;
    std::string firstOverlap;
    double wallSeconds = 0.0;
};

// Tests each pair once by starting j past i, so nine cars make 36 pairs. The increment happens
// only when the footprints overlap, and its old value is zero just once, so firstOverlap keeps the
// first event of the run while later ones are still counted.
void CountOverlaps(const std::vector<Car*>& cars, ZoneRun& run) {
    for (std::size_t i = 0; i < cars.size(); ++i) {
        for (std::size_t j = i + 1; j < cars.size(); ++j) {
            if (Overlap(FootprintOf(*cars[i]), FootprintOf(*cars[j])) && run.overlaps++ == 0) {
                run.firstOverlap = cars[i]->GetObject().Name() + " and " + cars[j]->GetObject().Name() +
                                   " at " + std::to_string(ww::Time::TimeSinceStart()) + " s";
            }
        }
    }
}

// Plays seconds of the world at 60 frames a second; during is called after every frame.
template <class During>
void Play(ww::World& world, const ZonePath& zone, float seconds, ZoneRun& run, During during) {
    constexpr float kFrame = 1.0f / 60.0f;
    // The half rounds to the nearest frame; the cast alone would lose one if the product fell just
    // short of a whole number. 2.5 s gives 150 frames.
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    const auto wallStart = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        world.RunFrame(kFrame);
        const std::vector<Car*> cars = world.FindAll<Car>();
        for (Car* car : cars) {
            // Cars are matched by identity against those already seen. A new one is stamped with
            // the time after the frame that brought it, so spawn times are exact only to a frame.
            const bool known = std::any_of(run.seen.begin(), run.seen.end(),
                                           [car](const ww::Ref<Car>& r) { return r == car; });
            if (!known) {
                run.seen.emplace_back(car);
                run.spawnTimes.push_back(ww::Time::TimeSinceStart());
            }
        }
        run.mostQueued = std::max(run.mostQueued, zone.WaitingCars().size());
        CountOverlaps(cars, run);
        during();
    }
    // Added up rather than assigned, because one run may be played in several calls. The time
    // includes the overlap checks and the callback as well as the world's own frames.
    run.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
}

TEST_F(Building1, ZoneOneFillsItsBaysWithoutCarsOverlapping) {
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems))
        << ::testing::PrintToString(problems);
    ZonePath1* zone = _world.FindFirst<ZonePath1>();
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(zone->CarBoxings().size(), 5u);
    // The bays are unlocked directly, without any payment. With no player to bring items, a bay
    // keeps the first car it gets, which is why the counts below settle at five and four.
    for (CarBoxing* bay : CarBoxing::OfZone(*zone)) {
        bay->SetUnlock(true, true);
    }

    ZoneRun run;
    Play(_world, *zone, 120.0f, run, [] {});
    std::printf("[ cost     ] 120 s of zone 1 in %.3f s wall clock: %.0f simulated s per wall-clock s\n",
                run.wallSeconds, 120.0 / run.wallSeconds);

    EXPECT_EQ(run.overlaps, 0) << "first: " << run.firstOverlap;
    EXPECT_LE(run.mostQueued, 4u);
    EXPECT_EQ(zone->WaitingCars().size(), 4u) << "with every bay taken the queue fills up";
    for (CarBoxing* bay : CarBoxing::OfZone(*zone)) {
        EXPECT_FALSE(bay->IsEmpty()) << bay->GetObject().Name();
        const Car* car = bay->ActiveCar();
        ASSERT_NE(car, nullptr) << bay->GetObject().Name() << " never got its car";
        EXPECT_LT(ww::math::Distance(car->GetObject().Position(), bay->GetObject().Position()), 0.1f);
        EXPECT_TRUE(bay->NeedTool()) << bay->GetObject().Name() << ": set up and waiting for the item";
        EXPECT_EQ(bay->NeedObjectType(), car->Diagnosis());
        const ww::Object* bubble = bay->GetObject().Find("NeedBubble");
        ASSERT_NE(bubble, nullptr);
        EXPECT_TRUE(bubble->ActiveSelf());
        EXPECT_GT(bubble->Find("Pop")->LocalScale().x, 0.9f) << "the bubble has popped up";
        const auto* icon = bubble->Find("Pop/Icon")->GetComponent<ww::ui::Image>();
        EXPECT_EQ(icon->Sprite(), ww::EnumName(car->Diagnosis())) << "the bubble shows the needed item";
        const ww::Object* wheel = car->GetObject().Find("Body/FrontWheel");
        EXPECT_EQ(wheel->ActiveSelf(), car->Diagnosis() != PortableType::wheel)
            << "a wheel job misses its wheel";
    }
    // Nine cars: five in the bays and four queued; none was sent away.
    EXPECT_EQ(run.seen.size(), 9u);
    for (const auto& car : run.seen) {
        EXPECT_TRUE(car) << "a car was destroyed";
    }
    // Nine cars arrive at about 1, 4, 7 and so on up to 25 s. The rest of the two minutes shows
    // that no further car comes while the queue is full.
    ASSERT_GE(run.spawnTimes.size(), 2u);
    EXPECT_NEAR(run.spawnTimes[0], 1.0, 0.05) << "the first countdown is 1 s";
    for (std::size_t i = 1; i < run.spawnTimes.size(); ++i) {
        const double gap = run.spawnTimes[i] - run.spawnTimes[i - 1];
        EXPECT_NEAR(gap, 3.0, 0.05) << "car " << i << ": a car every 3 s while there is room";
    }
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

// Zone 2 bought: once a minute has passed, the next car into a bay brings the
// drifting super car to the head of the queue.
TEST_F(Building1, ZoneTwoSuperCarDriftsToTheHeadOfTheQueue) {
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems))
        << ::testing::PrintToString(problems);
    ww::Object* zoneObject = _world.FindByPath("/Zone2");
    ASSERT_NE(zoneObject, nullptr);
    // The zone is switched on directly instead of being bought, so the test depends on no price or
    // wallet.
    zoneObject->SetActive(true);
    ZonePath2* zone = zoneObject->GetComponent<ZonePath2>();
    // Each car's driver steps out and keeps the car until the test says it is back.
    const ww::Template driver(_world.CreateTemplateObject("Driver"), "Driver");
    for (CarBoxing* bay : CarBoxing::OfZone(*zone)) {
        bay->SetCarDriverTemplate(driver);
        bay->SetUnlock(true, true);
    }
    ZoneRun run;
    // By 64 s the first minute is over, the bays are taken and four cars wait. No car can enter a
    // bay until the test frees one, so the drift starts at a moment the test picks.
    Play(_world, *zone, 64.0f, run, [] {});
    ASSERT_EQ(zone->WaitingCars().size(), 4u);
    EXPECT_EQ(_world.FindFirst<CarDrift>(), nullptr) << "no car went into a bay after the first minute yet";

    // The first bay's car is repaired and its driver is back: it leaves, the
    // waiting car goes in, and the drifting car arrives.
    CarBoxing* bay = CarBoxing::OfZone(*zone)[0];
    ASSERT_TRUE(bay->NeedTool());
    roads_test::HandOver(_world, *bay);
    // These frames give the repair time to finish before the driver's return is reported; the car
    // leaves when both have happened.
    Play(_world, *zone, 2.5f, run, [] {});
    bay->OnDriverComeBack();
    Play(_world, *zone, 0.5f, run, [] {});
    CarDrift* drift = _world.FindFirst<CarDrift>();
    ASSERT_NE(drift, nullptr);
    // Held as a Ref because many frames are still to be played: if the car were destroyed in them,
    // the ASSERT_TRUE checks would fail instead of a stale pointer being used.
    ww::Ref<Car> super(drift->GetComponentInParent<Car>());
    EXPECT_FALSE(super->IsInitialised()) << "still drifting";
    EXPECT_EQ(super->DropSuitcaseMoney(), 75);
    Play(_world, *zone, 4.0f, run, [] {});
    ASSERT_TRUE(super);
    EXPECT_TRUE(super->IsInitialised()) << "the drift has ended";
    EXPECT_EQ(zone->WaitingBoxingCar(), super.Get())
        << "every bay is taken, so the super car waits at the head";
    // The distance is far beyond the road's length and stands for its end. The model is measured
    // here rather than the car object, since the drift poses the body, and both have to end up
    // facing along the road.
    EXPECT_LT(ww::math::Distance(super->Model()->Position(), zone->MainPath()->GetPosition(1e9f)), 0.05f);
    const Vec3 along = zone->MainPath()->GetDirection(1e9f);
    EXPECT_LT(ww::math::Angle(super->GetObject().Forward(), along), 1.0f) << "it ends facing along its road";
    EXPECT_LT(ww::math::Angle(super->Model()->Forward(), along), 1.0f) << "and so does its body";
    Play(_world, *zone, 1.0f, run, [] {});
    EXPECT_LT(ww::math::Angle(super->Model()->Forward(), along), 1.0f)
        << "the drift's last pose does not come back";
    EXPECT_TRUE(super->GetObject().GetComponent<ww::BoxCollider>()->Enabled()) << "its body collides again";
    EXPECT_TRUE(super->GetComponentInChildren<ww::CapsuleCollider>()->Enabled());
    EXPECT_TRUE(super->GetObject().GetComponent<ww::SphereCollider>()->Enabled()) << "until it is in a bay";
    EXPECT_EQ(super->GetObject().Find("WheelTrails"), nullptr) << "the tyre marks stay on the floor";
    EXPECT_LE(run.mostQueued, 4u);
    EXPECT_EQ(run.overlaps, 0) << "first: " << run.firstOverlap;

    // A bay frees up: the super car drives in and its drift sphere goes.
    CarBoxing* second = CarBoxing::OfZone(*zone)[1];
    roads_test::HandOver(_world, *second);
    // The same steps as at the first bay, but the second wait is 15 s, because the super car has
    // to drive from the head of the queue into the bay before it is checked.
    Play(_world, *zone, 2.5f, run, [] {});
    second->OnDriverComeBack();
    Play(_world, *zone, 15.0f, run, [] {});
    ASSERT_TRUE(super);
    EXPECT_EQ(second->ActiveCar(), super.Get());
    EXPECT_FALSE(super->GetObject().GetComponent<ww::SphereCollider>()->Enabled());
    // The same run is carried through the whole test, so this covers the drift and the drive into
    // the bay as well as the first minute.
    EXPECT_EQ(run.overlaps, 0) << "first: " << run.firstOverlap;
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

}  // namespace
