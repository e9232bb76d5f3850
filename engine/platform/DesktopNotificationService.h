#pragma once
// The local-notification service of the desktop build. A desktop has no phone notification
// centre, so the service keeps its record, channels, pending and displayed notifications, in
// "notifications.json" of the data folder, replaced atomically after every change: a schedule
// made by one run is there for the next. Pending notifications whose time passed while the app
// was closed count as displayed when the service starts. The notification that opened the app
// is the one the app was started with (--opened-from-notification ID).

#include <filesystem>

#include "engine/platform/LocalNotifications.h"

namespace engine {

class DesktopNotificationService final : public NotificationService {
public:
    // Reads `file`; a file that cannot be read is moved aside (logged) and a fresh record
    // started. `now` is the local time used to deliver what fell due meanwhile.
    DesktopNotificationService(std::filesystem::path file, std::optional<std::int32_t> openedFromId,
                               const LocalDateTime& now);

    const std::filesystem::path& File() const { return file_; }

protected:
    void Persist() override;

private:
    void Load();
    void StartFresh(const std::string& problem);

    std::filesystem::path file_;
    bool reportedWriteFailure_ = false;
};

}  // namespace engine
