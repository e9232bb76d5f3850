#pragma once
// Haptic feedback: the one pulse the game gives, a heavy impact when the kicked ladder lands.
// Phones buzz; on the desktop a connected game controller rumbles, and with none attached the
// pulse is simply not felt. Reached through the engine's services; the desktop's is in the
// windowed backend (engine/backend/sdl/SdlHaptics).

namespace engine {

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void HeavyImpact() = 0;
};

}  // namespace engine
