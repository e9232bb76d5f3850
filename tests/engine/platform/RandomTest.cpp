// The global random source: integer ranges exclude their top, float ranges can give both
// ends, and a seed makes the sequence repeat.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "engine/platform/Random.h"

namespace {

TEST(RandomTest, IntegerRangesCoverEveryValueBelowTheTop) {
    auto& random = engine::Random::Global();
    random.Seed(11);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int value = random.Range(2, 5);
        ASSERT_GE(value, 2);
        ASSERT_LT(value, 5);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(random.Range(3, 4), 3);
    EXPECT_EQ(random.Range(7, 7), 7) << "an empty range gives its bottom";
}

TEST(RandomTest, FloatRangesStayWithinBothEnds) {
    auto& random = engine::Random::Global();
    random.Seed(12);
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        float value = random.Range(-2.1f, 2.1f);
        ASSERT_GE(value, -2.1f);
        ASSERT_LE(value, 2.1f);
        float unit = random.Value();
        low = std::min(low, unit);
        high = std::max(high, unit);
    }
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
    EXPECT_EQ(random.Range(5.0f, 5.0f), 5.0f);
}

TEST(RandomTest, ASeedRepeatsTheSequence) {
    auto& random = engine::Random::Global();
    random.Seed(99);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(random.Range(0, 1000));
    random.Seed(99);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(random.Range(0, 1000), first[static_cast<std::size_t>(i)]);
}

// The integer range is the engine's own arithmetic on the generator's raw bits, so a seed gives
// these values on every standard library (the browser build's libc++ as well as libstdc++).
TEST(RandomTest, ASeedDrawsTheSameIntegersOnEveryStandardLibrary) {
    auto& random = engine::Random::Global();
    random.Seed(3);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i)
        drawn.push_back(random.Range(0, 1000));
    EXPECT_EQ(drawn, (std::vector<int>{467, 167, 475, 229, 101, 68, 919, 688}));
}

TEST(RandomTest, TheWidestRangeStaysInsideItsBounds) {
    auto& random = engine::Random::Global();
    random.Seed(5);
    constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 200; ++i) {
        std::int32_t value = random.Range(kLow, kHigh);
        ASSERT_LT(value, kHigh);
        sawNegative |= value < 0;
        sawPositive |= value > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

// A span that does not divide 2^64 is the case where a plain modulo would favour the low values;
// with the rejection each value of a three-value range comes out about a third of the time.
TEST(RandomTest, EveryValueOfARangeIsEquallyLikely) {
    auto& random = engine::Random::Global();
    random.Seed(21);
    int counts[3] = {0, 0, 0};
    constexpr int kDraws = 30000;
    for (int i = 0; i < kDraws; ++i)
        ++counts[random.Range(0, 3)];
    for (int count : counts)
        EXPECT_NEAR(count, kDraws / 3, 400);
}

}  // namespace
