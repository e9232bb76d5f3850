/*
 * Carries out three named measurements on an engine that is already built and sums each up in one
 * line of figures. The backend has to be wrapped by BackendForBenchmark under the same name before
 * RunBenchmark is called, because the runs find their timing wrapper again by a dynamic_cast on
 * the engine's backend. The start-up run follows the boot scene until the game scene replaces it,
 * while the other two load the game scene themselves and let it settle first. Spans within the
 * process are read from a steady clock; start-up uses the wall clock, since its starting point
 * lies outside this code.
 */
#include "app/Benchmarks.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "engine/Engine.h"
#include "engine/backend/sdl/AppClock.h"
#include "engine/gui/GuiLayout.h"
#include "engine/platform/Log.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerController.h"
#include "game/stage/StageController.h"

namespace rooftops {

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock cannot be set back, so a change of the system time during a run never gives a
// negative or inflated span.
double MicrosecondsSince(Clock::time_point started) {
    return std::chrono::duration<double, std::micro>(Clock::now() - started).count();
}

// Frames a just-loaded game scene needs before its home screen takes a tap.
constexpr int kSettleFrames = 30;
// Fresh stages drawn at most while looking for one with eight people (about one in 48 has).
constexpr int kMaxStageDraws = 2000;

// Switches on every fire (and its smoke) of the stage's buildings.
void LightEveryFire(const StageController& stage) {
    for (const BuildModel& model : stage.buildModels) {
        // A model whose object is gone is passed over, and so is a building with no "BuildFire"
        // below it. The lookup is by name, so renaming that object in the scene would leave the
        // fires off without any message.
        engine::GameObject* building = model.buildObject.Get();
        if (building == nullptr)
            continue;
        if (engine::GameObject* fire = building->FindInSubtree("BuildFire"))
            fire->SetActive(true);
    }
}

// " peak_rss_mb=..." for the figures' line; nothing in a browser, which keeps no such count for
// the page (the page measures its heap itself).
std::string PeakResidentFigure() {
#if defined(__EMSCRIPTEN__)
    return {};
#else
    rusage usage{};
    // Linux gives ru_maxrss in kilobytes, so 51200 prints as 50.0. A failed call prints 0.0 and
    // does not stop the benchmark.
    const double kilobytes =
        getrusage(RUSAGE_SELF, &usage) == 0 ? static_cast<double>(usage.ru_maxrss) : 0.0;
    return fmt::format(" peak_rss_mb={:.1f}", kilobytes / 1024.0);
#endif
}

// Nanoseconds on the wall clock (CLOCK_REALTIME), the clock a launcher can read too.
std::int64_t WallNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// When this process was started, on the wall clock. A launcher that measures start-up passes
// the moment it called exec in ROOFTOPS_EXEC_NS; otherwise the kernel's record of the start
// (to a clock tick) is used, read against the boot-time clock.
std::int64_t ProcessStartNanoseconds(bool* precise) {
    *precise = false;
    // An empty variable counts as unset and gives no warning. Text with anything after the digits,
    // or a value of zero or less, is warned about and then falls through to the kernel's record.
    if (const char* given = std::getenv("ROOFTOPS_EXEC_NS"); given && *given) {
        char* end = nullptr;
        const long long value = std::strtoll(given, &end, 10);
        if (end != nullptr && *end == '\0' && value > 0) {
            *precise = true;
            return static_cast<std::int64_t>(value);
        }
        engine::LogWarning(fmt::format(
            "Benchmark startup: ROOFTOPS_EXEC_NS=\"{}\" is not a time in nanoseconds; using "
            "the process start time",
            given));
    }
    const std::optional<engine::KernelProcessStart> start = engine::ReadKernelProcessStart();
    // With no record of the start, the present moment stands in for it, so the figures then leave
    // out whatever ran before this call.
    if (!start)
        return WallNow();
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double bootSeconds = static_cast<double>(boot.tv_sec) + boot.tv_nsec * 1e-9;
    // The age is taken on the boot-time clock and then subtracted from the wall clock. A process
    // started 1000.00 s after boot and looked at when 1000.25 s have passed is 0.25 s old, so its
    // start is 250,000,000 ns before now.
    const double ageSeconds = bootSeconds - start->secondsSinceBoot;
    return WallNow() - static_cast<std::int64_t>(ageSeconds * 1e9);
}

AutoplayOptions BotOptions() {
    AutoplayOptions options;
    // A fixed seed, so that the bot adds no variation of its own between runs.
    options.seed = 1;
    return options;
}

int RunStartup(engine::Engine& engine, std::ostream& out) {
    bool precise = false;
    const std::int64_t started = ProcessStartNanoseconds(&precise);
    if (!engine.LoadSceneNow("Boot"))
        return 1;
    const auto* timing = dynamic_cast<const PresentTimingBackend*>(&engine.backend());
    // The moment the frame just run was on screen; without the timing wrapper, now.
    const auto shownMs = [&] {
        const std::int64_t shown = timing != nullptr ? timing->LastShownNanoseconds() : WallNow();
        return static_cast<double>(shown - started) / 1e6;
    };
    engine.RunFrame();
    const double bootMs = shownMs();
    double gameMs = -1.0;
    // Nothing here loads the game scene: the boot scene has to give way to it while frames run.
    // The limit of 600 frames, or a request to quit, ends the wait with gameMs still at -1, which
    // is reported as a failure below.
    for (int frame = 0; frame < 600 && !engine.QuitRequested(); ++frame) {
        engine.RunFrame();
        if (engine.scene().FindComponent<GameController>() != nullptr) {
            gameMs = shownMs();
            break;
        }
    }
    engine.Quit();
    if (gameMs < 0.0) {
        engine::LogError("Benchmark startup: the game scene never replaced the boot scene");
        return 1;
    }
    out << fmt::format(
        "benchmark startup: first_boot_frame_ms={:.1f} first_game_frame_ms={:.1f}{} "
        "backend={} clock={}\n",
        bootMs, gameMs, PeakResidentFigure(), engine.backend().IsHeadless() ? "headless" : "window",
        precise ? "exec" : "proc");
    return 0;
}

int RunBusiest(engine::Engine& engine, std::ostream& out) {
    auto* wrapped = dynamic_cast<BenchmarkBackend*>(&engine.backend());
    const bool windowed = wrapped != nullptr && !wrapped->IsHeadless();
    // Drawing stays off while the bot plays its way to the crossing, which shortens the approach.
    // The hook set below turns it on again, and must be in place before Reach, which is what calls
    // it.
    if (windowed)
        wrapped->SetDrawing(false);
    if (!OpenGameScene(engine))
        return 1;
    BusiestCrossing crossing(engine);
    if (windowed)
        crossing.SetOnFinalHold([wrapped] { wrapped->SetDrawing(true); });
    if (!crossing.Reach())
        return 1;
    double frameUs = 0.0;
    double renderMs = 0.0;
    long drawCalls = 0;
    int frames = 0;
    // The crossing ends by itself when the character stops kicking or walking; the frame limit
    // only guards against one that never ends.
    while (crossing.Lasts() && frames < 10000) {
        const auto started = Clock::now();
        engine.RunFrame();
        frameUs += MicrosecondsSince(started);
        if (windowed) {
            // Render runs inside RunFrame, so its time is also part of frameUs and is taken out
            // again for the logic figure. With 100 frames, 50,000 us in all and 30 ms of
            // rendering, logic is (50,000 - 30,000) / 100 = 200 us per frame. Headless, renderMs
            // stays 0 and the whole frame counts as logic.
            renderMs += wrapped->LastFrameMilliseconds();
            drawCalls += wrapped->LastDrawCalls();
        }
        ++frames;
    }
    engine.Quit();
    // Zero when no frame was measured, so the averages come out as 0 instead of dividing by zero.
    const double perFrame = frames > 0 ? 1.0 / frames : 0.0;
    std::string figures =
        fmt::format("benchmark busiest: frames={} followers={} logic_us_per_frame={:.2f}", frames,
                    crossing.Followers(), (frameUs - renderMs * 1000.0) * perFrame);
    if (windowed)
        figures += fmt::format(" render_ms_per_frame={:.3f} draw_calls_per_frame={:.1f}",
                               renderMs * perFrame, static_cast<double>(drawCalls) * perFrame);
    figures +=
        PeakResidentFigure() + fmt::format(" backend={}\n", windowed ? "window" : "headless");
    out << figures;
    return 0;
}

int RunDrawStage(engine::Engine& engine, std::ostream& out) {
    if (!OpenGameScene(engine))
        return 1;
    // The repetition count is also written out in the text of the figures' line, so the two have
    // to be changed together.
    const double us = MeasureDrawStage(engine, 200);
    engine.Quit();
    out << fmt::format("benchmark drawstage: repetitions=200 us_per_stage={:.1f}\n", us);
    return 0;
}

}  // namespace

