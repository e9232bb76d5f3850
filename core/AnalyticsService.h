#pragma once
// The framework's facade for analytics: connects the attribution-analytics client once at
// boot (and again when the app resumes) and maps each reportable moment of the game to its
// fixed event name, sent alone or with one string value. The account key is a build setting;
// it is handed to the client and never logged.

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tavi {

// Extra data of an event: names mapped to values of any type.
using AnalyticsEventData = std::map<std::string, std::any>;

class AnalyticsService final {
public:
    AnalyticsService() = delete;

    static void Initialize();
    static void TenjinConnect();
    static void TenjinSendEvent(std::string_view eventName);
    static void TenjinSendEvent(std::string_view eventName, std::string_view evenValue);
    // Connects again after the app comes back; sends no event.
    static void AppResumed();
    // Accepted and dropped: the service has no custom events.
    static void CustomEvent(std::string_view eventName, const AnalyticsEventData& eventData);

    static void AppStart();
    static void AppFinish();
    static void GameStart();
    static void GameOver();
    // The data is not sent; the event is the same as without it.
    static void GameOver(const AnalyticsEventData& eventData);
    static void ScreenShow(std::string_view screenName);
    static void LoseFocus(std::string_view screenName);
    static void ADInterstitialShow();
    static void ADRewardShow();
    static void ADRewardError(std::string_view message);
    static void ADRewardCanceled();
    static void ADRewardFinished();
    static void StageComplete(std::int32_t stage);
    static void StageFail(std::int32_t stage);
};

}  // namespace tavi
