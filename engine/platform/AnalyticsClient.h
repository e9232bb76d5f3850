#pragma once
// The attribution-analytics service client: one client per account key, which connects and
// sends named events with or without a string value. What happens to the events (queueing,
// upload) is the client's business. The desktop client writes every connection and event to a
// durable outbox in the data folder; the recording double keeps them in memory for tests.
// The account key identifies the client and is never logged or written out.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void Connect() = 0;
    virtual void SendEvent(std::string_view name) = 0;
    virtual void SendEvent(std::string_view name, std::string_view value) = 0;
};

// The service: hands out the client of an account key (the same client each time).
class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual AnalyticsClient& GetInstance(std::string_view apiKey) = 0;
};

// One call that reached a recording client.
struct AnalyticsCall {
    std::string type;  // "connect" or "event"
    std::string name;
    std::optional<std::string> value;

    bool operator==(const AnalyticsCall&) const = default;
};

// Keeps every call in order, for tests. Every key gets its own client; the calls of all of
// them go to one list.
class RecordingAttributionService final : public AttributionService {
public:
    RecordingAttributionService();
    ~RecordingAttributionService() override;

    AnalyticsClient& GetInstance(std::string_view apiKey) override;

    const std::vector<AnalyticsCall>& Calls() const { return calls_; }
    // The distinct keys clients were asked for, in first-asked order.
    const std::vector<std::string>& Keys() const { return keys_; }
    void Clear() { calls_.clear(); }

private:
    class Client;
    std::vector<AnalyticsCall> calls_;
    std::vector<std::string> keys_;
    std::map<std::string, std::unique_ptr<Client>, std::less<>> clients_;
};

}  // namespace engine
