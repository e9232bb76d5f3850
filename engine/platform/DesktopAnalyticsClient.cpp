/*
 * Turns analytics calls into JSON lines appended to one outbox file. The service checks an
 * existing outbox once, at construction, then creates a client per account key on demand. Clients
 * build a record stamped with the current clock and pass it to the service's Append, so they all
 * share one file and one failure flag. A failed write is logged, not thrown.
 */
#include "engine/platform/DesktopAnalyticsClient.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/platform/Clock.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// A line the outbox may hold: an object with a string "type".
bool IsOutboxRecord(std::string_view line) {
    std::optional<nlohmann::json> record = ParseJsonText(line);
    if (!record || !record->is_object())
        return false;
    auto type = record->find("type");
    return type != record->end() && type->is_string();
}

// Where the outbox text first goes wrong, or nothing when every line is a record. The text
// must end with a line break: a last line without one is a write that was cut short.
std::optional<std::string> OutboxProblem(const std::string& text) {
    // Once this passes, each search for a line break in the loop below succeeds, so `end` is never
    // npos. Empty text passes and counts as a good outbox.
    if (!text.empty() && text.back() != '\n')
        return std::string("the last line is cut short");
    std::size_t start = 0;
    for (std::size_t lineNumber = 1; start < text.size(); ++lineNumber) {
        std::size_t end = text.find('\n', start);
        std::string_view line(text.data() + start, end - start);
        if (!IsOutboxRecord(line))
            return fmt::format("line {} is not an outbox record", lineNumber);
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

// Holds no key, so none can reach a record. The service owns its clients, which keeps the
// reference back to it valid for their whole life.
class DesktopAttributionService::Client final : public AnalyticsClient {
public:
    explicit Client(DesktopAttributionService& service) : service_(service) {}

    void Connect() override {
        nlohmann::ordered_json record;
        record["type"] = "connect";
        record["time"] = Clock::Current().UnixMilliseconds();
        service_.Append(record.dump());
    }
    void SendEvent(std::string_view name) override { Send(name, nullptr); }
    void SendEvent(std::string_view name, std::string_view value) override { Send(name, &value); }

private:
    // A null `value` leaves the field out, while an empty string is written as "value": "". The
    // ordered JSON type keeps the fields in the order they are set here, and dump escapes line
    // breaks inside the texts, so a record stays on one line.
    void Send(std::string_view name, const std::string_view* value) {
        nlohmann::ordered_json record;
        record["type"] = "event";
        record["name"] = std::string(name);
        if (value != nullptr)
            record["value"] = std::string(*value);
        record["time"] = Clock::Current().UnixMilliseconds();
        // Replace rather than throw on text that is not valid UTF-8: an event is never lost
        // to its own content.
        service_.Append(
            record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }

    DesktopAttributionService& service_;
};

DesktopAttributionService::DesktopAttributionService(std::filesystem::path outbox)
    : outbox_(std::move(outbox)) {
    CheckOutbox();
}

DesktopAttributionService::~DesktopAttributionService() = default;

void DesktopAttributionService::CheckOutbox() {
    std::error_code ignored;
    // A missing outbox is normal on a first run; the first append creates it.
    if (!std::filesystem::exists(outbox_, ignored))
        return;
    std::string error;
    std::optional<std::string> text = ReadWholeFile(outbox_, &error);
    // A failed read and a bad line take the same path from here: `problem` holds the read error or
    // the first fault found.
    std::optional<std::string> problem = text ? OutboxProblem(*text) : error;
    if (!problem)
        return;
    std::optional<std::filesystem::path> aside = MoveAsideDamaged(outbox_);
    LogError(fmt::format(
        "Analytics outbox {} cannot be used ({}); {}, and a fresh one is started", outbox_.string(),
        *problem, aside ? "it is kept as " + aside->string() : "it could not be moved aside"));
}

AnalyticsClient& DesktopAttributionService::GetInstance(std::string_view apiKey) {
    // The map's transparent comparison lets the key be looked up without building a string; one is
    // made only for a new client. Clients live on the heap and are not removed before the service
    // goes, so returned references stay valid as the map grows.
    auto found = clients_.find(apiKey);
    if (found == clients_.end())
        found = clients_.emplace(std::string(apiKey), std::make_unique<Client>(*this)).first;
    return *found->second;
}

void DesktopAttributionService::Append(const std::string& line) {
    std::string error;
    if (AppendLineDurably(outbox_, line, &error)) {
        reportedWriteFailure_ = false;
        return;
    }
    // Logs once per run of failures, and a success re-arms it: fail, fail, succeed, fail logs
    // twice.
    if (!reportedWriteFailure_) {
        reportedWriteFailure_ = true;
        LogError(
            fmt::format("Analytics outbox {} cannot be written ({}); events are dropped until "
                        "it can",
                        outbox_.string(), error));
    }
}

}  // namespace engine
