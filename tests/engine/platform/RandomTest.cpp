// The global random source: integer ranges exclude their top, float ranges can give both
// ends, and a seed makes the sequence repeat.

#include <gtest/gtest.h>

#include <set>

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

}  // namespace
