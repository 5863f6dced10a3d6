// A garage at full load, at the game's own 1/60 s frame and 0.02 s physics step:
// "Building1" with everything bought (every bay of its three zones, both
// cashiers, six workers, the passive boxes), cars queueing and being repaired,
// drivers paying at the desks, workers carrying items, notes flying onto the
// stacks and a player walking from desk to box collecting them through the
// joystick. Smaller ones for "Building2" and the town map.
//
// Each iteration is one game second (60 frames). Printed per case:
//   sim_x        simulated seconds per wall-clock second (timed without the profile)
//   frame_us     wall-clock microseconds per frame, and its split by system, taken
//                over a further profiled stretch: physics_us (the physics world:
//                pose sync, Bullet's step, the reports), nav_us, anim_us,
//                ticks_us (components' ticks, physics ticks and routines: the
//                game's own code), rest_us (input, HUD layout, starts, destruction)
//   rss_MB       resident memory at the end; peak_rss_MB the process's peak.
// The soak cases play a garage for eight game hours (or half an hour) and print the resident
// memory and the commonest objects after each stretch.
//
// Run one at a time on a quiet core for figures worth quoting:
//   taskset -c 3 build/wrench_bench --benchmark_filter=FullLoad/Building1 --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/full_load.h"
#include "full_load_run.h"
#include "payments/money.h"
#include "payments/passive_income.h"
#include "platform/anim/animator.h"
#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics_world.h"
#include "roads/car_customizer.h"
#include "state/save_manager.h"
#include "world/loading_scene.h"

