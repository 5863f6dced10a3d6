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
#include "roads/car.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "state/save_manager.h"

namespace {

using ww::Vec3;

// A car's footprint seen from above, from its body collider.
struct Footprint {
    std::array<ww::Vec2, 4> corners;
};

Footprint FootprintOf(const Car& car) {
    const ww::Object& body = car.GetObject();
    const auto* box = body.GetComponent<ww::BoxCollider>();
    const Vec3 half = (box ? box->Size() : Vec3(2.0f, 1.4f, 4.2f)) * 0.5f;
    const Vec3 centre = body.TransformPoint(box ? box->Center() : Vec3(0.0f));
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
    for (const Footprint* shape : {&a, &b}) {
        for (std::size_t i = 0; i < 4; ++i) {
            const ww::Vec2 edge = shape->corners[(i + 1) % 4] - shape->corners[i];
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
        ww::Random::Seed(20261222);
        SaveManager::Data() = SaveData();
        SaveManager::Data().CompleteTutorial = true;
        SaveManager::Data().TutorialStage = 1000000;
    }
    ~Building1() override { SaveManager::Data() = SaveData(); }

    ww::LogCapture _log;
    ww::World _world;
};

TEST_F(Building1, ZoneOneFillsItsBaysWithoutCarsOverlapping) {
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems))
        << ::testing::PrintToString(problems);
    ZonePath1* zone = _world.FindFirst<ZonePath1>();
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(zone->CarBoxings().size(), 5u);
    for (const auto& bay : zone->CarBoxings()) {
        bay->SetUnlock(true, true);
    }

    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kFrames = 120 * 60;
    std::vector<ww::Ref<Car>> seen;
    std::vector<double> spawnTimes;
    std::size_t mostQueued = 0;
    int overlaps = 0;
    std::string firstOverlap;
    const auto wallStart = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        _world.RunFrame(kFrame);
        const std::vector<Car*> cars = _world.FindAll<Car>();
        for (Car* car : cars) {
            const bool known =
                std::any_of(seen.begin(), seen.end(), [car](const ww::Ref<Car>& r) { return r == car; });
            if (!known) {
                seen.emplace_back(car);
                spawnTimes.push_back(ww::Time::TimeSinceStart());
            }
        }
        mostQueued = std::max(mostQueued, zone->WaitingCars().size());
        for (std::size_t i = 0; i < cars.size(); ++i) {
            for (std::size_t j = i + 1; j < cars.size(); ++j) {
                if (Overlap(FootprintOf(*cars[i]), FootprintOf(*cars[j]))) {
                    if (overlaps++ == 0) {
                        firstOverlap = cars[i]->GetObject().Name() + " and " + cars[j]->GetObject().Name() +
                                       " at " + std::to_string(ww::Time::TimeSinceStart()) + " s";
                    }
                }
            }
        }
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("[ cost     ] 120 s of zone 1 in %.3f s wall clock: %.0f simulated s per wall-clock s\n",
                wallSeconds, 120.0 / wallSeconds);

    EXPECT_EQ(overlaps, 0) << "first: " << firstOverlap;
    EXPECT_LE(mostQueued, 4u);
    EXPECT_EQ(zone->WaitingCars().size(), 4u) << "with every bay taken the queue fills up";
    for (const auto& bay : zone->CarBoxings()) {
        EXPECT_FALSE(bay->IsEmpty()) << bay->GetObject().Name();
        const Car* car = bay->ActiveCar();
        ASSERT_NE(car, nullptr) << bay->GetObject().Name() << " never got its car";
        EXPECT_LT(ww::math::Distance(car->GetObject().Position(), bay->GetObject().Position()), 0.1f);
        EXPECT_TRUE(bay->NeedTool()) << bay->GetObject().Name() << ": set up and waiting for the item";
        EXPECT_EQ(bay->NeedObjectType(), car->Diagnosis());
    }
    // Nine cars: five in the bays and four queued; none was sent away.
    EXPECT_EQ(seen.size(), 9u);
    for (const auto& car : seen) {
        EXPECT_TRUE(car) << "a car was destroyed";
    }
    ASSERT_GE(spawnTimes.size(), 2u);
    EXPECT_NEAR(spawnTimes[0], 1.0, 0.05) << "the first countdown is 1 s";
    for (std::size_t i = 1; i < spawnTimes.size(); ++i) {
        const double gap = spawnTimes[i] - spawnTimes[i - 1];
        EXPECT_NEAR(gap, 3.0, 0.05) << "car " << i << ": a car every 3 s while there is room";
    }
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

}  // namespace
