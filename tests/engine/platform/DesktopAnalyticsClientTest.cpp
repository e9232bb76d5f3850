/*
 * Runs the desktop analytics client against a real outbox file in the fixture's data folder and
 * compares the text it leaves there. Each call on the client appends one JSON line, stamped by a
 * manual clock so the expected text can be exact. A restart must be followed by InstallDesktop,
 * after which an outbox with unreadable lines has been renamed and a new one begins.
 */
#include "engine/platform/DesktopAnalyticsClient.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/platform/Clock.h"
#include "engine/platform/PlatformServices.h"
#include "support/EngineFixture.h"

namespace {

constexpr std::int64_t kNow = 1'798'027'200'000;

class DesktopAnalyticsClientTest : public testsupport::EngineFixture {
protected:
    // The base SetUp comes first because InstallDesktop needs the engine it prepares.
    void SetUp() override {
        EngineFixture::SetUp();
        InstallDesktop();
    }
    void InstallDesktop() {
        // The service container owns the clock; clock_ only borrows it and is set again on each
        // install.
        clock_ = Eng().services().Set<engine::Clock>(std::make_unique<engine::ManualClock>(kNow));
        engine::InstallDesktopPlatformServices(Eng(), {});
    }
    engine::AnalyticsClient& Client() {
        return Eng().services().Get<engine::AttributionService>()->GetInstance("TESTKEY");
    }
    std::filesystem::path Outbox() const { return DataDir() / "analytics-outbox.jsonl"; }
    // A missing outbox reads as empty text.
    std::string OutboxText() const {
        std::stringstream text;
        text << std::ifstream(Outbox()).rdbuf();
        return text.str();
    }
    int DamagedCopies() const {
        int count = 0;
        // Matching the start of the name leaves the live outbox out of the count.
        for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
            count +=
                entry.path().filename().string().rfind("analytics-outbox.jsonl.damaged-", 0) == 0;
        return count;
    }

    engine::Clock* clock_ = nullptr;
};

TEST_F(DesktopAnalyticsClientTest, EveryCallIsOneOutboxLine) {
    Client().Connect();
    // The cast holds because InstallDesktop puts in a ManualClock. Five milliseconds on, the
    // events carry ...005 while the connect line keeps ...000.
    static_cast<engine::ManualClock*>(clock_)->Advance(5);
    Client().SendEvent("app_start");
    Client().SendEvent("lose_focus", "HOME");
    EXPECT_EQ(OutboxText(),
              "{\"type\":\"connect\",\"time\":1798027200000}\n"
              "{\"type\":\"event\",\"name\":\"app_start\",\"time\":1798027200005}\n"
              "{\"type\":\"event\",\"name\":\"lose_focus\",\"value\":\"HOME\",\"time\":"
              "1798027200005}\n");
    EXPECT_EQ(OutboxText().find("TESTKEY"), std::string::npos);
}

TEST_F(DesktopAnalyticsClientTest, GoodOutboxIsKeptAndAppendedAcrossRestarts) {
    Client().Connect();
    Restart();
    InstallDesktop();
    Client().SendEvent("app_finish");
    EXPECT_EQ(DamagedCopies(), 0);
    std::stringstream lines(OutboxText());
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
        ++count;
    EXPECT_EQ(count, 2);
}

TEST_F(DesktopAnalyticsClientTest, DamagedOutboxIsMovedAsideAndAFreshOneStarted) {
    const std::pair<const char*, const char*> cases[] = {
        {"not JSON", "{\"type\":\"connect\",\"time\":1}\nnot json\n"},
        {"cut short", "{\"type\":\"connect\",\"time\":1}\n{\"type\":\"ev"},
        {"no type", "{\"time\":1}\n"},
    };
    // The cases share one data folder, so the copies add up to 1, 2, 3, and each needs a name of
    // its own.
    int expectedCopies = 0;
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        std::ofstream(Outbox(), std::ios::trunc) << text;
        log_.Clear();
        Restart();
        InstallDesktop();
        EXPECT_EQ(DamagedCopies(), ++expectedCopies);
        EXPECT_EQ(log_.Count("[error] Analytics outbox"), 1);
        Client().Connect();
        // The good first line of a damaged outbox is not carried over either.
        EXPECT_EQ(OutboxText(), "{\"type\":\"connect\",\"time\":1798027200000}\n");
    }
}

}  // namespace
