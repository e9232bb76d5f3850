// A writer killed with SIGKILL at random moments, a few hundred times, while it stores options
// and progress: after every kill the preferences open cleanly, every write that had returned
// is there, and the JSON and object files hold a whole value, never half of one.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "engine/platform/DataFiles.h"
#include "engine/prefs/Preferences.h"
#include "support/EngineFixture.h"

namespace {

constexpr int kKills = 300;
constexpr std::int64_t kLongFactor = 1000000007;

// The writer runs with its standard output on a pipe; each line is a step whose writes have
// all returned.
class KilledWriter {
public:
    explicit KilledWriter(const std::filesystem::path& dataDir) {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(ends[1], STDOUT_FILENO);
            int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDERR_FILENO);
            ::close(ends[0]);
            ::execl(ROOFTOPS_RELIABILITY_PROBE, ROOFTOPS_RELIABILITY_PROBE, "write-loop",
                    dataDir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        out_ = ends[0];
    }

    // Lets it write for `delay` (counted from its first reported step when `afterFirstStep`,
    // so that a slow start-up, as under the sanitizers, still leaves kills mid-write), kills
    // it, and returns the last step it reported whole.
    std::int64_t KillAfter(std::chrono::microseconds delay, bool afterFirstStep,
                           std::int64_t lastStep) {
        const std::int64_t before = lastStep;
        if (afterFirstStep) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (lastStep == before && std::chrono::steady_clock::now() < giveUp)
                lastStep = WaitAndRead(std::chrono::milliseconds(100), lastStep);
        }
        const auto deadline = std::chrono::steady_clock::now() + delay;
        while (std::chrono::steady_clock::now() < deadline) {
            lastStep = WaitAndRead(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       deadline - std::chrono::steady_clock::now()),
                                   lastStep);
        }
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // What it wrote before dying is still in the pipe.
        for (std::int64_t drained = -1; drained != lastStep;) {
            drained = lastStep;
            lastStep = ReadSome(lastStep);
        }
        ::close(out_);
        return lastStep;
    }

private:
    std::int64_t WaitAndRead(std::chrono::milliseconds wait, std::int64_t lastStep) {
        pollfd ready{out_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(wait.count())) > 0)
            return ReadSome(lastStep);
        return lastStep;
    }

    std::int64_t ReadSome(std::int64_t lastStep) {
        char buffer[4096];
        ssize_t got = ::read(out_, buffer, sizeof buffer);
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                lastStep = std::stoll(pending_);
                pending_.clear();
            } else {
                pending_ += buffer[i];
            }
        }
        return lastStep;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
};

std::int64_t StepInFile(const std::filesystem::path& file, bool binary) {
    auto content = engine::ReadWholeFile(file);
    if (!content)
        return 0;  // not written yet
    nlohmann::json value = binary ? nlohmann::json::from_cbor(*content, true, false)
                                  : nlohmann::json::parse(*content, nullptr, false);
    if (value.is_discarded() || !value.contains("step"))
        return -1;  // half a file
    return value["step"].get<std::int64_t>();
}

bool HasDamagedFile(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            return true;
    }
    return false;
}

TEST(CrashSafetyTest, AWriterKilledAtRandomMomentsLosesNoWriteThatHadReturned) {
    testsupport::TempDir data;
    testsupport::LogCapture log;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMicros(0, 40000);
    std::int64_t acknowledged = 0;

    for (int kill = 1; kill <= kKills; ++kill) {
        KilledWriter writer(data.Path());
        // Half the kills count from the start, so some land while the store is being opened.
        acknowledged = writer.KillAfter(std::chrono::microseconds(delayMicros(random)),
                                        kill % 2 == 0, acknowledged);

        log.Clear();
        auto prefs = engine::Preferences::Open(data.Path() / "prefs.sqlite");
        ASSERT_FALSE(log.Contains("[error]")) << "after kill " << kill << ": " << log.Lines()[0];
        ASSERT_FALSE(HasDamagedFile(data.Path())) << "after kill " << kill;
        const std::int64_t progress = prefs->GetInt("CrashProgress", 0);
        ASSERT_GE(progress, acknowledged) << "after kill " << kill;
        if (acknowledged > 0) {
            ASSERT_GE(std::stoll(prefs->GetString("CrashProgressLong", "0")),
                      acknowledged * kLongFactor)
                << "after kill " << kill;
            ASSERT_GE(std::stoll(prefs->GetString("CrashProgressText", "step-0").substr(5)),
                      acknowledged)
                << "after kill " << kill;
        }
        ASSERT_GE(StepInFile(data.Path() / "crash-progress.json", false), acknowledged)
            << "after kill " << kill;
        ASSERT_GE(StepInFile(data.Path() / "crash-progress.bin", true), acknowledged)
            << "after kill " << kill;
    }
    // The kills must have landed while writing, not only before the first write.
    EXPECT_GT(acknowledged, kKills / 2);
}

}  // namespace
