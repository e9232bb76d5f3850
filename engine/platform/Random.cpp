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
    std::uniform_int_distribution<std::int64_t> pick(minInclusive,
                                                     static_cast<std::int64_t>(maxExclusive) - 1);
    return static_cast<std::int32_t>(pick(generator_));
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
