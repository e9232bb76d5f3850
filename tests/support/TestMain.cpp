/*
 * Sets up GoogleTest, then engine logging, before running the tests.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine::InitLogging(std::nullopt);
    return RUN_ALL_TESTS();
}
