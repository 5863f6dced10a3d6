// The drawn frame at full load: "Building1" from the full-load record after two
// game minutes (cars in every bay, workers busy, the player on the round), drawn
// in a 1280x720 window at each graphics level and, in the same run, the
// reference frames: the same instances with a trivial shader, bare, with 4x
// multisampling, and with multisampling and the 2048² shadow pass. The modes
// take turns, a few frames each per round, so that a change in the machine's
// load falls on all of them alike; each figure is the median frame.
//
// Printed: each mode's frame in milliseconds (high_ms, medium_ms, low_ms,
// ref_bare_ms, ref_msaa_ms, ref_msaa_shadow_ms) and the ratios high_x and
// medium_x (against multisampling with the shadow pass) and low_x (against bare).
//
// It needs a display and a fixed number of renderer threads on pinned cores:
//   bench/frame_bench.sh            (Xvfb, Mesa's llvmpipe, one thread on core 3)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "full_load_run.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace {

using benchsupport::FullLoadRun;
using ww::render::Quality;
using ww::render::ReferenceFrame;

constexpr int kFramesPerTurn = 3;

struct Mode {
    const char* name;
    Quality quality;
    ReferenceFrame reference;
};

constexpr Mode kModes[] = {
    {"high_ms", Quality::high, ReferenceFrame::off},
    {"medium_ms", Quality::medium, ReferenceFrame::off},
    {"low_ms", Quality::low, ReferenceFrame::off},
    {"ref_bare_ms", Quality::high, ReferenceFrame::bare},
    {"ref_msaa_ms", Quality::high, ReferenceFrame::multisampled},
    {"ref_msaa_shadow_ms", Quality::high, ReferenceFrame::multisampledShadowed},
};

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One frame drawn and waited for, in milliseconds.
double TimedFrame(ww::render::Renderer& renderer, ww::World& world) {
    const auto start = std::chrono::steady_clock::now();
    renderer.Render(world);
    renderer.Finish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Frame(benchmark::State& state) {
    ww::render::Window window;
    if (!window.Open(1280, 720, "Frame benchmark", false, true)) {
        state.SkipWithError(("no window: " + window.Error() + " (run bench/frame_bench.sh)").c_str());
        return;
    }
    ww::render::Renderer renderer;
    if (!renderer.Init(window)) {
        state.SkipWithError(renderer.Error().c_str());
        return;
    }
    FullLoadRun run(20261223);
    if (!run.Load("Building1", false)) {
        state.SkipWithError("cannot load Building1");
        return;
    }
    run.PlaySeconds(120.0);
    std::vector<std::vector<double>> times(std::size(kModes));
    for (const Mode& mode : kModes) {  // targets made and programs used once before timing
        renderer.SetQuality(mode.quality);
        renderer.SetReference(mode.reference);
        TimedFrame(renderer, run.World());
    }
    for (auto _ : state) {
        for (std::size_t m = 0; m < std::size(kModes); ++m) {
            renderer.SetQuality(kModes[m].quality);
            renderer.SetReference(kModes[m].reference);
            for (int i = 0; i < kFramesPerTurn; ++i) {
                times[m].push_back(TimedFrame(renderer, run.World()));
            }
        }
    }
    std::vector<double> medians;
    for (std::size_t m = 0; m < std::size(kModes); ++m) {
        medians.push_back(Median(times[m]));
        state.counters[kModes[m].name] = medians.back();
    }
    state.counters["high_x"] = medians[0] / medians[5];
    state.counters["medium_x"] = medians[1] / medians[5];
    state.counters["low_x"] = medians[2] / medians[3];
    renderer.SetQuality(Quality::high);
    renderer.SetReference(ReferenceFrame::off);
    renderer.Render(run.World());
    state.counters["instances"] = static_cast<double>(renderer.LastFrame().instances);
    state.counters["draw_calls"] = static_cast<double>(renderer.LastFrame().drawCalls);
}

BENCHMARK(Frame)->Name("Frame/Building1")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
