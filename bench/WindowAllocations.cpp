// Allocations per drawn frame in the window, in steady play: the busiest crossing drawn frame
// by frame in a 540 x 960 window, after a warm-up that fills the text and pipeline caches.
// Counted by origin (AllocationCensus.h): `game_allocs_per_frame` is the game's own code, whose
// budget is 0; the libraries' (Mesa, X11, SDL) are printed by name and by whether they came
// under the draw or under the swap. Registered only with a display (scripts/bench/window.sh).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Benchmarks.h"
#include "bench/AllocationCensus.h"
#include "bench/BenchGame.h"

namespace {

// Drawn frames before counting: the first ones draw the labels' pictures and build pipelines.
constexpr int kWarmUpFrames = 60;

void BM_WindowDrawnFrameAllocations(benchmark::State& state) {
    std::string error;
    auto game = bench::BenchGame::Windowed(7, &error);
    if (!game) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    engine::Engine& engine = game->Engine();
    rooftops::BenchmarkBackend* window = game->Window();
    rooftops::BusiestCrossing crossing(engine);
    crossing.SetOnFinalHold([window] { window->SetDrawing(true); });
    if (!crossing.Reach()) {
        state.SkipWithError("the busiest crossing was not reached");
        return;
    }
    for (int i = 0; i < kWarmUpFrames && crossing.Lasts(); ++i)
        engine.RunFrame();
    std::int64_t frames = 0;
    bench::BeginAllocationCensus();
    for (auto _ : state) {
        if (!crossing.Lasts())
            break;
        engine.RunFrame();
        ++frames;
    }
    const std::vector<bench::CensusLine> lines = bench::EndAllocationCensus();
    const double perFrame = frames > 0 ? 1.0 / static_cast<double>(frames) : 0.0;
    double gameAllocs = 0.0;
    double draw = 0.0;
    double swap = 0.0;
    for (const bench::CensusLine& line : lines) {
        if (line.origin == "game") {
            gameAllocs += static_cast<double>(line.count);
        } else if (line.inSwap) {
            swap += static_cast<double>(line.count);
        } else {
            draw += static_cast<double>(line.count);
        }
        std::fprintf(stderr, "drawn-frame allocations: %-28s %-5s %8.2f per frame\n",
                     line.origin.c_str(), line.inSwap ? "swap" : "draw",
                     static_cast<double>(line.count) * perFrame);
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["game_allocs"] = gameAllocs;
    state.counters["game_allocs_per_frame"] = gameAllocs * perFrame;
    state.counters["library_draw_allocs_per_frame"] = draw * perFrame;
    state.counters["library_swap_allocs_per_frame"] = swap * perFrame;
    state.counters["counts_malloc"] = bench::CensusCountsMalloc() ? 1 : 0;
    state.counters["budget_game_allocs"] = 0;
}

const bool registered = [] {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return false;
    benchmark::RegisterBenchmark("BM_WindowDrawnFrameAllocations", BM_WindowDrawnFrameAllocations)
        ->Iterations(400);
    return true;
}();

}  // namespace
