#pragma once
// The local-notification manager: the scene component through which the game sets up its
// notification channels and schedules, cancels and dismisses its notifications. It forwards
// to the notification service installed in the engine's services (the desktop file-backed one
// in the game, an in-memory one in tests); without a service it schedules nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/LocalNotifications.h"
#include "engine/scene/Component.h"

namespace engine {

class GameNotificationsManager final : public Component {
public:
    // Registers the channels with the service. Notifications can be created from then on;
    // they go to the first channel unless told otherwise.
    void Initialize(const std::vector<GameNotificationChannel>& channels);
    bool Initialized() const { return initialized_; }

    // A blank notification to fill in and schedule; nothing before Initialize or when no
    // notification service is installed.
    std::optional<GameNotification> CreateNotification() const;
    // Schedules the notification at its fire time; the id it was given, or nothing when no
    // service is installed.
    std::optional<std::int32_t> ScheduleNotification(const GameNotification& notification);
    // Cancels every notification still waiting for its time.
    void CancelAllNotifications();
    // Removes every notification already delivered.
    void DismissAllNotifications();

    // The installed notification service, or nullptr.
    static NotificationService* Service();

private:
    bool initialized_ = false;
    std::string defaultChannel_;
};

}  // namespace engine
