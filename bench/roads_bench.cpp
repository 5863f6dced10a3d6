// The first garage's zone 1 with its five bays open: cars spawning, queueing,
// giving way and driving into the bays. One iteration plays 10 s of game time at
// 60 frames a second; "game_s_per_s" is how much game time a wall-clock second buys.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "state/save_manager.h"

namespace {

void Building1ZoneOneTraffic(benchmark::State& state) {
    ww::Log::SetQuiet(true);
    ww::Random::Seed(1);
    SaveManager::Data() = SaveData();
    SaveManager::Data().CompleteTutorial = true;
    SaveManager::Data().TutorialStage = 1000000;
    ww::World world;
    std::vector<std::string> problems;
    if (!ww::SceneLoader::LoadScene(world, "Building1", problems)) {
        state.SkipWithError("Building1 does not load");
        return;
    }
    ZonePath1* zone = world.FindFirst<ZonePath1>();
    for (CarBoxing* bay : CarBoxing::OfZone(*zone)) {
        bay->SetUnlock(true, true);
    }
    constexpr int kFramesPerIteration = 600;
    for (auto _ : state) {
        for (int frame = 0; frame < kFramesPerIteration; ++frame) {
            world.RunFrame(1.0f / 60.0f);
        }
    }
    state.counters["game_s_per_s"] =
        benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    SaveManager::Data() = SaveData();
}
BENCHMARK(Building1ZoneOneTraffic)->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace
