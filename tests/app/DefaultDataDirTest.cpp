// The default data folder follows the XDG rules (XDG_DATA_HOME only when absolute, else
// ~/.local/share, HOME else the password database's home) and says why when it is unusual.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/App.h"

namespace rooftops {
namespace {

// Sets (or, for nothing, unsets) an environment variable until it goes out of scope.
class Environment {
public:
    Environment(const char* name, const char* value) : name_(name) {
        if (const char* before = std::getenv(name))
            before_ = before;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~Environment() {
        if (before_) {
            ::setenv(name_, before_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

TEST(DefaultDataDirTest, FollowsTheXdgRulesAndSaysWhenTheChoiceIsUnusual) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::string account = std::string(entry->pw_dir) + "/.local/share/rooftops";
    struct Case {
        const char* xdg;
        const char* home;
        std::string folder;
        const char* note;  // a part of the note, or nothing when none is due
    };
    const Case cases[] = {
        {"/x/data", "/h", "/x/data/rooftops", nullptr},
        {nullptr, "/h", "/h/.local/share/rooftops", nullptr},
        {"", "/h", "/h/.local/share/rooftops", nullptr},
        {"relative", "/h", "/h/.local/share/rooftops",
         "XDG_DATA_HOME (relative) is not an absolute path and is ignored"},
        {nullptr, nullptr, account, "HOME is not set"},
        {nullptr, "somewhere", account, "HOME (somewhere) is not an absolute path"},
    };
    for (const Case& given : cases) {
        SCOPED_TRACE(std::string(given.xdg ? given.xdg : "(unset)") + " " +
                     (given.home ? given.home : "(unset)"));
        Environment xdg("XDG_DATA_HOME", given.xdg);
        Environment home("HOME", given.home);
        std::string note;
        EXPECT_EQ(DefaultDataDir(&note).string(), given.folder);
        if (given.note) {
            EXPECT_NE(note.find(given.note), std::string::npos) << note;
            EXPECT_NE(note.find(given.folder), std::string::npos) << "the folder chosen is said";
        } else {
            EXPECT_EQ(note, "");
        }
    }
}

}  // namespace
}  // namespace rooftops
