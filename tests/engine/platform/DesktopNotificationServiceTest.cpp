/*
 * Exercises the notification service and the JSON file that carries its channels, pending and
 * displayed notifications from one run to the next. The fixture fixes local time at 13:00 and
 * imitates an app restart by restarting the engine and installing the desktop services over the
 * same folder. A notification scheduled in one run is then looked for in the next, as pending,
 * displayed or the one that opened the app. Batching is tested on a small subclass without a file,
 * and the text form of times on its own.
 */
#include "engine/platform/DesktopNotificationService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/platform/Clock.h"
#include "engine/platform/GameNotificationsManager.h"
#include "engine/platform/PlatformServices.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameNotification;
using engine::LocalDateTime;
using engine::NotificationService;

// 2026-12-23 12:00:00 UTC, with the device one hour east of it.
constexpr std::int64_t kNow = 1'798'027'200'000;
// In seconds, so local time is 13:00 when UTC is 12:00; fire times are local.
constexpr std::int32_t kOneHourEast = 3600;

class DesktopNotificationServiceTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        InstallDesktop();
    }
    // The desktop services over the fixture's data folder, as the app installs them.
    void InstallDesktop(std::optional<std::int32_t> openedFrom = std::nullopt) {
        // The clock goes in before the services so that they find the fixed time as now.
        Eng().services().Set<engine::Clock>(
            std::make_unique<engine::ManualClock>(kNow, kOneHourEast));
        engine::InstallDesktopPlatformServices(Eng(), engine::PlatformOptions{openedFrom});
    }
    // The id given as openedFrom stands for the notification the player tapped to start this run.
    void RestartDesktop(std::optional<std::int32_t> openedFrom = std::nullopt) {
        Restart();
        InstallDesktop(openedFrom);
    }
    // Looked up on each call, because a restart replaces the service and a kept reference would
    // dangle.
    NotificationService& Service() { return *Eng().services().Get<NotificationService>(); }
    std::filesystem::path File() const { return DataDir() / "notifications.json"; }
    // The stream is a temporary, so the text is flushed and closed before the next statement
    // restarts the engine.
    void WriteFile(const std::string& text) { std::ofstream(File()) << text; }
    int DamagedCopies() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
            count += entry.path().filename().string().rfind("notifications.json.damaged-", 0) == 0;
        return count;
    }

    // Leaves the id unset; Schedule returns the one the service gives.
    static GameNotification Reminder(const LocalDateTime& at) {
        GameNotification notification;
        notification.title = "Rooftops";
        notification.body = "Come back";
        notification.fireTime = at;
        notification.smallIcon = "icon_small";
        notification.largeIcon = "icon_big";
        notification.channel = "ChannelId";
        return notification;
    }
};

TEST_F(DesktopNotificationServiceTest, ScheduleWrittenByOneRunIsReadByTheNext) {
    auto* manager =
        SceneRef().CreateObject("Notifications")->AddComponent<engine::GameNotificationsManager>();
    manager->Initialize({{"ChannelId", "Defauilt Game Channel", "Generic Norification"}});
    std::optional<GameNotification> created = manager->CreateNotification();
    ASSERT_TRUE(created.has_value());
    *created = Reminder({2026, 12, 25, 13, 0, 0, 0});
    ASSERT_TRUE(manager->ScheduleNotification(*created).has_value());
    // A copy, since the service it comes from does not outlive the restart.
    const engine::NotificationState before = Service().State();

    RestartDesktop();
    EXPECT_EQ(Service().State().channels, before.channels);
    EXPECT_EQ(Service().State().pending, before.pending);

    // Reads the file directly to pin its field names and its time format, local time without a
    // zone, which files from earlier runs depend on.
    nlohmann::json file = nlohmann::json::parse(std::ifstream(File()));
    EXPECT_EQ(file["channels"][0]["name"], "Defauilt Game Channel");
    EXPECT_EQ(file["pending"][0]["fireTime"], "2026-12-25T13:00:00");
    EXPECT_EQ(file["pending"][0]["smallIcon"], "icon_small");
    EXPECT_TRUE(file["displayed"].is_array());
}

TEST(NotificationServiceBatch, ChangesInABatchArePersistedOnceWhenTheOutermostEnds) {
    // Stands in for the file: it counts the writes and notes how many notifications were pending
    // at the latest one.
    class Counting final : public engine::NotificationService {
    public:
        int writes = 0;
        std::size_t pendingAtLastWrite = 0;

    protected:
        void Persist() override {
            ++writes;
            pendingAtLastWrite = State().pending.size();
        }
    };
    Counting service;
    GameNotification reminder;
    reminder.fireTime = {2027, 1, 1, 0, 0, 0, 0};
    service.Schedule(reminder);
    EXPECT_EQ(service.writes, 1) << "outside a batch, every change";
    {
        // Inside the batch the cancel leaves 0 pending, the inner batch adds 2 and the last
        // Schedule 1, so the single write at the end sees 3.
        engine::NotificationService::PersistBatch batch(service);
        service.CancelAllScheduled();
        {
            engine::NotificationService::PersistBatch inner(service);
            service.Schedule(reminder);
            service.Schedule(reminder);
        }
        // The inner batch has ended with changes made, yet only the outermost may write.
        EXPECT_EQ(service.writes, 1) << "nothing while the outer batch lives";
        service.Schedule(reminder);
    }
    EXPECT_EQ(service.writes, 2);
    EXPECT_EQ(service.pendingAtLastWrite, 3u) << "the write holds every change";
    { engine::NotificationService::PersistBatch idle(service); }
    EXPECT_EQ(service.writes, 2) << "a batch without changes writes nothing";
}

