// SIGTERM and SIGINT end a headless autoplay run (which never stops by itself) through the
// normal quit path: the quit reaches the components and is logged, the bot prints its summary,
// the preferences are whole, and the exit status is 0.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/DataFiles.h"
#include "support/EngineFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// The game, headless, playing on and on, its output and log in files of `folder`.
pid_t StartEndlessAutoplay(const std::filesystem::path& folder) {
    const std::string out = (folder / "out").string();
    const std::string err = (folder / "err").string();
    const std::string data = (folder / "data").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Whatever the test runner ignores or blocks, the game starts as from a shell.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        ::execl(ROOFTOPS_BINARY, ROOFTOPS_BINARY, "--headless", "--autoplay", "--seed", "5",
                "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

std::string Slurp(const std::filesystem::path& file) {
    return engine::ReadWholeFile(file).value_or("");
}

// Waits up to `limit` for the child to end; its wait status, or nothing.
std::optional<int> WaitFor(pid_t pid, std::chrono::seconds limit) {
    const auto giveUp = Clock::now() + limit;
    while (Clock::now() < giveUp) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

std::string IntegrityOf(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return verdict;
}

class QuitSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignalTest, EndsAnEndlessHeadlessAutoplayThroughTheNormalQuit) {
    const int signal = GetParam();
    testsupport::TempDir folder;
    const pid_t pid = StartEndlessAutoplay(folder.Path());
    ASSERT_GT(pid, 0);

    // The first crossing has kicked a ladder and given its haptic pulse (the rumble starts
    // SDL's game-controller support): a signal then used to be lost.
    const auto giveUp = Clock::now() + std::chrono::seconds(120);
    while (Slurp(folder.Path() / "out").find("crossing ") == std::string::npos &&
           Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const bool crossed = Slurp(folder.Path() / "out").find("crossing ") != std::string::npos;
    if (!crossed) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        FAIL() << "waited 120 s for the first crossing line\n" << Slurp(folder.Path() / "err");
    }

    ASSERT_EQ(::kill(pid, signal), 0);
    const std::optional<int> status = WaitFor(pid, std::chrono::seconds(30));
    if (!status) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        FAIL() << "the run went on for 30 s after signal " << signal;
    }
    const std::string err = Slurp(folder.Path() / "err");
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << err;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << err;
    EXPECT_NE(err.find("[info] [TaviCore]: APP QUIT"), std::string::npos) << err;
    EXPECT_NE(Slurp(folder.Path() / "out").find("autoplay: crossings="), std::string::npos);
    EXPECT_EQ(IntegrityOf(folder.Path() / "data" / "prefs.sqlite"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(param.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

}  // namespace
