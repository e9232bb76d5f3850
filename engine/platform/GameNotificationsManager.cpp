/*
 * Passes each request on to the notification service of the running engine, which is looked up
 * afresh on every call, so no pointer to it is kept here. Initialize must run before
 * CreateNotification, which relies on the flag and the default channel it leaves behind;
 * scheduling, cancelling and dismissing need only the service.
 */
#include "engine/platform/GameNotificationsManager.h"

#include "engine/Engine.h"

namespace engine {

NotificationService* GameNotificationsManager::Service() {
    return Engine::Exists() ? Engine::Get().services().Get<NotificationService>() : nullptr;
}

void GameNotificationsManager::Initialize(const std::vector<GameNotificationChannel>& channels) {
    NotificationService* service = Service();
    if (service == nullptr)
        return;
    service->RegisterChannels(channels);
    // An empty list leaves the default channel empty, yet the manager still counts as initialized
    // and hands out notifications.
    defaultChannel_ = channels.empty() ? std::string() : channels.front().id;
    initialized_ = true;
}

std::optional<GameNotification> GameNotificationsManager::CreateNotification() const {
    if (!initialized_ || Service() == nullptr)
        return std::nullopt;
    GameNotification notification;
    notification.channel = defaultChannel_;
    return notification;
}

std::optional<std::int32_t> GameNotificationsManager::ScheduleNotification(
    const GameNotification& notification) {
    NotificationService* service = Service();
    if (service == nullptr)
        return std::nullopt;
    return service->Schedule(notification);
}

void GameNotificationsManager::CancelAllNotifications() {
    if (NotificationService* service = Service())
        service->CancelAllScheduled();
}

void GameNotificationsManager::DismissAllNotifications() {
    if (NotificationService* service = Service())
        service->CancelAllDisplayed();
}

}  // namespace engine