TEST_F(DesktopNotificationServiceTest, NotificationsThatFellDueWhileClosedAreDisplayed) {
    // Local now is 13:00 on the 23rd.
    Service().Schedule(Reminder({2026, 12, 23, 12, 59, 59, 0}));
    // One reminder is a second past and one a second ahead of local now. Compared with 12:00 UTC
    // both would still lie ahead, so the test also proves that the zone is applied.
    Service().Schedule(Reminder({2026, 12, 23, 13, 0, 1, 0}));
    RestartDesktop();
    ASSERT_EQ(Service().State().displayed.size(), 1u);
    EXPECT_EQ(Service().State().displayed[0].fireTime,
              (LocalDateTime{2026, 12, 23, 12, 59, 59, 0}));
    EXPECT_EQ(Service().State().pending.size(), 1u);
}

TEST_F(DesktopNotificationServiceTest, IdsAreNeverReusedNorTheOpeningOne) {
    const std::int32_t first = Service().Schedule(Reminder({2027, 1, 1, 0, 0, 0, 0}));
    EXPECT_GT(first, 0);
    Service().CancelAllScheduled();
    // An id the record does not know. If first is 1, the app is opened from 11 and the next id
    // must be at least 12, or a new notification could be mistaken for the opening one.
    RestartDesktop(/*openedFrom=*/first + 10);
    const std::int32_t next = Service().Schedule(Reminder({2027, 1, 1, 0, 0, 0, 0}));
    EXPECT_GT(next, first + 10);

    ASSERT_TRUE(Service().GetLastNotificationIntent().has_value());
    EXPECT_EQ(Service().GetLastNotificationIntent()->id, first + 10);
    // The id is still reported, but no content can be attached to it.
    EXPECT_FALSE(Service().GetLastNotificationIntent()->notification.has_value());
}

TEST_F(DesktopNotificationServiceTest, OpeningNotificationOnRecordComesWithTheIntent) {
    // Due thirteen hours before local now, so it is past its time when the restart looks it up by
    // id.
    const std::int32_t id = Service().Schedule(Reminder({2026, 12, 23, 0, 0, 0, 0}));
    RestartDesktop(id);
    auto intent = Service().GetLastNotificationIntent();
    ASSERT_TRUE(intent && intent->notification);
    EXPECT_EQ(intent->notification->body, "Come back");
    // The intent belongs to one run; a start without an opening id must not bring it back.
    RestartDesktop();
    EXPECT_FALSE(Service().GetLastNotificationIntent().has_value());
}

TEST_F(DesktopNotificationServiceTest, UnusableFileIsMovedAsideAndAFreshRecordStarted) {
    // The cases go from broken syntax to a single bad value. One bad entry, such as 30 February or
    // a negative id, condemns the whole file.
    const std::pair<const char*, const char*> cases[] = {
        {"not JSON", "{\"pending\": ["},
        {"root a list", "[]"},
        {"pending not a list", R"({"pending": 3})"},
        {"entry without time", R"({"pending": [{"id": 1, "title": "t", "body": "b"}]})"},
        {"impossible date",
         R"({"pending": [{"id": 1, "title": "t", "body": "b", "fireTime": "2026-02-30T10:00:00"}]})"},
        {"negative id",
         R"({"pending": [{"id": -4, "title": "t", "body": "b", "fireTime": "2026-02-03T10:00:00"}]})"},
    };
    // Copies from earlier cases stay in the folder, so the count grows by one per case.
    int expectedCopies = 0;
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        WriteFile(text);
        // Cleared before the restart so that the count covers this case's error line alone.
        log_.Clear();
        RestartDesktop();
        EXPECT_EQ(DamagedCopies(), ++expectedCopies);
        EXPECT_EQ(log_.Count("[error] Notifications file"), 1);
        EXPECT_TRUE(Service().State().pending.empty());
        // The service must still take new notifications after the old file was moved.
        Service().Schedule(Reminder({2027, 1, 1, 0, 0, 0, 0}));
        EXPECT_EQ(Service().State().pending.size(), 1u);
    }
}

TEST(IsoText, ReadsOnlyWellFormedLocalTimes) {
    // The text has no fraction: 999 ms are dropped, not rounded up to the next second.
    EXPECT_EQ(engine::ToIsoText({2026, 1, 2, 3, 4, 5, 999}), "2026-01-02T03:04:05");
    EXPECT_EQ(engine::ParseIsoText("2024-02-29T23:59:59"),
              (LocalDateTime{2024, 2, 29, 23, 59, 59, 0}));
    // The whole text must fit the pattern. A lenient number reader would accept the sign in "+026"
    // or stop quietly at the "x" or "Z"; 2025 has no 29 February, and hour 24 is refused.
    for (const char* bad : {"", "2026-12-25", "2026-12-25 10:00:00", "2026-13-01T00:00:00",
                            "2025-02-29T00:00:00", "2026-12-25T24:00:00", "2026-12-25T10:00:0x",
                            "2026-12-25T10:00:00Z", "+026-12-25T10:00:00"})
        EXPECT_FALSE(engine::ParseIsoText(bad).has_value()) << bad;
}

}  // namespace
