/*
 * Follows notifications from NotificationsUtils through a manager component to the engine's
 * NotificationService, whose pending, displayed and channel lists show the outcome. Initialize
 * must come first, as it supplies the manager that the other calls work with. DeliverDue takes the
 * present time as an argument, so a test decides which notifications have fired without waiting.
 */
#include "core/NotificationsUtils.h"

#include <gtest/gtest.h>

#include "engine/platform/GameNotificationsManager.h"
#include "engine/platform/LocalNotifications.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameNotificationChannel;
using engine::LocalDateTime;
using engine::NotificationService;

// Later than the 2021 moment passed to DeliverDue in these tests, so a notification with this time
// stays pending.
const LocalDateTime kChristmas{2026, 12, 25, 10, 0, 0, 0};

class NotificationsUtilsTest : public testsupport::EngineFixture {
protected:
    // Dereferences the registered service, so it must not be called once a test has set that
    // service to null.
    NotificationService& Service() { return *Eng().services().Get<NotificationService>(); }
    // Returns a plain pointer to a component on a scene object; the caller does not own it.
    engine::GameNotificationsManager* AddManager() {
        return SceneRef()
            .CreateObject("Notifications")
            ->AddComponent<engine::GameNotificationsManager>();
    }

    tavi::NotificationsUtils utils_;
};

TEST_F(NotificationsUtilsTest, WithoutAManagerOnlyErrorsAreLogged) {
    utils_.Initialize(nullptr);
    utils_.CancelNotifications();
    utils_.SendNotification("Title", "Body", kChristmas);

    EXPECT_EQ(
        log_.Count("[error] [TaviCore]: Notifications: Notifications manager don't inialized"), 1);
    // Cancelling without a manager must not report success.
    EXPECT_FALSE(log_.Contains("All canceled"));
    EXPECT_EQ(log_.Count("[error] [TaviCore]: Notifications: Can't schedule notification: "
                         "Notifications manager is null"),
              1);
    EXPECT_TRUE(Service().State().pending.empty());
}

TEST_F(NotificationsUtilsTest, ScheduledNotificationCarriesTextsTimeIconsAndChannel) {
    utils_.Initialize(AddManager());
    EXPECT_TRUE(log_.Contains("[info] [TaviCore]: Notifications: Initialized"));
    // The texts are compared exactly, spelling included, so they have to change together with the
    // ones the code registers.
    const std::vector<GameNotificationChannel> channel = {
        {"ChannelId", "Defauilt Game Channel", "Generic Norification"}};
    EXPECT_EQ(Service().State().channels, channel);

    utils_.SendNotification("Rooftops", "Come back", kChristmas);
    // An ASSERT, because the next line indexes the first element.
    ASSERT_EQ(Service().State().pending.size(), 1u);
    const engine::GameNotification& sent = Service().State().pending[0];
    EXPECT_EQ(sent.title, "Rooftops");
    EXPECT_EQ(sent.body, "Come back");
    EXPECT_EQ(sent.fireTime, kChristmas);
    EXPECT_EQ(sent.smallIcon, "icon_small");
    EXPECT_EQ(sent.largeIcon, "icon_big");
    EXPECT_EQ(sent.channel, "ChannelId");
    EXPECT_TRUE(
        log_.Contains("[info] [TaviCore]: Notifications: Schedule New: Title[Rooftops]. "
                      "Message[Come back]. Time[2026-12-25T10:00:00]"));
}

TEST_F(NotificationsUtilsTest, CancelRemovesPendingAndDisplayed) {
    utils_.Initialize(AddManager());
    utils_.SendNotification("A", "a", kChristmas);
    // Fires in 2020, so delivery at 2021 moves it to the displayed list while the first stays
    // pending. Cancelling then has one entry to remove from either list.
    utils_.SendNotification("B", "b", {2020, 1, 1, 0, 0, 0, 0});
    Service().DeliverDue({2021, 1, 1, 0, 0, 0, 0});
    ASSERT_EQ(Service().State().displayed.size(), 1u);

    utils_.CancelNotifications();
    EXPECT_TRUE(Service().State().pending.empty());
    EXPECT_TRUE(Service().State().displayed.empty());
    EXPECT_TRUE(log_.Contains("[info] [TaviCore]: Notifications: All canceled"));
}

TEST_F(NotificationsUtilsTest, ManagerWithoutServiceCannotCreateNotifications) {
    // Removed before the manager is added, so the manager has no service to work with from the
    // start.
    Eng().services().Set<NotificationService>(nullptr);
    utils_.Initialize(AddManager());
    utils_.SendNotification("A", "a", kChristmas);
    EXPECT_TRUE(log_.Contains("[error] [TaviCore]: Notifications: Can't create new notifications"));
    EXPECT_FALSE(utils_.IsOpenFromNotification());
}

TEST_F(NotificationsUtilsTest, OpeningNotificationIsReportedOnceAndRemoved) {
    utils_.Initialize(AddManager());
    utils_.SendNotification("Old", "old", {2020, 1, 1, 0, 0, 0, 0});
    // The id is copied now because delivery takes this notification out of the pending list.
    const std::int32_t opened = Service().State().pending[0].id;
    Service().DeliverDue({2021, 1, 1, 0, 0, 0, 0});
    utils_.SendNotification("New", "new", kChristmas);
    Service().SetOpenedFrom(opened);

    // The first call uses up the opening and removes that notification from the displayed list;
    // the second then has nothing to report. The one still pending must survive.
    EXPECT_TRUE(utils_.IsOpenFromNotification());
    EXPECT_FALSE(utils_.IsOpenFromNotification());
    EXPECT_TRUE(Service().State().displayed.empty());
    ASSERT_EQ(Service().State().pending.size(), 1u);
    EXPECT_EQ(Service().State().pending[0].title, "New");
}

TEST_F(NotificationsUtilsTest, NoOpeningOrIdZeroIsNeverReported) {
    utils_.Initialize(AddManager());
    EXPECT_FALSE(utils_.IsOpenFromNotification());
    // Id 0 counts as no opening, the same as when none was set.
    Service().SetOpenedFrom(0);
    EXPECT_FALSE(utils_.IsOpenFromNotification());
    EXPECT_FALSE(utils_.IsOpenFromNotification());
}

}  // namespace
