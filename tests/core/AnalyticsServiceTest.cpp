/*
 * Calls the static AnalyticsService functions and checks what reaches the engine's registered
 * AttributionService, which in these tests is a recorder. Each recorded call holds a type, a name
 * and an optional value, and the recorder also keeps the keys it was given. Log lines come from
 * the fixture's log_, so a test can compare what was sent with what was reported. Recorded calls
 * pile up until Clear, which matters wherever a test compares the whole list.
 */
#include "core/AnalyticsService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/EngineFixture.h"
#include "support/RecordingAttributionService.h"

namespace {

using tavi::AnalyticsService;
using testsupport::AnalyticsCall;

class AnalyticsServiceTest : public testsupport::EngineFixture {
protected:
    // The cast is unchecked and the pointer is dereferenced, so this holds only while the
    // recording service is the registered one. A test that sets the service to null or to another
    // type must not call it afterwards.
    testsupport::RecordingAttributionService& Recorder() {
        return static_cast<testsupport::RecordingAttributionService&>(
            *Eng().services().Get<engine::AttributionService>());
    }
};

TEST_F(AnalyticsServiceTest, InitializeConnectsBetweenItsTwoLogLines) {
    AnalyticsService::Initialize();
    ASSERT_EQ(Recorder().Calls(), (std::vector<AnalyticsCall>{{"connect", "", std::nullopt}}));
    const auto& lines = log_.Lines();
    auto initializing =
        std::find(lines.begin(), lines.end(), "[info] [TaviCore]: Analytics: Initializing");
    auto initialized =
        std::find(lines.begin(), lines.end(), "[info] [TaviCore]: Analytics: Initialized");
    // Both end checks are needed: if the second line were missing, its iterator would be end and
    // the order comparison alone would still pass.
    EXPECT_TRUE(initializing != lines.end() && initialized != lines.end() &&
                initializing < initialized);

    // Resuming connects again, so the list grows from one call to two; it is not cleared in
    // between.
    AnalyticsService::AppResumed();
    EXPECT_EQ(Recorder().Calls().size(), 2u);
    EXPECT_EQ(Recorder().Calls().back().type, "connect");
}

TEST_F(AnalyticsServiceTest, EachMomentSendsItsOneEvent) {
    struct Case {
        // Held as a function so that the loop can clear the recorder before the event is sent.
        std::function<void()> send;
        // The value is nullopt for an event sent without one. Stage numbers arrive as decimal
        // text, so stage 0 is the value "0", not a missing value.
        AnalyticsCall expected;
    };
    const std::vector<Case> cases = {
        {[] { AnalyticsService::AppStart(); }, {"event", "app_start", std::nullopt}},
        {[] { AnalyticsService::AppFinish(); }, {"event", "app_finish", std::nullopt}},
        {[] { AnalyticsService::GameStart(); }, {"event", "game_start", std::nullopt}},
        {[] { AnalyticsService::GameOver(); }, {"event", "game_over", std::nullopt}},
        {[] {
             // Parameters do not reach the client: the expected call is the same as for GameOver
             // without arguments.
             AnalyticsService::GameOver({{"score", 3}});
         },
         {"event", "game_over", std::nullopt}},
        {[] { AnalyticsService::ScreenShow("HOME"); }, {"event", "screen_show", "HOME"}},
        {[] { AnalyticsService::LoseFocus("GAME_OVER"); }, {"event", "lose_focus", "GAME_OVER"}},
        {[] { AnalyticsService::ADInterstitialShow(); },
         {"event", "ad_interstitial_show", std::nullopt}},
        {[] { AnalyticsService::ADRewardShow(); }, {"event", "ad_reward_show", std::nullopt}},
        {[] { AnalyticsService::ADRewardError("no fill"); },
         {"event", "ad_reward_show_error", "no fill"}},
        {[] { AnalyticsService::ADRewardCanceled(); }, {"event", "ad_reward_cancel", std::nullopt}},
        {[] { AnalyticsService::ADRewardFinished(); },
         {"event", "ad_reward_show_finish", std::nullopt}},
        {[] { AnalyticsService::StageComplete(12); }, {"event", "stage_complete", "12"}},
        {[] { AnalyticsService::StageComplete(-3); }, {"event", "stage_complete", "-3"}},
        {[] { AnalyticsService::StageFail(0); }, {"event", "stage_fail", "0"}},
    };
    for (const auto& test : cases) {
        Recorder().Clear();
        test.send();
        // Comparing the whole list also catches a second, unwanted call, not just a wrong one.
        EXPECT_EQ(Recorder().Calls(), std::vector<AnalyticsCall>{test.expected})
            << test.expected.name;
    }
    Recorder().Clear();
    // A custom event produces no client call at all, with or without its parameters being usable.
    AnalyticsService::CustomEvent("custom", {{"a", 1}});
    EXPECT_TRUE(Recorder().Calls().empty());
}

// Without a client the calls return, the first one says so at error level (once a run, not once
// per event), and Initialize still writes both of its lines. Counted in a process of its own,
// where no earlier test has met the missing client.
TEST_F(AnalyticsServiceTest, WithoutAClientEventsAreDroppedWithOneErrorLine) {
    // The threadsafe style starts the test binary afresh for the child, so state that lasts for a
    // whole run begins unset there. A plain fork would inherit whatever earlier tests had left
    // behind.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, so removing the service does not affect this process. Three
    // calls meet the missing client, yet the count must be 1. The verdict comes back as the exit
    // code and as the stderr text that the pattern matches; _Exit leaves without running
    // destructors.
    EXPECT_EXIT(
        {
            Eng().services().Set<engine::AttributionService>(nullptr);
            AnalyticsService::Initialize();
            AnalyticsService::StageFail(1);
            AnalyticsService::LoseFocus("PLAY");
            const int errors = log_.Count(
                "[error] [TaviCore]: Analytics: no analytics client is installed; events are "
                "dropped");
            const bool both = log_.Contains("[info] [TaviCore]: Analytics: Initializing") &&
                              log_.Contains("[info] [TaviCore]: Analytics: Initialized");
            std::fprintf(stderr, "error lines: %d, both Initialize lines: %d\n", errors, both);
            std::_Exit(errors == 1 && both ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "error lines: 1, both Initialize lines: 1");
}

// The account key comes from the build settings: it is never logged and no C++ file of the
// source tree holds it.
TEST_F(AnalyticsServiceTest, AccountKeyIsABuildSettingNeverLoggedNorInSource) {
    AnalyticsService::Initialize();
    AnalyticsService::LoseFocus("HOME");
    ASSERT_EQ(Recorder().Keys().size(), 1u);
    const std::string key = Recorder().Keys()[0];
    // Stops the test on a wrong length, since the searches below mean nothing with an empty key:
    // find would report it at position 0 of any text.
    ASSERT_EQ(key.size(), 32u);
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }));
    for (const auto& line : log_.Lines())
        EXPECT_EQ(line.find(key), std::string::npos) << line;

    // The source root is taken to be the folder that holds the test resources.
    const std::filesystem::path source =
        std::filesystem::path(ROOFTOPS_TEST_RESOURCES).parent_path();
    const std::vector<std::string> codeExtensions = {".h", ".hpp", ".cpp", ".cc", ".c", ".inl"};
    int filesRead = 0;
    for (const char* folder : {"engine", "core", "game", "ui", "app", "tests", "bench"}) {
        // A folder that does not exist is passed over, which is why the count of files read is
        // checked at the end.
        if (!std::filesystem::is_directory(source / folder))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || std::find(codeExtensions.begin(), codeExtensions.end(),
                                                      extension) == codeExtensions.end())
                continue;
            // The file is read whole, so a key cannot be missed by falling across two reads.
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            ++filesRead;
            EXPECT_EQ(text.str().find(key), std::string::npos) << entry.path();
        }
    }
    // Without this the search would pass when the root is wrong and no file was opened.
    EXPECT_GT(filesRead, 0);
}

}  // namespace
