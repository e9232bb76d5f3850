#pragma once
// How long the app has been running: from the process's start as the system records it, which
// includes loading the program and its libraries, before any of our code runs. The windowed
// backend starts the engine's real time from it, so that a wait counted "since the app
// started" does not begin only once the window is open. The kernel's record of the start is
// Linux's (/proc/self/stat, /proc/self/schedstat); in a browser the page's navigation counts as
// the start; elsewhere the age is unknown (0).

#include <optional>

namespace engine {

// The kernel's record of this process's start (Linux: field 22 of /proc/self/stat), in seconds
// on the boot-time clock (CLOCK_BOOTTIME). The kernel truncates it to its clock tick, so the
// true start lies in [secondsSinceBoot, secondsSinceBoot + tickSeconds).
struct KernelProcessStart {
    double secondsSinceBoot = 0.0;
    double tickSeconds = 0.0;
};
// Nothing where the kernel keeps no such record or it cannot be read.
std::optional<KernelProcessStart> ReadKernelProcessStart();

// Seconds since this process started. The system keeps the start only to a clock tick (a
// hundredth of a second on Linux), and the time the process has run so far bounds it too; the
// figure takes the later start those allow, so it never claims more time than has passed.
// The first call (early in main) sets the bound that later calls keep. 0 where the start is
// not known.
double SecondsSinceAppStart();

}  // namespace engine
