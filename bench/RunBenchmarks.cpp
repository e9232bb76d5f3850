// Figures of whole runs of the game binary: headless autoplay throughput over 100 stages, and
// start-up (exec to the first boot frame and to the first game frame) with the peak resident
// memory, headless and in a window; in the window each start is paired with a bare window's
// (the floor program's) start under the same display server. Each run is a child process; its
// peak memory comes from the kernel's accounting of the child.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "bench/BenchGame.h"

extern char** environ;

namespace {

struct ChildRun {
    bool ok = false;
    std::string out;
    double peakMegabytes = 0.0;
};

std::int64_t RealtimeNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Runs `program` with `arguments`, standard output captured, the log discarded; the moment of
// the spawn goes to the child in ROOFTOPS_EXEC_NS.
ChildRun RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    ChildRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> strings{program};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : strings)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view(*entry).rfind("ROOFTOPS_EXEC_NS=", 0) != 0)
            environment.emplace_back(*entry);
    }
    environment.emplace_back();
    std::vector<char*> envp;
    for (auto& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    environment.back() = "ROOFTOPS_EXEC_NS=" + std::to_string(RealtimeNanoseconds());
    envp[envp.size() - 2] = environment.back().data();
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return run;
    }
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) == child) {
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    return run;
}

ChildRun RunGame(const std::vector<std::string>& arguments) {
    return RunProgram(bench::GameBinary().string(), arguments);
}

// The bare window that figure 5 is set against: scripts/bench/gl-floor.cpp, built by
// scripts/bench/window.sh (and floor.sh) into the build folder beside the game, or the program
// ROOFTOPS_BENCH_FLOOR names.
std::string FloorProgram() {
    const char* named = std::getenv("ROOFTOPS_BENCH_FLOOR");
    if (named != nullptr && *named != '\0')
        return named;
    return (bench::GameBinary().parent_path() / "bench-floor" / "gl-floor").string();
}

double Median(std::vector<double> values) {
    if (values.empty())
        return -1.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double Figure(const std::string& text, const std::string& name) {
    std::smatch match;
    if (std::regex_search(text, match, std::regex(name + "=([0-9.]+)")))
        return std::stod(match[1]);
    return -1.0;
}

// Simulated frames per second of wall time over 100 headless stages played by the bot.
void BM_AutoplayThroughput(benchmark::State& state) {
    const auto dataDir = std::filesystem::temp_directory_path() / "rooftops-bench-autoplay";
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        ChildRun run = RunGame({"--headless", "--autoplay", "--stages", "100", "--seed", "7",
                                "--data-dir", dataDir.string()});
        const double frames = Figure(run.out, "frames");
        const double wallMs = Figure(run.out, "wall_ms");
        if (!run.ok || frames <= 0 || wallMs <= 0) {
            state.SkipWithError("the autoplay run did not finish with its summary");
            break;
        }
        state.SetIterationTime(wallMs / 1000.0);
        state.counters["frames"] = frames;
        state.counters["frames_per_s"] = frames / (wallMs / 1000.0);
        state.counters["peak_rss_mb"] = run.peakMegabytes;
    }
    std::filesystem::remove_all(dataDir);
    state.counters["budget_frames_per_s"] = 200000;
    state.counters["budget_rss_mb"] = 40;
}

// Figure 5 sets the window's start against a bare window's (the floor program drawing one
// triangle) started under the same display server in the same round, one right after the
// other, the order alternating between rounds. The bare window's own first swap moves by tens
// of milliseconds from one minute of a shared machine to the next, so medians taken minutes
// apart measure the machine; the figure is the median of the rounds' differences.
struct TrianglePairs {
    std::string program = FloorProgram();
    std::string missing;  // why there is no paired figure; empty while every round has one
    std::vector<double> swaps;
    std::vector<double> differences;

    // Exec to the bare window's first swap, or -1 with `missing` said.
    double Run() {
        const ChildRun run = RunProgram(program, {"--child", "triangle"});
        const double swap = Figure(run.out, "first_swap_ms");
        if (!run.ok || swap < 0) {
            missing = "the bare triangle's run (" + program + ") printed no first swap";
            return -1.0;
        }
        return swap;
    }
};

