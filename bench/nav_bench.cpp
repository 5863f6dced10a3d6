// Navigation costs on a garage-sized floor: 60 x 40 m with a dozen obstacles (bays,
// desks, tool racks) and 30 walkers going back and forth between far-apart points.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/nav/nav.h"

namespace {

using ww::Vec3;

// The floor's box is 0.1 thick and centred at y = -0.05, so its top lies at y = 0, the height the
// walkers are placed at. Callers run NavWorld::Build afterwards.
void BuildGarage(ww::World& world) {
    ww::Object* floor = world.CreateObject("Floor");
    floor->SetPosition(Vec3(0.0f, -0.05f, 0.0f));
    floor->AddComponent<ww::NavSurface>()->SetBox(Vec3(60.0f, 0.1f, 40.0f), Vec3(0.0f));
    // Two rows of six: bays along the back wall, desks and racks in front.
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 6; ++i) {
            ww::Object* box = world.CreateObject("Obstacle");
            // x runs from -25 to 25 in steps of 10. Boxes 2 high centred at y = 1 stand on the
            // floor. The rows fill z from 5 to 11 and from -8.75 to -7.25, leaving an aisle
            // between them.
            box->SetPosition(Vec3(-25.0f + 10.0f * static_cast<float>(i), 1.0f, row == 0 ? 8.0f : -8.0f));
            box->AddComponent<ww::NavObstacle>()->SetBox(
                row == 0 ? Vec3(3.0f, 2.0f, 6.0f) : Vec3(4.0f, 2.0f, 1.5f), Vec3(0.0f));
        }
    }
}

struct Walker {
    ww::NavAgent* agent;
    Vec3 a;
    Vec3 b;
    bool towardsB = true;
};

void NavUpdateWith30Walkers(benchmark::State& state) {
    ww::Log::SetQuiet(true);
    ww::World world;
    BuildGarage(world);
    std::vector<Walker> walkers;
    for (int i = 0; i < 30; ++i) {
        // Lanes run from -18 to 16.8 and are halved for z, with the far end mirrored: walker 0
        // goes between z = -9 and z = 9. The routes therefore cross, and alternate walkers start
        // at opposite ends, so they meet head-on.
        const float lane = -18.0f + 1.2f * static_cast<float>(i);
        const Vec3 a(-28.0f, 0.0f, lane * 0.5f);
        const Vec3 b(28.0f, 0.0f, -lane * 0.5f);
        ww::Object* o = world.CreateObject("Walker");
        o->SetPosition(i % 2 == 0 ? a : b);
        ww::NavAgent* agent = o->AddComponent<ww::NavAgent>();
        agent->SetSpeed(3.0f);
        agent->SetAvoidancePriority(10 + i * 3);
        walkers.push_back({agent, a, b, i % 2 == 0});
    }
    ww::NavWorld& nav = world.System<ww::NavWorld>();
    nav.Build();
    // Destinations wait until the mesh is built, so there is something to find paths on.
    for (Walker& w : walkers) {
        w.agent->SetDestination(w.towardsB ? w.b : w.a);
    }
    for (auto _ : state) {
        nav.FrameTick(1.0f / 60.0f);
        // The turn-round check stays outside the measured time; only the navigation tick counts.
        state.PauseTiming();
        for (Walker& w : walkers) {
            // Sending arrived walkers back keeps the load going however many iterations run. A
            // crossing of at least 56 m at 3 m/s takes about 1120 ticks.
            if (w.agent->RemainingDistance() < 0.1f) {
                w.towardsB = !w.towardsB;
                w.agent->SetDestination(w.towardsB ? w.b : w.a);
            }
        }
        state.ResumeTiming();
    }
}
BENCHMARK(NavUpdateWith30Walkers)->Unit(benchmark::kMicrosecond);

void NavMeshBuildOfAGarage(benchmark::State& state) {
    ww::Log::SetQuiet(true);
    ww::World world;
    BuildGarage(world);
    ww::NavWorld& nav = world.System<ww::NavWorld>();
    for (auto _ : state) {
        nav.Build();
        benchmark::DoNotOptimize(nav.IsBuilt());
    }
}
BENCHMARK(NavMeshBuildOfAGarage)->Unit(benchmark::kMillisecond);

// Switching one carving obstacle (a bay's car) rebuilds only the tiles under it.
void NavCarvingObstacleToggle(benchmark::State& state) {
    ww::Log::SetQuiet(true);
    ww::World world;
    BuildGarage(world);
    ww::Object* car = world.CreateObject("Car");
    car->SetPosition(Vec3(0.0f, 0.8f, 0.0f));
    ww::NavObstacle* obstacle = car->AddComponent<ww::NavObstacle>();
    obstacle->SetBox(Vec3(2.0f, 1.6f, 4.5f), Vec3(0.0f));
    ww::NavWorld& nav = world.System<ww::NavWorld>();
    nav.Build();
    bool on = true;
    for (auto _ : state) {
        // The car was enabled at the build, so the first pass removes it and the next puts it
        // back. The figure averages both directions, and the tick's zero time step leaves just the
        // change to process.
        on = !on;
        obstacle->SetEnabled(on);
        nav.FrameTick(0.0f);
    }
}
BENCHMARK(NavCarvingObstacleToggle)->Unit(benchmark::kMicrosecond);

}  // namespace
