#pragma once
// The desktop's haptics: a short rumble on the first connected game controller, through SDL's
// game-controller subsystem. This header names no SDL type.

#include <memory>

#include "engine/platform/Haptics.h"

namespace engine {

std::unique_ptr<Haptics> CreateSdlHaptics();

}  // namespace engine
