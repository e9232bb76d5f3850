#include "engine/backend/sdl/AppClock.h"

#include <time.h>
#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

namespace engine {

namespace {

#if defined(__linux__)
double SecondsOf(const timespec& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// The latest moment, in seconds on the boot-time clock, at which the process can have started,
// from the kernel's record of its start; infinity when there is none.
double LatestStartFromStat() {
    const std::optional<KernelProcessStart> start = ReadKernelProcessStart();
    if (!start)
        return std::numeric_limits<double>::infinity();
    return start->secondsSinceBoot + start->tickSeconds;
}

// Seconds the main thread has spent running or ready to run since it started: at least that
// much time has passed since the start. 0 when unknown. /proc/self/schedstat brings the running
// time up to date only at the scheduler's ticks, up to a tick behind while the thread has not
// slept (as early in main); on the main thread its CPU clock is exact.
double RunnableSecondsSoFar() {
    std::ifstream schedstat("/proc/self/schedstat");
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    if (!(schedstat >> running >> waiting))
        return 0.0;
    double runningSeconds = static_cast<double>(running) * 1e-9;
    timespec cpu{};
    if (gettid() == getpid() && clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) == 0)
        runningSeconds = std::max(runningSeconds, SecondsOf(cpu));
    return runningSeconds + static_cast<double>(waiting) * 1e-9;
}
#endif

}  // namespace

std::optional<KernelProcessStart> ReadKernelProcessStart() {
#if defined(__linux__)
    // Field 22 of /proc/self/stat is the start in clock ticks since boot; the fields are counted
    // after the command name, which ends at the last ')'.
    std::ifstream statFile("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(statFile)),
                           std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (close == std::string::npos || ticksPerSecond <= 0)
        return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
    }
    char* end = nullptr;
    const unsigned long long ticks = std::strtoull(field.c_str(), &end, 10);
    if (field.empty() || end == nullptr || *end != '\0')
        return std::nullopt;
    const double hertz = static_cast<double>(ticksPerSecond);
    return KernelProcessStart{static_cast<double>(ticks) / hertz, 1.0 / hertz};
#else
    return std::nullopt;
#endif
}

double SecondsSinceAppStart() {
#if defined(__EMSCRIPTEN__)
    // A page's start is its navigation: the browser's clock counts from that moment, so the
    // page's download and compile count as the desktop's loading of the program does.
    return std::max(0.0, emscripten_get_now() / 1000.0);
#elif defined(__linux__)
    // The tightest bound on the start seen so far: early on, while the process has hardly
    // slept, the time it has run bounds its start far closer than the kernel's 10 ms tick.
    static std::atomic<double> latestStart{std::numeric_limits<double>::infinity()};
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return 0.0;
    const double sinceBoot = SecondsOf(now);
    const double bound = std::min(LatestStartFromStat(), sinceBoot - RunnableSecondsSoFar());
    double known = latestStart.load();
    while (bound < known && !latestStart.compare_exchange_weak(known, bound)) {
    }
    const double start = std::min(known, bound);
    if (start == std::numeric_limits<double>::infinity())
        return 0.0;
    return std::max(0.0, sinceBoot - start);
#else
    return 0.0;
#endif
}

}  // namespace engine
