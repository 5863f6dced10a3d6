// Physics with the load of a garage: walls and props, trigger volumes (purchase
// spots, bays, desks), cars driven by code with their sensing volumes, a player
// walking through it all and money bundles lying at rest.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace ww;

// The bundles carry this layer and the magnet query masks by it, so the two must stay the same.
constexpr int kMoneyLayer = 7;

// Each benchmark builds its own Garage, so one case's movements don't carry over into another. The
// car and player pointers refer to objects made in world and are valid only as long as it is.
struct Garage {
    World world;
    std::vector<Object*> cars;
    CharacterMover* player = nullptr;
    int step = 0;

    Garage() {
        Log::SetQuiet(true);
        Box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(80.0f, 1.0f, 80.0f), false);
        // 100 walls, pillars and props around the hall.
        for (int i = 0; i < 100; ++i) {
            // The remainder gives the column and the quotient the row: prop 37 is in column 7, row
            // 3, at x = 14.4, z = -14.4.
            const float x = -36.0f + 7.2f * static_cast<float>(i % 10);
            const float z = -36.0f + 7.2f * static_cast<float>(i / 10);
            Box("Prop" + std::to_string(i), Vec3(x, 1.0f, z), Vec3(1.0f, 2.0f, 0.5f), false);
        }
        // 60 trigger volumes: purchase spots, bays and desks.
        for (int i = 0; i < 60; ++i) {
            const float x = -30.0f + 6.0f * static_cast<float>(i % 10);
            const float z = -30.0f + 10.0f * static_cast<float>(i / 10);
            Box("Spot" + std::to_string(i), Vec3(x, 0.5f, z + 3.0f), Vec3(2.0f, 1.0f, 2.0f), true);
        }
        // 20 cars on two roads past the hall, each a kinematic body with a solid box
        // and a sensing volume ahead.
        for (int i = 0; i < 20; ++i) {
            // The second road, at z = -46, lies past the floor's edge at z = -40. Its cars stay up
            // because kinematic bodies don't fall.
            const float road = i < 10 ? -40.0f : -46.0f;
            Object* car = Box("Car" + std::to_string(i), Vec3(-30.0f + 6.0f * (i % 10), 0.0f, road),
                              Vec3(4.2f, 1.5f, 2.0f), false);
            // The car's origin is at ground level, so its 1.5 high box is raised by half that
            // height.
            car->GetComponent<BoxCollider>()->SetCenter(Vec3(0.0f, 0.75f, 0.0f));
            car->SetTag("Car");
            auto* sensor = car->AddComponent<CapsuleCollider>();
            sensor->SetTrigger(true);
            // Drive moves cars towards +x, so the sensor is centred beyond the box's front face at
            // x = 2.1.
            sensor->SetCenter(Vec3(3.0f, 0.75f, 0.0f));
            sensor->SetRadius(0.8f);
            auto* body = car->AddComponent<Rigidbody>();
            body->SetKinematic(true);
            cars.push_back(car);
        }
        // 50 money bundles, dropped to rest on the floor.
        for (int i = 0; i < 50; ++i) {
            // Ten by five bundles, 0.6 apart. Each starts with its underside at y = 0.25 and has a
            // short fall to the floor.
            const float x = 2.0f + 0.6f * static_cast<float>(i % 10);
            const float z = 2.0f + 0.6f * static_cast<float>(i / 10);
            Object* bundle =
                Box("Money" + std::to_string(i), Vec3(x, 0.3f, z), Vec3(0.3f, 0.1f, 0.15f), false);
            bundle->SetLayer(kMoneyLayer);
            bundle->AddComponent<Rigidbody>()->SetMass(0.1f);
        }
        Object* hero = world.CreateObject("Player");
        hero->SetTag("Character");
        hero->SetPosition(Vec3(-20.0f, 0.0f, -10.0f));
        player = hero->AddComponent<CharacterMover>();
        auto* reach = hero->AddComponent<CapsuleCollider>();
        reach->SetTrigger(true);
        reach->SetCenter(Vec3(0.0f, 1.0f, 0.0f));
        // Lets the bundles land and settle before timing starts, so the benchmarks don't measure
        // the drop. The cars and player stand still meanwhile, as Drive isn't called.
        for (int i = 0; i < 300; ++i) {
            world.RunFrame(Time::kFixedStep);
        }
    }

    // The position is the box's centre unless the caller moves the collider, as the cars do. The
    // object is returned so that a body, tag or layer can be added; without a body it is fixed
    // scenery or a fixed trigger.
    Object* Box(const std::string& name, const Vec3& at, const Vec3& size, bool trigger) {
        Object* object = world.CreateObject(name);
        object->SetPosition(at);
        auto* box = object->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return object;
    }

    // Cars creep along their roads and the player walks a wide circle through the
    // spots and props of the hall's far corner.
    void Drive() {
        ++step;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            // Positions come from the step count, not from the last position, so no error builds
            // up. Ten cars 6 m apart fill the 60 m loop exactly, so wrapping keeps the gaps: car 9
            // starts at x = 24 and returns to -30 around step 75.
            const float x =
                -30.0f +
                std::fmod(6.0f * static_cast<float>(i % 10) + 0.08f * static_cast<float>(step), 60.0f);
            const Vec3 p = cars[i]->Position();
            cars[i]->SetPosition(Vec3(x, p.y, p.z));
        }
        // Turning 0.01 rad while moving 0.12 m per step gives a circle of 12 m radius where
        // nothing blocks the way, closed in about 628 steps.
        const float angle = 0.01f * static_cast<float>(step);
        player->Move(Vec3(std::cos(angle), 0.0f, std::sin(angle)) * 0.12f);
    }
};

