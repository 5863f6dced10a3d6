// The benchmark program's entry point; each bench/*.cpp registers its own cases.
#include <benchmark/benchmark.h>

#include "app/start_up.h"

int main(int argc, char** argv) {
    app::StartUpGame();  // the game's start-up, before any scene
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
