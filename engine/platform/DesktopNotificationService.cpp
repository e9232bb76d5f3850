/*
 * Keeps the notification state in a JSON file, loading it at construction and rewriting it whole
 * in Persist. The state itself lives in the base class; this class reads it through State and
 * replaces it through MutableState. A file that fails at any stage of loading leads to an empty
 * state, and a failed save leaves the state in memory as it is.
 */
#include "engine/platform/DesktopNotificationService.h"

#include <fmt/format.h>

#include "engine/platform/DataFiles.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Log.h"

namespace engine {

DesktopNotificationService::DesktopNotificationService(std::filesystem::path file,
                                                       std::optional<std::int32_t> openedFromId,
                                                       const LocalDateTime& now)
    : NotificationService(openedFromId), file_(std::move(file)) {
    // Loading comes first because what is due is judged from the restored state; the other way
    // round, notifications that passed while the app was closed would be missed.
    Load();
    DeliverDue(now);
}

void DesktopNotificationService::Load() {
    std::error_code ignored;
    if (!std::filesystem::exists(file_, ignored))
        return;
    std::string error;
    std::optional<std::string> text = ReadWholeFile(file_, &error);
    if (!text) {
        StartFresh(error);
        return;
    }
    std::optional<nlohmann::json> document = ParseJsonText(*text, &error);
    if (!document) {
        StartFresh(error);
        return;
    }
    std::optional<NotificationState> state = NotificationStateFromJson(*document, &error);
    if (!state) {
        StartFresh(error);
        return;
    }
    // Reached only when reading, parsing and conversion have all succeeded, so a half-read state
    // is never installed.
    MutableState() = std::move(*state);
}

void DesktopNotificationService::StartFresh(const std::string& problem) {
    std::optional<std::filesystem::path> aside = MoveAsideDamaged(file_);
    LogError(
        fmt::format("Notifications file {} cannot be used ({}); {}, and a fresh one is started",
                    file_.string(), Escaped(problem),
                    aside ? "it is kept as " + aside->string() : "it could not be moved aside"));
    // Only memory is reset here; the new file appears with the next successful Persist.
    MutableState() = NotificationState{};
}

void DesktopNotificationService::Persist() {
    std::string error;
    if (WriteFileAtomically(file_, NotificationStateToJson(State()).dump(2) + "\n", &error)) {
        reportedWriteFailure_ = false;
        return;
    }
    // A lasting failure is logged once, and the next successful save clears the flag so that a
    // later one is logged again.
    if (!reportedWriteFailure_) {
        reportedWriteFailure_ = true;
        LogError(
            fmt::format("Notifications file {} cannot be written ({}); the schedule holds for "
                        "this run only",
                        file_.string(), error));
    }
}

}  // namespace engine
