#pragma once
// The one global random source of the game. Seeded from the system unless --seed is given, so
// a headless run with a seed is reproducible, and draws the same on every standard library.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static Random& Global();

    void Seed(std::uint64_t seed) { generator_.seed(seed); }
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);
    // Uniform float between the bounds; both bounds can come out.
    float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1], both ends included.
    float Value();

private:
    Random();
    std::mt19937_64 generator_;
};

}  // namespace engine
