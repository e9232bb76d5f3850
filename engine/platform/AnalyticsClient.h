#pragma once
// The attribution-analytics service client: one client per account key, which connects and
// sends named events with or without a string value. What happens to the events (queueing,
// upload) is the client's business. The desktop client writes every connection and event to a
// durable outbox in the data folder. The account key identifies the client and is never
// logged or written out.

#include <string_view>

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

}  // namespace engine
