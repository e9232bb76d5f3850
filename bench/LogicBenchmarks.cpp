// Headless figures of the game's logic: the cost of a frame at the busiest moment of a stage,
// drawing a fresh stage, and heap allocations per frame in steady play.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "app/Autoplay.h"
#include "app/Benchmarks.h"
#include "bench/AllocationCounter.h"
#include "bench/AllocationStacks.h"
#include "bench/BenchGame.h"
#include "engine/gui/GuiLayout.h"
#include "game/player/PlayerController.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kSeed = 7;

double SecondsSince(Clock::time_point started) {
    return std::chrono::duration<double>(Clock::now() - started).count();
}

// The timed frame of BM_BusiestCrossingFrame, kept out of line so that a profile can take its
// frames alone, without the set-up's: valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*'.
[[gnu::noinline]] void MeasuredFrame(engine::Engine& engine) {
    engine.RunFrame();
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
        MeasuredFrame(game->Engine());
        state.SetIterationTime(SecondsSince(started));
        ++frames;
    }
    state.counters["followers"] = static_cast<double>(crossing ? crossing->Followers() : 0);
    state.counters["budget_us"] = 10;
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

// What the character is doing at the start of a frame, for BM_SteadyPlayAllocations.
enum class PlayPhase { Hold, Launch, Walk, Ready, Other };
struct PhaseName {
    PlayPhase phase;
    const char* name;
    bool steady;  // one of the phases whose budget is 0
};
constexpr PhaseName kPhases[] = {{PlayPhase::Hold, "hold", true},
                                 {PlayPhase::Launch, "launch", true},
                                 {PlayPhase::Walk, "walk", true},
                                 {PlayPhase::Ready, "ready", false},
                                 {PlayPhase::Other, "other", false}};

// The phases whose allocations are watched (AllocationCounter.h): the three steady ones, or
// those that ROOFTOPS_BENCH_ALLOC_STACKS names when it is not "1" ("ready,other").
bool Watched(const PhaseName& phase) {
    static const std::string named = [] {
        const char* value = std::getenv("ROOFTOPS_BENCH_ALLOC_STACKS");
        return std::string(value != nullptr ? value : "");
    }();
    if (named.empty() || named == "1" || named == "0")
        return phase.steady;
    return named.find(phase.name) != std::string::npos;
}

PlayPhase PhaseOf(const rooftops::PlayerController& player) {
    if (!player.IsPlaying())
        return PlayPhase::Other;
    if (player.IsHolding())
        return PlayPhase::Hold;
    if (player.IsKicking())
        return PlayPhase::Launch;
    return player.IsWalking() ? PlayPhase::Walk : PlayPhase::Ready;
}

// Heap allocations per frame while the bot plays, by what the character is doing at the start
// of the frame: holding (the ladder grows), launching, walking, ready (waiting for the next
// press, the press included) and other (home screen, result screens, drawing a stage). Stages
// are played to their end. For the three phases whose budget is 0 the totals are printed
// too, so that none reads as a rounding of some small number. With
// ROOFTOPS_BENCH_ALLOC_STACKS=1 the call stacks of those phases' allocations are printed (see
// Watched for the others).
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
    rooftops::Autoplay bot(engine, options, discarded);
    engine.SetFrameStartHook([&bot](std::int64_t frame) { bot.OnFrameStart(frame); });

    struct Tally {
        std::uint64_t frames = 0;
        std::uint64_t allocations = 0;
    };
    std::array<Tally, std::size(kPhases)> tallies{};
    // The first stage warms every cache (text, pools); measure from the second on.
    while (bot.StagesEnded() < 1)
        engine.RunFrame();
    for (auto _ : state) {
        const auto index = static_cast<std::size_t>(PhaseOf(*player));
        const PhaseName& phase = kPhases[index];
        const std::uint64_t before = bench::AllocationCount();
        bench::WatchAllocations(Watched(phase) ? phase.name : nullptr);
        engine.RunFrame();
        bench::WatchAllocations(nullptr);
        const std::uint64_t made = bench::AllocationCount() - before;
        tallies[index].allocations += made;
        ++tallies[index].frames;
    }
    for (std::size_t i = 0; i < tallies.size(); ++i) {
        const Tally& tally = tallies[i];
        const std::string name = kPhases[i].name;
        if (kPhases[i].steady)
            state.counters[name + "_allocs"] = static_cast<double>(tally.allocations);
        state.counters[name + "_allocs_per_frame"] =
            tally.frames > 0
                ? static_cast<double>(tally.allocations) / static_cast<double>(tally.frames)
                : 0.0;
    }
    state.counters["stages"] = bot.StagesEnded() - 1;
    bench::PrintAllocationStacks(stderr);
}

}  // namespace

BENCHMARK(BM_BusiestCrossingFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);
BENCHMARK(BM_DrawStage)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_SteadyPlayAllocations)->Iterations(30000);
