/*
 * Records analytics calls instead of sending them. GetInstance makes a client the first time a key
 * is asked for and returns the same one afterwards; all clients append to the service's single
 * list, which keeps the order across keys.
 */
#include "support/RecordingAttributionService.h"

namespace testsupport {

class RecordingAttributionService::Client final : public engine::AnalyticsClient {
public:
    explicit Client(std::vector<AnalyticsCall>& calls) : calls_(calls) {}

    void Connect() override { calls_.push_back({"connect", {}, std::nullopt}); }
    void SendEvent(std::string_view name) override {
        // No value is stored as nullopt, so this differs from an event sent with an empty value.
        calls_.push_back({"event", std::string(name), std::nullopt});
    }
    void SendEvent(std::string_view name, std::string_view value) override {
        calls_.push_back({"event", std::string(name), std::string(value)});
    }

private:
    // Refers to the service's own list, so a client must not outlive the service.
    std::vector<AnalyticsCall>& calls_;
};

RecordingAttributionService::RecordingAttributionService() = default;
RecordingAttributionService::~RecordingAttributionService() = default;

engine::AnalyticsClient& RecordingAttributionService::GetInstance(std::string_view apiKey) {
    auto found = clients_.find(apiKey);
    if (found == clients_.end()) {
        keys_.emplace_back(apiKey);
        found = clients_.emplace(std::string(apiKey), std::make_unique<Client>(calls_)).first;
    }
    return *found->second;
}

}  // namespace testsupport
