#pragma once
// The attribution-analytics service of the desktop build. There is no service to upload to,
// so every connection and event goes, one JSON object a line, to the durable outbox
// "analytics-outbox.jsonl" of the data folder, flushed per line:
//   {"type": "connect", "time": ms}
//   {"type": "event", "name": "lose_focus", "value": "HOME", "time": ms}
// An uploader can drain it later. The account key selects the client and is never written.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/AnalyticsClient.h"

namespace engine {

class DesktopAttributionService final : public AttributionService {
public:
    // Checks the outbox: one that cannot be read, or holds a line that is not an event
    // record, is moved aside (logged) and a fresh one started on the next write.
    explicit DesktopAttributionService(std::filesystem::path outbox);
    ~DesktopAttributionService() override;

    AnalyticsClient& GetInstance(std::string_view apiKey) override;

    const std::filesystem::path& Outbox() const { return outbox_; }

private:
    class Client;
    friend class Client;
    void CheckOutbox();
    void Append(const std::string& line);

    std::filesystem::path outbox_;
    bool reportedWriteFailure_ = false;
    std::map<std::string, std::unique_ptr<Client>, std::less<>> clients_;
};

}  // namespace engine
