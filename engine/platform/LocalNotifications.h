#pragma once
// The phone's local-notification service as the game sees it: channels, notifications waiting
// for their time (pending), notifications already delivered (displayed), and the notification
// whose tap opened the app. This class keeps all of that in memory and serves as the test
// double; the desktop service (DesktopNotificationService) adds a file so that a schedule
// survives a restart. The game reaches it through GameNotificationsManager and the engine's
// services.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Clock.h"

namespace engine {

struct GameNotificationChannel {
    std::string id;
    std::string name;
    std::string description;

    bool operator==(const GameNotificationChannel&) const = default;
};

struct GameNotification {
    std::int32_t id = 0;  // given by the service when the notification is scheduled
    std::string title;
    std::string body;
    LocalDateTime fireTime;  // local date and time of delivery
    std::string smallIcon;
    std::string largeIcon;
    std::string channel;

    bool operator==(const GameNotification&) const = default;
};

// What the service knows of the notification that opened the app.
struct NotificationIntent {
    std::int32_t id = 0;
    // The notification itself, when it is still on record.
    std::optional<GameNotification> notification;
};

struct NotificationState {
    std::vector<GameNotificationChannel> channels;
    std::vector<GameNotification> pending;
    std::vector<GameNotification> displayed;
    std::int32_t nextId = 1;
};

// "2026-12-25T10:00:00": the local ISO 8601 form of the notifications file.
std::string ToIsoText(const LocalDateTime& time);
// The inverse of ToIsoText; nothing for text of another shape or an impossible date.
std::optional<LocalDateTime> ParseIsoText(std::string_view text);

// The notifications file: {"channels": [...], "pending": [...], "displayed": [...], "nextId"}.
nlohmann::json NotificationStateToJson(const NotificationState& state);
// Nothing (with `error` set) when the document does not have that shape.
std::optional<NotificationState> NotificationStateFromJson(const nlohmann::json& document,
                                                           std::string* error = nullptr);

class NotificationService {
public:
    explicit NotificationService(std::optional<std::int32_t> openedFromId = std::nullopt)
        : openedFromId_(openedFromId) {}
    virtual ~NotificationService() = default;
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    // Adds the channels, replacing any earlier channel of the same id.
    void RegisterChannels(const std::vector<GameNotificationChannel>& channels);
    // Schedules a copy of `notification` under a new id, which it returns. Ids start at 1, are
    // never reused within the record, and never equal the id that opened the app.
    std::int32_t Schedule(GameNotification notification);
    void CancelAllScheduled();
    void CancelAllDisplayed();
    void CancelScheduled(std::int32_t id);
    void CancelDisplayed(std::int32_t id);
    // Moves the pending notifications whose time has come (by `now`, local) to the displayed
    // ones, as the phone would have shown them.
    void DeliverDue(const LocalDateTime& now);

    // The notification whose tap opened the app, if any. It stays the same for the whole run.
    std::optional<NotificationIntent> GetLastNotificationIntent() const;
    void SetOpenedFrom(std::optional<std::int32_t> id) { openedFromId_ = id; }

    const NotificationState& State() const { return state_; }

    // While one lives, changes are kept and persisted once, when the last one ends: a
    // schedule of several notifications is one write of the record, not one per change.
    class PersistBatch {
    public:
        explicit PersistBatch(NotificationService& service) : service_(service) {
            ++service_.batchDepth_;
        }
        ~PersistBatch() {
            if (--service_.batchDepth_ == 0 && service_.changedInBatch_) {
                service_.changedInBatch_ = false;
                service_.Persist();
            }
        }
        PersistBatch(const PersistBatch&) = delete;
        PersistBatch& operator=(const PersistBatch&) = delete;

    private:
        NotificationService& service_;
    };

protected:
    // Called after every change (once per batch); the desktop service writes its file here.
    virtual void Persist() {}
    NotificationState& MutableState() { return state_; }

private:
    void Changed();

    NotificationState state_;
    std::optional<std::int32_t> openedFromId_;
    int batchDepth_ = 0;
    bool changedInBatch_ = false;
};

}  // namespace engine
