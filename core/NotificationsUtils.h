#pragma once
// The framework's thin layer over the local-notification manager: sets it up with the game's
// one channel, cancels everything scheduled or shown, tells whether the app was opened from
// one of its notifications (once per notification), and schedules a notification with a
// title, a body and a local delivery time. Every failure is an error line; nothing throws.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/Clock.h"
#include "engine/scene/Handle.h"

namespace engine {
class GameNotificationsManager;
}

namespace tavi {

class NotificationsUtils final {
public:
    // Stores the manager and registers the channel; an absent manager is logged and stays
    // absent.
    void Initialize(engine::GameNotificationsManager* manager);
    void CancelNotifications();
    // True once for each notification that opened the app.
    bool IsOpenFromNotification();
    void SendNotification(std::string_view title, std::string_view body,
                          const engine::LocalDateTime& deliveryTime);

private:
    engine::Handle<engine::GameNotificationsManager> notificationsManager;
    [[maybe_unused]] std::string lastiOSdNotificationId;  // kept for the phone build
    std::int32_t lastAndroidNotificationId = 0;
};

}  // namespace tavi
