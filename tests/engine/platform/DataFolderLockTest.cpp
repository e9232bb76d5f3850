// The data folder's lock: one holder at a time, free again once the holder is gone.

#include "engine/platform/DataFolderLock.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

TEST(DataFolderLockTest, OneHolderAtATimeAndFreeOnceItIsGone) {
    testsupport::TempDir folder;
    // Starts as true so that the check after the first Take proves the call cleared it.
    bool inUse = true;
    std::string error;
    {
        // The lock lasts as long as this object, so it needs a name that lives to the closing
        // brace.
        auto first = engine::DataFolderLock::Take(folder.Path(), inUse, error);
        ASSERT_TRUE(first.has_value()) << error;
        EXPECT_FALSE(inUse);

        auto second = engine::DataFolderLock::Take(folder.Path(), inUse, error);
        EXPECT_FALSE(second.has_value());
        EXPECT_TRUE(inUse);
        EXPECT_NE(error.find("is in use by another instance of the game"), std::string::npos)
            << error;
    }
    // The temporary dies at the end of this statement, so this lock is released again before the
    // next Take.
    EXPECT_TRUE(engine::DataFolderLock::Take(folder.Path(), inUse, error).has_value()) << error;

    auto missing = engine::DataFolderLock::Take(folder.Path() / "missing", inUse, error);
    EXPECT_FALSE(missing.has_value());
    EXPECT_FALSE(inUse) << "a folder that cannot be opened is not one in use";
}

}  // namespace
