#pragma once
// Haptic feedback: the one pulse the game gives, a heavy impact when the kicked ladder lands.
// Phones buzz; on the desktop a connected game controller rumbles, and with none attached the
// pulse is simply not felt. Reached through the engine's services.

#include <memory>

namespace engine {

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void HeavyImpact() = 0;
};

// The desktop pulse: a short rumble on the first connected game controller, if any.
std::unique_ptr<Haptics> CreateDesktopHaptics();

}  // namespace engine