void BM_PhysicsStepGarage(benchmark::State& state) {
    Garage garage;
    PhysicsWorld& physics = garage.world.System<PhysicsWorld>();
    for (auto _ : state) {
        // Moving comes before the step so that the step works on the new poses. Drive is timed
        // along with it, while calling the physics system directly leaves out the rest of the
        // frame.
        garage.Drive();
        physics.PhysicsStep(Time::kFixedStep);
        physics.AfterPhysicsStep();
    }
    state.counters["colliders"] = physics.ColliderCount();
    state.counters["bodies"] = physics.BodyCount();
    state.counters["touching"] = physics.TouchingPairCount();
    int sleeping = 0;
    // Sleeping bodies cost the step little, so this count helps to explain a change in the timing.
    // It is taken once, after the last iteration.
    for (Rigidbody* body : garage.world.FindAll<Rigidbody>()) {
        sleeping += body->IsSleeping() ? 1 : 0;
    }
    state.counters["sleeping"] = sleeping;
}
BENCHMARK(BM_PhysicsStepGarage);

void BM_MoneyMagnetQuery(benchmark::State& state) {
    Garage garage;
    PhysicsWorld& physics = garage.world.System<PhysicsWorld>();
    Collider* found[3];
    const Vec3 center(4.0f, 0.0f, 4.0f);
    for (auto _ : state) {
        // A yes-or-no check comes first and the bundles are gathered only if it succeeds. The
        // settled bundles lie around the centre, so both queries are timed; far more than three
        // are in reach, but the array has room for three.
        if (physics.CheckSphere(center, 3.5f, LayerBit(kMoneyLayer))) {
            benchmark::DoNotOptimize(physics.OverlapSphere(center, 3.5f, LayerBit(kMoneyLayer), found, 3));
        }
    }
}
BENCHMARK(BM_MoneyMagnetQuery);

void BM_SpawnPointRay(benchmark::State& state) {
    Garage garage;
    PhysicsWorld& physics = garage.world.System<PhysicsWorld>();
    RaycastHit hit;
    for (auto _ : state) {
        // Cast down from y = 5 for 4 m, the ray ends at y = 1: it can't reach the floor but would
        // hit a 1.5 m high car. Nothing that tall stands at this spot, so the time is that of a
        // miss.
        benchmark::DoNotOptimize(
            physics.Raycast(Vec3(-20.0f, 5.0f, -34.0f), Vec3(0.0f, -1.0f, 0.0f), 4.0f, kAllLayers, &hit));
    }
}
BENCHMARK(BM_SpawnPointRay);

}  // namespace
