// Loading and tearing down scenes of many models: the time of each must grow in
// proportion to the number of objects. Each case builds a scene of N models
// (an object with a MeshRenderer), as N roots, as N children of one parent, or
// as N crate models of three parts each, loads it with the game's loader, then replaces it with an empty
// scene, which frees every model (each renderer leaves the drawing register as
// it goes). "load_us_per_object" and "teardown_us_per_object" stay about the
// same from 1,000 to 100,000 objects when both are linear.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

using Clock = std::chrono::steady_clock;

// A box, or a crate model (its box and two slats: three renderers on parts of its own).
nlohmann::json Model(int i, bool crate) {
    const nlohmann::json component = crate ? nlohmann::json{{"type", "Model"}, {"_model", "crate"}}
                                           : nlohmann::json{{"type", "MeshRenderer"}, {"_mesh", "box"}};
    return {{"name", "Model" + std::to_string(i)},
            {"position", {static_cast<float>(i % 300), 0.0f, static_cast<float>(i / 300)}},
            {"components", {component}}};
}

// N models as roots, or as the children of one "Yard" (then N - 1 of them, so
// that the file stays within the loader's 100,000 objects).
enum class Shape { roots, children, crates };

nlohmann::json ManyModels(int count, Shape shape) {
    const bool children = shape == Shape::children;
    nlohmann::json models = nlohmann::json::array();
    for (int i = 0; i < (children ? count - 1 : count); ++i) {
        models.push_back(Model(i, shape == Shape::crates));
    }
    if (!children) {
        return {{"objects", models}};
    }
    return {{"objects", {{{"name", "Yard"}, {"children", models}}}}};
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void SceneSize(benchmark::State& state, Shape shape) {
    ww::Log::SetQuiet(true);
    const int count = static_cast<int>(state.range(0));
    const nlohmann::json scene = ManyModels(count, shape);
    const nlohmann::json empty = {{"objects", nlohmann::json::array()}};
    ww::World world;
    double load = 0.0;
    double teardown = 0.0;
    for (auto _ : state) {
        std::vector<std::string> problems;
        auto start = Clock::now();
        if (!ww::SceneLoader::LoadSceneJson(world, scene, "Models", "models.json", problems)) {
            state.SkipWithError(problems.empty() ? "cannot load" : problems.front().c_str());
            return;
        }
        load += SecondsSince(start);
        start = Clock::now();
        ww::SceneLoader::LoadSceneJson(world, empty, "Empty", "empty.json", problems);
        teardown += SecondsSince(start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["load_ms"] = 1e3 * load / runs;
    state.counters["teardown_ms"] = 1e3 * teardown / runs;
    state.counters["load_us_per_object"] = 1e6 * load / runs / count;
    state.counters["teardown_us_per_object"] = 1e6 * teardown / runs / count;
}

BENCHMARK_CAPTURE(SceneSize, Roots, Shape::roots)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(SceneSize, Children, Shape::children)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(SceneSize, Crates, Shape::crates)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
