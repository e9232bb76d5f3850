/*
 * Schedules and cancels local notifications and recognises a start from one. Initialize must come
 * first for CancelNotifications and SendNotification, which work through the stored manager
 * handle. IsOpenFromNotification asks the static Service() instead, so it does not depend on that
 * handle.
 */
#include "core/NotificationsUtils.h"

#include "core/Constants.h"
#include "engine/platform/GameNotificationsManager.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Log.h"

namespace tavi {

namespace {

const engine::GameNotificationChannel kGameChannel{"ChannelId", "Defauilt Game Channel",
                                                   "Generic Norification"};

void LogCore(const std::string& message) {
    engine::LogInfo(Constants::CoreNameLog + message);
}

void LogCoreError(const std::string& message) {
    engine::LogError(Constants::CoreNameLog + message);
}

}  // namespace

void NotificationsUtils::Initialize(engine::GameNotificationsManager* manager) {
    // Returns before the assignment, so a null argument leaves the stored handle as it was.
    if (manager == nullptr) {
        LogCoreError("Notifications: Notifications manager don't inialized");
        return;
    }
    notificationsManager = manager;
    manager->Initialize({kGameChannel});
    LogCore("Notifications: Initialized");
}

void NotificationsUtils::CancelNotifications() {
    engine::GameNotificationsManager* manager = notificationsManager.Get();
    // Having no manager is passed over silently here, whereas SendNotification logs it as an
    // error.
    if (manager == nullptr)
        return;
    manager->CancelAllNotifications();
    manager->DismissAllNotifications();
    LogCore("Notifications: All canceled");
}

bool NotificationsUtils::IsOpenFromNotification() {
    engine::NotificationService* service = engine::GameNotificationsManager::Service();
    if (service == nullptr)
        return false;
    std::optional<engine::NotificationIntent> intent = service->GetLastNotificationIntent();
    // The same intent can be returned again on later calls, so its id is compared with the last
    // one handled: for id 7 the first call gives true and the next gives false.
    if (!intent || intent->id == lastAndroidNotificationId)
        return false;
    // Held only in this object's memory; nothing here saves it between runs.
    lastAndroidNotificationId = intent->id;
    service->CancelDisplayed(intent->id);
    service->CancelScheduled(intent->id);
    return true;
}

void NotificationsUtils::SendNotification(std::string_view title, std::string_view body,
                                          const engine::LocalDateTime& deliveryTime) {
    engine::GameNotificationsManager* manager = notificationsManager.Get();
    if (manager == nullptr) {
        LogCoreError("Notifications: Can't schedule notification: Notifications manager is null");
        return;
    }
    std::optional<engine::GameNotification> notification = manager->CreateNotification();
    if (!notification) {
        LogCoreError("Notifications: Can't create new notifications");
        return;
    }
    // The views are copied into strings the notification owns, so the caller's text need not
    // outlive this call.
    notification->title = std::string(title);
    notification->body = std::string(body);
    // Passed on unchanged; a time already past is not checked for here.
    notification->fireTime = deliveryTime;
    notification->smallIcon = "icon_small";
    notification->largeIcon = "icon_big";
    manager->ScheduleNotification(*notification);
    LogCore("Notifications: Schedule New: Title[" + std::string(title) + "]. Message[" +
            std::string(body) + "]. Time[" + engine::ToIsoText(deliveryTime) + "]");
}

}  // namespace tavi
