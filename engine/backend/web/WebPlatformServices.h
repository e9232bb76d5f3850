#pragma once
// The platform services in the browser: the desktop's notification and analytics files in the
// data folder (which the page keeps in IndexedDB) and the browser's vibration as the haptic pulse.

#include "engine/platform/PlatformServices.h"

namespace engine {

void InstallWebPlatformServices(Engine& engine, const PlatformOptions& options);

}  // namespace engine
