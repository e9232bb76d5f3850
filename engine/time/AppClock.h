#pragma once
// How long the app has been running: from the process's start as the system records it, which
// includes loading the program and its libraries, before any of our code runs. The windowed
// backend starts the engine's real time from it, so that a wait counted "since the app
// started" does not begin only once the window is open.

namespace engine {

// Seconds since this process started. The system keeps the start only to a clock tick (a
// hundredth of a second on Linux), and the time the process has run so far bounds it too; the
// figure takes the later start those allow, so it never claims more time than has passed.
// The first call (early in main) sets the bound that later calls keep. 0 where the start is
// not known.
double SecondsSinceAppStart();

}  // namespace engine
