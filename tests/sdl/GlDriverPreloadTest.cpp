/*
 * Checks which driver files are proposed for preloading and that a preload holds its library only
 * for as long as it lives. The candidate search reads the process environment, so each test sets
 * its variables through a scoped override first and only then asks for candidates or starts a
 * preload. The overrides put the old values back when they leave scope, even after a failed
 * assertion, so tests in the same process do not disturb each other.
 */
#include "engine/backend/sdl/GlDriverPreload.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {
namespace {

// Sets an environment variable (or clears it) for one test and puts it back afterwards.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string, because the pointer from getenv may no longer be
        // valid once setenv or unsetenv runs.
        if (const char* old = std::getenv(name))
            saved_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentOverride() {
        // An empty optional means the variable did not exist before, which is not the same as
        // existing with an empty value.
        if (saved_)
            setenv(name_.c_str(), saved_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// The drivers' search path as Mesa reads it.
struct DriversPathOverride : EnvironmentOverride {
    explicit DriversPathOverride(const char* value)
        : EnvironmentOverride("LIBGL_DRIVERS_PATH", value) {}
};

TEST(GlDriverPreloadTest, MesaSearchPathNamesEachFolderInOrder) {
    // The empty entry between the two colons gives no candidate, so three fields yield two paths.
    DriversPathOverride path("/first/dri::/second");
    const auto candidates = GlDriverCandidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], std::filesystem::path("/first/dri/swrast_dri.so"));
    EXPECT_EQ(candidates[1], std::filesystem::path("/second/swrast_dri.so"));
}

TEST(GlDriverPreloadTest, AnotherGlVendorGetsNoMesaDriver) {
    DriversPathOverride path("/first/dri");
    EnvironmentOverride vendor("__GLX_VENDOR_LIBRARY_NAME", "nvidia");
    EXPECT_TRUE(GlDriverCandidates().empty());
}

TEST(GlDriverPreloadTest, FolderWithoutDriverLoadsNothing) {
    const auto empty = std::filesystem::temp_directory_path() / "rooftops-no-gl-driver";
    std::filesystem::create_directories(empty);
    DriversPathOverride path(empty.c_str());
    GlDriverPreload preload;
    EXPECT_FALSE(preload.Finish());
    EXPECT_FALSE(preload.Finish()) << "a second wait must not join the worker again";
    std::filesystem::remove_all(empty);
}

// The driver beside Mesa's GLX library is loaded while the preload lives and let go after.
TEST(GlDriverPreloadTest, LoadsMesasDriverAndLetsItGo) {
    DriversPathOverride path(nullptr);
    const auto candidates = GlDriverCandidates();
    if (candidates.empty() || !std::filesystem::exists(candidates.front()))
        GTEST_SKIP() << "Mesa's software driver is not installed";
    const std::string driver = candidates.front().string();
    // RTLD_NOLOAD gives a handle only when the library is already in the process. That handle
    // counts as a reference, so it is closed at once; otherwise this probe would itself keep the
    // driver loaded.
    void* before = dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (before != nullptr)
        dlclose(before);
    {
        GlDriverPreload preload;
        ASSERT_TRUE(preload.Finish());
        void* held = dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        EXPECT_NE(held, nullptr);
        if (held != nullptr)
            dlclose(held);
    }
    // If something held the driver before the preload, it rightly stays loaded and there is
    // nothing to check.
    if (before == nullptr) {
        EXPECT_EQ(dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr)
            << "nothing else held the driver, so it is unloaded again";
    }
}

}  // namespace
}  // namespace engine