double BenchmarkBackend::FrameStep(engine::Engine& engine) {
    (void)engine;
    // The step does not depend on real time: the 30 settling frames are half a second of game time
    // however quickly they run.
    return 1.0 / 60.0;
}

void BenchmarkBackend::Render(engine::Engine& engine) {
    // A skipped frame leaves the last time as it was, so LastFrameMilliseconds is of use only for
    // frames run with drawing on.
    if (!drawing_)
        return;
    const auto started = Clock::now();
    Inner().Render(engine);
    lastFrameMilliseconds_ = MicrosecondsSince(started) / 1000.0;
}

void PresentTimingBackend::Render(engine::Engine& engine) {
    ForwardingBackend::Render(engine);
    // Presenting comes before the clock is read; the other way round, the noted time would leave
    // out the swap.
    ForwardingBackend::Present();
    lastShown_ = WallNow();
}

std::unique_ptr<engine::Backend> BackendForBenchmark(std::string_view name,
                                                     std::unique_ptr<engine::Backend> backend) {
    // The wrappers call the inner backend without checking it, so a null one is handed back
    // unwrapped. An unknown name still gets a BenchmarkBackend here and is refused later by
    // RunBenchmark.
    if (!backend)
        return backend;
    if (name == "startup")
        return std::make_unique<PresentTimingBackend>(std::move(backend));
    return std::make_unique<BenchmarkBackend>(std::move(backend));
}

