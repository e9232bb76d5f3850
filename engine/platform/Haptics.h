#pragma once
// Haptic feedback: the one pulse the game gives, a heavy impact when the kicked ladder lands.
// Phones buzz; on the desktop a connected game controller rumbles, and with none attached the
// pulse is simply not felt. Reached through the engine's services.

#include <cstdint>
#include <memory>

namespace engine {

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void HeavyImpact() = 0;
};

// The desktop pulse: a short rumble on the first connected game controller, if any.
std::unique_ptr<Haptics> CreateDesktopHaptics();

// Counts the pulses instead of giving them. For tests.
class CountingHaptics final : public Haptics {
public:
    void HeavyImpact() override { ++pulses_; }
    std::int32_t Pulses() const { return pulses_; }

private:
    std::int32_t pulses_ = 0;
};

}  // namespace engine
