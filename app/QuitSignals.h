#pragma once
// SIGINT and SIGTERM end a run through its normal quit path. The handler only records which
// signal came (all that a signal handler may safely do); the app's frame loop turns that into
// the engine's quit request, so the quit reaches the components, the log line is written and
// the files are closed as on any other quit, and the exit status is 0. A second signal while
// the first is still waiting for the frame loop ends the process at once, as it would have
// without a handler, so a run that no longer reaches its loop can still be stopped.
//
// SDL would otherwise take both signals over as soon as any of its subsystems starts (the
// haptics' game-controller support in a headless run) and turn them into a quit event that
// only a run reading SDL's events sees; a headless run never does.

namespace rooftops {

// Tells SDL to leave SIGINT and SIGTERM alone and installs our handlers for them. Call once,
// before any SDL subsystem starts.
void InstallQuitSignalHandlers();
// Gives both signals back their default action (the process ends at once), for a run that
// has no frame loop of the app's to answer them (a benchmark).
void RestoreDefaultQuitSignals();
// The signal (SIGINT or SIGTERM) that asked for a quit since the handlers were installed, or 0.
int QuitSignalReceived();

}  // namespace rooftops