std::size_t PeopleOnStage(const StageController& stage) {
    std::size_t people = 0;
    for (const BuildModel& model : stage.buildModels)
        people += model.people.size();
    return people;
}

bool OpenGameScene(engine::Engine& engine) {
    if (!engine.LoadSceneNow("Game"))
        return false;
    for (int i = 0; i < kSettleFrames; ++i)
        engine.RunFrame();
    if (engine.scene().FindComponent<GameController>() == nullptr) {
        engine::LogError("Benchmark: the game scene has no game controller");
        return false;
    }
    return true;
}

double MeasureDrawStage(engine::Engine& engine, int repetitions) {
    auto* stage = engine.scene().FindComponent<StageController>();
    auto* player = engine.scene().FindComponent<PlayerController>();
    // Zero or fewer repetitions are refused as well, which keeps the division at the end valid.
    if (stage == nullptr || player == nullptr || repetitions <= 0) {
        engine::LogError("Benchmark drawstage: the game scene has no stage or player controller");
        return 0.0;
    }
    double totalUs = 0.0;
    for (int i = 0; i < repetitions; ++i) {
        const auto started = Clock::now();
        stage->DrawStage();
        player->DrawPlayer();
        totalUs += MicrosecondsSince(started);
        // The frame runs after the time has been added up, so its cost is not in the mean: 200
        // draws taking 90,000 us together give 450 us.
        engine.RunFrame();
    }
    return totalUs / repetitions;
}

