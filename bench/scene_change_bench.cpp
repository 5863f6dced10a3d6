// Scene changes through the loading screen, timed from the change being asked
// for to the end of the target's first frame: the loading screen's frames, the
// background read, building the scene and starting it (navigation mesh
// included). Headless takes the load in step with its frames; the windowed cases
// draw every frame in a hidden window and poll the worker, as the game does.
// The windowed cases need a display (run under xvfb-run) and skip without one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "state/save_manager.h"
#include "world/loading_scene.h"

namespace {

struct Drawing {
    ww::render::Window window;
    ww::render::Renderer renderer;
};

// One frame of the game, drawn when there is a window.
void Frame(ww::World& world, Drawing* drawing) {
    world.RunFrame(1.0f / 60.0f);
    if (drawing) {
        drawing->renderer.Render(world);
        drawing->window.SwapBuffers();
    }
}

// Asks for the change and runs frames until the target has had its first frame;
// answers how many frames that took.
int ChangeTo(ww::World& world, const std::string& target, Drawing* drawing) {
    if (target == "Map") {
        LoadingScene::LoadMap();
    } else {
        LoadingScene::LoadBuilding(target.back() - '1');
    }
    int frames = 1;
    while (world.ActiveSceneName() != target) {
        Frame(world, drawing);
        ++frames;
    }
    Frame(world, drawing);
    return frames;
}

void SceneChange(benchmark::State& state, const std::string& from, const std::string& target, bool windowed) {
    ww::Log::SetQuiet(true);
    ww::Random::Seed(1);
    SaveManager::Data() = SaveData();
    LoadingScene::ResetForLaunch();
    ww::World world;
    std::unique_ptr<Drawing> drawing;
    if (windowed) {
        drawing = std::make_unique<Drawing>();
        if (!drawing->window.Open(1280, 720, "Scene change bench", false, true) ||
            !drawing->renderer.Init(drawing->window)) {
            state.SkipWithError("no display for a window (run under xvfb-run)");
            return;
        }
        ww::SceneLoader::SetBackgroundWait(world, ww::SceneLoader::BackgroundWait::polling);
    }
    std::vector<std::string> problems;
    if (!ww::SceneLoader::LoadScene(world, from, problems)) {
        state.SkipWithError(("cannot load " + from).c_str());
        return;
    }
    Frame(world, drawing.get());
    double frames = 0.0;
    for (auto _ : state) {
        frames += ChangeTo(world, target, drawing.get());
        state.PauseTiming();
        ChangeTo(world, from, drawing.get());
        state.ResumeTiming();
    }
    // Frames from the request to the target's first, that one included.
    state.counters["frames"] = frames / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    SaveManager::Data() = SaveData();
    LoadingScene::ResetForLaunch();
}

BENCHMARK_CAPTURE(SceneChange, Building1ToMapHeadless, "Building1", "Map", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SceneChange, MapToBuilding1Headless, "Map", "Building1", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SceneChange, MapToBuilding3Headless, "Map", "Building3", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SceneChange, Building1ToMapWindowed, "Building1", "Map", true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(SceneChange, MapToBuilding1Windowed, "Map", "Building1", true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
