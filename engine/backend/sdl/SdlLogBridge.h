#pragma once
// Sends SDL's own log messages through the engine's logger, at the matching level, so that
// every line on standard error keeps the "[level] message" form.

namespace engine {

void RouteSdlLogToEngine();

}  // namespace engine
