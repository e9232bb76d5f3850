#include "engine/platform/PlatformServices.h"

namespace engine {

void InstallDesktopPlatformServices(Engine& engine, const PlatformOptions& options) {
    (void)engine;
    (void)options;
}

void InstallTestPlatformServices(Engine& engine) { (void)engine; }

}  // namespace engine
