#pragma once
// The haptics double: counts the pulses instead of giving them.

#include <cstdint>

#include "engine/platform/Haptics.h"

namespace testsupport {

class CountingHaptics final : public engine::Haptics {
public:
    void HeavyImpact() override { ++pulses_; }
    std::int32_t Pulses() const { return pulses_; }

private:
    std::int32_t pulses_ = 0;
};

}  // namespace testsupport
