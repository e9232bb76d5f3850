#pragma once
// The analytics double: keeps every call that reached any of its clients, in order.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AnalyticsClient.h"

namespace testsupport {

// One call that reached a recording client.
struct AnalyticsCall {
    std::string type;  // "connect" or "event"
    std::string name;
    std::optional<std::string> value;

    bool operator==(const AnalyticsCall&) const = default;
};

// Every key gets its own client; the calls of all of them go to one list.
class RecordingAttributionService final : public engine::AttributionService {
public:
    RecordingAttributionService();
    ~RecordingAttributionService() override;

    engine::AnalyticsClient& GetInstance(std::string_view apiKey) override;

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

}  // namespace testsupport
