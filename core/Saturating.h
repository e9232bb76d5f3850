#pragma once
// Counters that the game keeps in its settings (the coin total, the stage number) only grow.
// One that reaches the 32-bit limit stays there instead of wrapping into the negative (which
// for a signed integer is undefined behaviour as well).

#include <cstdint>
#include <limits>

namespace tavi {

constexpr std::int32_t AddSaturating(std::int32_t total, std::int32_t amount) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    if (amount > 0 && total > most - amount)
        return most;
    if (amount < 0 && total < least - amount)
        return least;
    return total + amount;
}

}  // namespace tavi