void MeasureStartup(benchmark::State& state, bool window) {
    std::vector<std::string> arguments{"--benchmark", "startup"};
    if (!window)
        arguments.insert(arguments.begin(), "--headless");
    const char* display = std::getenv("DISPLAY");
    if (window && (display == nullptr || *display == '\0')) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    // Each start is the game's first in a fresh data folder, so its first game frame also
    // waits for the defaults it stores (each a synced commit); a second start in the same
    // folder, as every later one on a device, is timed beside it.
    const auto dataDir = std::filesystem::temp_directory_path() /
                         (window ? "rooftops-bench-start-window" : "rooftops-bench-start");
    arguments.insert(arguments.end(), {"--data-dir", dataDir.string()});
    TrianglePairs pairs;
    if (!window)
        pairs.missing = "headless";
    else if (access(pairs.program.c_str(), X_OK) != 0)
        pairs.missing =
            "no bare triangle program at " + pairs.program + " (scripts/bench/window.sh builds it)";
    // Each figure is the median of the runs: a start-up shares the machine with whatever else
    // runs, and one slow run says little.
    std::vector<double> boots;
    std::vector<double> games;
    std::vector<double> returningGames;
    std::vector<double> peaks;
    int round = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        const bool paired = pairs.missing.empty();
        const bool triangleFirst = round++ % 2 == 1;
        double triangle = paired && triangleFirst ? pairs.Run() : -1.0;
        ChildRun run = RunGame(arguments);
        if (paired && !triangleFirst)
            triangle = pairs.Run();
        const double boot = Figure(run.out, "first_boot_frame_ms");
        const double game = Figure(run.out, "first_game_frame_ms");
        const ChildRun returning = RunGame(arguments);
        const double returningGame = Figure(returning.out, "first_game_frame_ms");
        if (!run.ok || boot < 0 || game < 0 || !returning.ok || returningGame < 0) {
            state.SkipWithError("the start-up run printed no figures");
            std::filesystem::remove_all(dataDir);
            return;
        }
        // Without a display server the game starts headless: not the window's figures.
        if (window && run.out.find("backend=window") == std::string::npos) {
            state.SkipWithError("the game started without a window");
            std::filesystem::remove_all(dataDir);
            return;
        }
        state.SetIterationTime(boot / 1000.0);
        boots.push_back(boot);
        games.push_back(game);
        returningGames.push_back(returningGame);
        peaks.push_back(run.peakMegabytes);
        if (pairs.missing.empty()) {
            pairs.swaps.push_back(triangle);
            pairs.differences.push_back(boot - triangle);
        }
    }
    std::filesystem::remove_all(dataDir);
    state.counters["first_boot_frame_ms"] = Median(boots);
    state.counters["first_game_frame_ms"] = Median(games);
    state.counters["returning_game_frame_ms"] = Median(returningGames);
    state.counters["peak_rss_mb"] = Median(peaks);
    state.counters["budget_boot_ms"] = 100;
    // The boot loader's half second and one frame of 60 per second.
    state.counters["budget_game_ms"] = 500.0 + 1000.0 / 60.0;
    state.counters["budget_rss_mb"] = window ? 100 : 40;
    if (!window)
        return;
    // A bare window that failed in any round leaves the paired figure out rather than pairing
    // only some rounds; the game's own figures stand.
    if (!pairs.missing.empty() || pairs.differences.empty()) {
        if (pairs.missing.empty())
            pairs.missing = "no rounds";
        std::fprintf(stderr, "BM_WindowStartup: %s; figure 5 (over a bare triangle) left out\n",
                     pairs.missing.c_str());
        state.SetLabel(pairs.missing);
        return;
    }
    std::vector<double> differences = pairs.differences;
    std::sort(differences.begin(), differences.end());
    const std::size_t rounds = differences.size();
    state.counters["triangle_first_swap_ms"] = Median(pairs.swaps);
    state.counters["over_triangle_ms"] = Median(differences);
    // The rounds' spread: all of them, and the middle half.
    state.counters["over_triangle_min_ms"] = differences.front();
    state.counters["over_triangle_max_ms"] = differences.back();
    state.counters["over_triangle_q1_ms"] = differences[rounds / 4];
    state.counters["over_triangle_q3_ms"] = differences[(3 * rounds) / 4];
    state.counters["budget_over_triangle_ms"] = 10;
}

void BM_StartupHeadless(benchmark::State& state) {
    MeasureStartup(state, false);
}
void BM_WindowStartup(benchmark::State& state) {
    MeasureStartup(state, true);
}

// Milliseconds per drawn frame of the busiest crossing in the window, with its draw calls and
// the run's peak resident memory. The frame's figure is the median of the runs: one run lasts
// under three seconds, and a spell of the machine's own slowness says little about the game.
void BM_WindowBusiestRun(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    std::vector<double> renders;
    std::vector<double> logics;
    double drawCalls = -1.0;
    double peak = 0.0;
    for (auto _ : state) {
        ChildRun run = RunGame({"--benchmark", "busiest"});
        const double render = Figure(run.out, "render_ms_per_frame");
        if (!run.ok || render < 0) {
            state.SkipWithError("the windowed busiest run printed no figures");
            return;
        }
        state.SetIterationTime(render / 1000.0);
        renders.push_back(render);
        logics.push_back(Figure(run.out, "logic_us_per_frame"));
        drawCalls = Figure(run.out, "draw_calls_per_frame");
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["render_ms_per_frame"] = Median(renders);
    state.counters["logic_us_per_frame"] = Median(logics);
    state.counters["draw_calls_per_frame"] = drawCalls;
    state.counters["peak_rss_mb"] = peak;
    state.counters["budget_ms"] = 2.0;
    state.counters["budget_rss_mb"] = 100;
}

}  // namespace

BENCHMARK(BM_AutoplayThroughput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StartupHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// The windowed figures exist only with a display (scripts/bench/window.sh runs them under
// Xvfb); without one they are left out rather than reported as errors.
namespace {
const bool windowBenchmarksRegistered = [] {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return false;
    // Fifteen rounds: a round's difference moves by 10 to 20 ms either way on a shared
    // machine, and the budget is 10 ms.
    benchmark::RegisterBenchmark("BM_WindowStartup", BM_WindowStartup)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RegisterBenchmark("BM_WindowBusiestRun", BM_WindowBusiestRun)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    return true;
}();
}  // namespace