BusiestCrossing::BusiestCrossing(engine::Engine& engine) : engine_(engine) {
    player_ = engine_.scene().FindComponent<PlayerController>();
    stage_ = engine_.scene().FindComponent<StageController>();
    game_ = engine_.scene().FindComponent<GameController>();
}

BusiestCrossing::~BusiestCrossing() {
    // The hook holds a pointer to this object, so it must be gone before the object is. Without a
    // bot no hook was installed, and one set by somebody else is left alone.
    if (bot_)
        engine_.SetFrameStartHook(nullptr);
}

bool BusiestCrossing::Reach(int maxFrames) {
    if (player_ == nullptr || stage_ == nullptr || game_ == nullptr) {
        engine::LogError("Benchmark busiest: the game scene has no game, stage or player");
        return false;
    }
    int draws = 0;
    // A stage that already holds enough people is kept. Otherwise up to 2000 redraws are tried,
    // each followed by a frame before the people are counted again.
    while (PeopleOnStage(*stage_) < kFollowers) {
        if (++draws > kMaxStageDraws) {
            engine::LogError("Benchmark busiest: no stage with eight people was drawn");
            return false;
        }
        game_->ControlShowHome();
        engine_.RunFrame();
    }
    bot_ = std::make_unique<Autoplay>(engine_, BotOptions(), discarded_);
    engine_.SetFrameStartHook([this](std::int64_t frame) { bot_->OnFrameStart(frame); });
    // Cannot wrap below zero: eight people were just counted, so there is at least one building.
    const std::size_t last = stage_->buildModels.size() - 1;
    bool finalHold = false;
    for (int frame = 0; frame < maxFrames; ++frame) {
        engine_.RunFrame();
        // The character still stands on the building before the last: with six buildings, last is
        // 5 and this holds while currentBuild is 4.
        const bool ontoFinish = static_cast<std::size_t>(stage_->currentBuild) + 1 == last;
        if (ontoFinish && !finalHold && player_->IsHolding()) {
            finalHold = true;
            if (onFinalHold_)
                onFinalHold_();
        }
        if (ontoFinish && player_->IsKicking() && player_->FollowerCount() >= kFollowers) {
            LightEveryFire(*stage_);
            return true;
        }
        // Tested after the success check, so a launch seen in this frame still counts. A fall or
        // an ended stage means that this stage's crossing can no longer be reached as wanted.
        if (bot_->Fell() > 0 || bot_->StagesEnded() > 0)
            break;
    }
    engine::LogError(fmt::format(
        "Benchmark busiest: the bot did not reach the crossing onto the finish (building {} of "
        "{}, {} followers, {} falls)",
        stage_->currentBuild, stage_->buildModels.size(), player_->FollowerCount(), bot_->Fell()));
    return false;
}

bool BusiestCrossing::Lasts() const {
    // An empty stage has to be ruled out first, as the unsigned size() - 1 would wrap round to a
    // huge index.
    if (stage_ == nullptr || player_ == nullptr || stage_->buildModels.empty())
        return false;
    const std::size_t last = stage_->buildModels.size() - 1;
    return static_cast<std::size_t>(stage_->currentBuild) + 1 == last &&
           (player_->IsKicking() || player_->IsWalking());
}

std::size_t BusiestCrossing::Followers() const {
    return player_ != nullptr ? player_->FollowerCount() : 0;
}

int RunBenchmark(std::string_view name, engine::Engine& engine, std::ostream& out) {
    if (name == "startup")
        return RunStartup(engine, out);
    if (name == "busiest")
        return RunBusiest(engine, out);
    if (name == "drawstage")
        return RunDrawStage(engine, out);
    engine::LogError(fmt::format(
        "Unknown benchmark \"{}\"; the benchmarks are startup, busiest and drawstage", name));
    return 2;
}

}  // namespace rooftops
