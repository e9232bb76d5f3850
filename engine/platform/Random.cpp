#include "engine/platform/Random.h"

namespace engine {

Random::Random() : generator_(std::random_device{}()) {}

Random& Random::Global() {
    static Random instance;
    return instance;
}

std::int32_t Random::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // The engine's own arithmetic on the generator's raw 64 bits, not a standard distribution,
    // whose results differ between standard libraries: a seed must draw the same stages in the
    // browser (libc++) as on the desktop (libstdc++). Draws below 2^64 mod span are rejected, so
    // every value of the span is equally likely.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(minInclusive));
    const std::uint64_t rejectBelow = (0 - span) % span;
    std::uint64_t bits = generator_();
    while (bits < rejectBelow)
        bits = generator_();
    return static_cast<std::int32_t>(static_cast<std::int64_t>(minInclusive) +
                                     static_cast<std::int64_t>(bits % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Random::Value() {
    // 24 random bits over 2^24 - 1: every float step in [0, 1], both ends included.
    constexpr std::uint64_t kSteps = (1u << 24) - 1;
    std::uint64_t bits = generator_() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>(kSteps));
}

}  // namespace engine
