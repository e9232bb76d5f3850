/*
 * Installs a callback as SDL's log output that marks each message with "SDL: " and picks the
 * engine's log function by priority.
 */
#include "engine/backend/sdl/SdlLogBridge.h"

#include <SDL.h>

#include <string>

#include "engine/platform/Log.h"

namespace engine {
namespace {

void ForwardSdlMessage(void* userdata, int category, SDL_LogPriority priority,
                       const char* message) {
    (void)userdata;
    (void)category;
    // A std::string must not be built from a null pointer, so a null message becomes empty text.
    const std::string line = std::string("SDL: ") + (message ? message : "");
    switch (priority) {
        case SDL_LOG_PRIORITY_VERBOSE:
        case SDL_LOG_PRIORITY_DEBUG:
            LogDebug(line);
            break;
        case SDL_LOG_PRIORITY_INFO:
            LogInfo(line);
            break;
        case SDL_LOG_PRIORITY_WARN:
            LogWarning(line);
            break;
        // Error, critical and unlisted priorities land here.
        default:
            LogError(line);
            break;
    }
}

}  // namespace

void RouteSdlLogToEngine() {
    SDL_LogSetOutputFunction(ForwardSdlMessage, nullptr);
}

}  // namespace engine
