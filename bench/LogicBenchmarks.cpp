// Headless figures of the game's logic: the cost of a frame at the busiest moment of a stage,
// drawing a fresh stage, and heap allocations per frame in steady play.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "app/Autoplay.h"
#include "app/Benchmarks.h"
#include "bench/AllocationCounter.h"
#include "bench/BenchGame.h"
#include "engine/gui/GuiLayout.h"
#include "game/player/PlayerController.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kSeed = 7;

double SecondsSince(Clock::time_point started) {
    return std::chrono::duration<double>(Clock::now() - started).count();
}

// One iteration is one frame of the crossing onto the finish building with eight followers
// and every fire burning; a fresh game is driven there whenever the crossing has ended.
void BM_BusiestCrossingFrame(benchmark::State& state) {
    std::unique_ptr<bench::BenchGame> game;
    std::unique_ptr<rooftops::BusiestCrossing> crossing;
    std::uint64_t seed = kSeed;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (!crossing || !crossing->Lasts()) {
            // One engine at a time: the old game goes before the next one is made.
            crossing.reset();
            game.reset();
            game = bench::BenchGame::Headless(seed++);
            if (game)
                crossing = std::make_unique<rooftops::BusiestCrossing>(game->Engine());
            if (!game || !crossing->Reach()) {
                state.SkipWithError("the busiest crossing was not reached");
                return;
            }
        }
        const auto started = Clock::now();
        game->Engine().RunFrame();
        state.SetIterationTime(SecondsSince(started));
        ++frames;
    }
    state.counters["followers"] = static_cast<double>(crossing ? crossing->Followers() : 0);
    state.counters["budget_us"] = 20;
}

// One iteration draws a fresh stage (the previous one thrown away): buildings, their people
// and the character. A frame runs between draws, untimed.
void BM_DrawStage(benchmark::State& state) {
    auto game = bench::BenchGame::Headless(kSeed);
    if (!game) {
        state.SkipWithError("the game scene does not load");
        return;
    }
    for (auto _ : state) {
        const double us = rooftops::MeasureDrawStage(game->Engine(), 1);
        state.SetIterationTime(us / 1e6);
    }
    state.counters["budget_us"] = 500;
}

// Heap allocations per frame while the bot plays, by what the character is doing. Stages are
// played to their end, so the home screen, the result screens and the drawing of a stage are
// counted too, apart.
void BM_SteadyPlayAllocations(benchmark::State& state) {
    auto game = bench::BenchGame::Headless(kSeed);
    if (!game) {
        state.SkipWithError("the game scene does not load");
        return;
    }
    engine::Engine& engine = game->Engine();
    auto* player = engine.scene().FindComponent<rooftops::PlayerController>();
    std::ostream discarded(nullptr);
    rooftops::AutoplayOptions options;
    options.guiLocator = [](const engine::GameObject& object) {
        return engine::gui::ScreenCenterOf(object);
    };
    rooftops::Autoplay bot(engine, options, discarded);
    engine.SetFrameStartHook([&bot](std::int64_t frame) { bot.OnFrameStart(frame); });

    struct Tally {
        std::uint64_t frames = 0;
        std::uint64_t allocations = 0;
    };
    std::map<std::string, Tally> phases;
    // The first stage warms every cache (text, pools); measure from the second on.
    while (bot.StagesEnded() < 1)
        engine.RunFrame();
    for (auto _ : state) {
        const char* phase = !player->IsPlaying()  ? "other"
                            : player->IsHolding() ? "hold"
                            : player->IsKicking() ? "launch"
                            : player->IsWalking() ? "walk"
                                                  : "ready";
        const std::uint64_t before = bench::AllocationCount();
        bench::allocationWatch = phase[0] == 'h' || phase[0] == 'l' || phase[0] == 'w';
        engine.RunFrame();
        bench::allocationWatch = false;
        Tally& tally = phases[phase];
        tally.allocations += bench::AllocationCount() - before;
        ++tally.frames;
    }
    for (const auto& [phase, tally] : phases) {
        state.counters[phase + "_allocs_per_frame"] =
            tally.frames > 0
                ? static_cast<double>(tally.allocations) / static_cast<double>(tally.frames)
                : 0.0;
    }
    state.counters["stages"] = bot.StagesEnded() - 1;
}

}  // namespace

BENCHMARK(BM_BusiestCrossingFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);
BENCHMARK(BM_DrawStage)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_SteadyPlayAllocations)->Iterations(30000);
