// The service locator: services by interface type, found again after they were looked up
// while absent, and replaced by a later Set.

#include "engine/ServiceLocator.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Clock {
    int id = 0;
};
struct Haptics {};

TEST(ServiceLocatorTest, ATypeLookedUpWhileAbsentIsFoundOnceSetAndReplacedByALaterSet) {
    engine::ServiceLocator services;
    EXPECT_EQ(services.Get<Clock>(), nullptr);
    EXPECT_EQ(services.Get<Clock>(), nullptr);  // remembered as absent
    Haptics* haptics = services.Set(std::make_unique<Haptics>());
    EXPECT_EQ(services.Get<Clock>(), nullptr);
    Clock* first = services.Set(std::make_unique<Clock>(Clock{1}));
    EXPECT_EQ(services.Get<Clock>(), first);
    EXPECT_EQ(services.Get<Haptics>(), haptics);
    Clock* second = services.Set(std::make_unique<Clock>(Clock{2}));
    EXPECT_EQ(services.Get<Clock>(), second);
    EXPECT_EQ(services.Get<Clock>()->id, 2);
}

}  // namespace