namespace {

using benchsupport::FullLoadRun;
using benchsupport::kFrame;
using benchsupport::kFramesPerSecond;
constexpr double kWarmUpSeconds = 120.0;  // cars in every bay, workers busy, stacks growing
constexpr double kProfileSeconds = 60.0;

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The three names most objects in the scene carry, with their counts: what grows
// when the object count does.
std::string MostCommonNames(const ww::World& world) {
    std::map<std::string, int> counts;
    std::vector<const ww::Object*> stack;
    for (const ww::Object* root : world.Roots()) {
        stack.push_back(root);
    }
    while (!stack.empty()) {
        const ww::Object* o = stack.back();
        stack.pop_back();
        if (o->ActiveInHierarchy()) {
            ++counts[o->Name()];
        }
        for (const ww::Object* child : o->Children()) {
            stack.push_back(child);
        }
    }
    std::vector<std::pair<int, std::string>> sorted;
    for (const auto& [name, count] : counts) {
        sorted.emplace_back(-count, name);
    }
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (std::size_t i = 0; i < sorted.size() && i < 3; ++i) {
        text += (i ? ", " : "") + sorted[i].second + " " + std::to_string(-sorted[i].first);
    }
    return text;
}

// The profiled stretch's costs per frame, in microseconds, by system.
void ReportSplit(benchmark::State& state, ww::World& world, const ww::FrameProfile& profile) {
    const double frames = static_cast<double>(profile.frames > 0 ? profile.frames : 1);
    const auto perFrame = [frames](double seconds) { return seconds * 1e6 / frames; };
    const double physics = profile.SystemSeconds(world.FindSystem<ww::PhysicsWorld>());
    const double nav = profile.SystemSeconds(world.FindSystem<ww::NavWorld>());
    const double anim = profile.SystemSeconds(world.FindSystem<ww::AnimationSystem>());
    const double ticks = profile.ticks + profile.physicsTicks + profile.routines;
    const double total = profile.TotalSeconds();
    state.counters["frame_us"] = perFrame(total);
    state.counters["physics_us"] = perFrame(physics);
    state.counters["nav_us"] = perFrame(nav);
    state.counters["anim_us"] = perFrame(anim);
    state.counters["ticks_us"] = perFrame(ticks);
    state.counters["rest_us"] = perFrame(total - physics - nav - anim - ticks);
}

void FullLoad(benchmark::State& state, const std::string& scene, bool collect) {
    FullLoadRun run(20261223);
    if (!run.Load(scene, collect)) {
        state.SkipWithError(("cannot load " + scene + " (not in this build's content?)").c_str());
        return;
    }
    run.PlaySeconds(kWarmUpSeconds);
    for (auto _ : state) {
        run.PlaySeconds(1.0);
    }
    state.counters["sim_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);

    ww::FrameProfile profile;
    run.World().SetProfile(&profile);
    run.PlaySeconds(kProfileSeconds);
    run.World().SetProfile(nullptr);
    ReportSplit(state, run.World(), profile);
    state.counters["objects"] = static_cast<double>(run.World().ObjectCount());
    const auto& nav = run.World().System<ww::NavWorld>();
    state.counters["nav_tiles"] = nav.TileRebuildCount();
    state.counters["nav_tiles_kept"] = nav.TileReuseCount();
    state.counters["rss_MB"] = ResidentMegabytes();
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// Building1's player walks the round straight, as the figures before and after the
// speed work were taken; the tuning shop's follows the floor and collects.
BENCHMARK_CAPTURE(FullLoad, Building1, std::string("Building1"), false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK_CAPTURE(FullLoad, Building2, std::string("Building2"), true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK_CAPTURE(FullLoad, Map, std::string("Map"), false)->Unit(benchmark::kMillisecond)->Iterations(300);

// What lies about in a scene: the money objects out of their pools.
struct MoneyAbout {
    int suitcases = 0;  // on the floor
    int bundles = 0;    // out of the pool: lying, flying or thrown at a spot
    int notes = 0;      // on the desks' stacks or flying
};

MoneyAbout CountMoneyAbout(const ww::World& world) {
    MoneyAbout about;
    about.suitcases = static_cast<int>(world.FindAll<Suitcase>().size());
    about.bundles = static_cast<int>(world.FindAll<Money>().size());
    about.notes = static_cast<int>(world.FindAll<MoneyCash>().size());
    return about;
}

// Eight game hours of "Building1" (or "Building2") at full load, each iteration one
// hour (or half an hour in five-minute stretches, for a quick look), the player
// collecting on the way. The resident memory, the objects and the money lying about after each
// stretch are printed; the first, last and largest are counters.
void FullLoadSoak(benchmark::State& state, const std::string& scene) {
    FullLoadRun run(20261224);
    if (!run.Load(scene, true)) {
        state.SkipWithError(("cannot load " + scene).c_str());
        return;
    }
    const auto stretch = static_cast<double>(state.range(0));
    const auto& walker = run.World().System<app::RoundWalker>();
    std::vector<double> resident;
    std::vector<std::size_t> objects;
    for (auto _ : state) {
        run.PlaySeconds(stretch);
        resident.push_back(ResidentMegabytes());
        objects.push_back(run.World().ObjectCount());
        const MoneyAbout about = CountMoneyAbout(run.World());
        std::printf(
            "  after %3.0f game minutes: resident %.1f MB (peak %.1f), %zu objects; on the floor %d "
            "suitcases, "
            "%d bundles, %d notes; %d suitcases taken, %d rounds (active the most: %s)\n",
            stretch * static_cast<double>(resident.size()) / 60.0, resident.back(), PeakResidentMegabytes(),
            objects.back(), about.suitcases, about.bundles, about.notes, walker.SuitcasesTaken(),
            walker.RoundsWalked(), MostCommonNames(run.World()).c_str());
        std::fflush(stdout);
    }
    state.counters["sim_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * stretch, benchmark::Counter::kIsRate);
    if (!resident.empty()) {
        state.counters["rss_first_MB"] = resident.front();
        state.counters["rss_last_MB"] = resident.back();
        state.counters["rss_max_MB"] = *std::max_element(resident.begin(), resident.end());
        state.counters["objects_first"] = static_cast<double>(objects.front());
        state.counters["objects_last"] = static_cast<double>(objects.back());
    }
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
    state.counters["suitcases_taken"] = walker.SuitcasesTaken();
}
BENCHMARK_CAPTURE(FullLoadSoak, Building1, std::string("Building1"))
    ->Name("FullLoadSoak/Building1_8h")
    ->Arg(3600)
    ->Unit(benchmark::kSecond)
    ->Iterations(8);
BENCHMARK_CAPTURE(FullLoadSoak, Building1, std::string("Building1"))
    ->Name("FullLoadSoak/Building1_30min")
    ->Arg(300)
    ->Unit(benchmark::kSecond)
    ->Iterations(6);
BENCHMARK_CAPTURE(FullLoadSoak, Building2, std::string("Building2"))
    ->Name("FullLoadSoak/Building2_8h")
    ->Arg(3600)
    ->Unit(benchmark::kSecond)
    ->Iterations(8);

}  // namespace
