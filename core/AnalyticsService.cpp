/*
 * Turns moments of the game into named analytics events. Apart from CustomEvent, the event methods
 * hand a fixed name, some with one text value, to a TenjinSendEvent overload, which gets the
 * client from Client() and forwards to it at once. Nothing is queued here, so an event raised
 * while no service is installed is lost, and connecting before sending is left to the callers.
 */
#include "core/AnalyticsService.h"

#include <string>

#include "core/Constants.h"
#include "engine/Engine.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/Log.h"

#ifndef ROOFTOPS_ANALYTICS_API_KEY
#error "ROOFTOPS_ANALYTICS_API_KEY must be given by the build (the analytics account key)"
#endif

namespace tavi {

namespace {

// The account key, from the build settings.
constexpr std::string_view TENJIN_API = ROOFTOPS_ANALYTICS_API_KEY;

// The client of the account, obtained anew for every call; nullptr (logged once) when no
// analytics service is installed, so the game goes on without analytics.
engine::AnalyticsClient* Client() {
    // Exists() is asked before Get(), so a call made while there is no engine ends in the same
    // nullptr as a missing service.
    engine::AttributionService* service =
        engine::Engine::Exists()
            ? engine::Engine::Get().services().Get<engine::AttributionService>()
            : nullptr;
    if (service == nullptr) {
        // Static, so the error appears once per run however many events are dropped; a service
        // installed later is still picked up by the next call.
        static bool reported = false;
        if (!reported) {
            reported = true;
            engine::LogError(std::string(Constants::CoreNameLog) +
                             "Analytics: no analytics client is installed; events are dropped");
        }
        return nullptr;
    }
    // The pointer is borrowed from the service: callers use it within one call and neither keep
    // nor delete it.
    return &service->GetInstance(TENJIN_API);
}

}  // namespace

void AnalyticsService::Initialize() {
    engine::LogInfo(std::string(Constants::CoreNameLog) + "Analytics: Initializing");
    TenjinConnect();
    // Logged whether or not a client was found, since TenjinConnect returns no result.
    engine::LogInfo(std::string(Constants::CoreNameLog) + "Analytics: Initialized");
}

void AnalyticsService::TenjinConnect() {
    if (engine::AnalyticsClient* client = Client())
        client->Connect();
}

void AnalyticsService::TenjinSendEvent(std::string_view eventName) {
    if (engine::AnalyticsClient* client = Client())
        client->SendEvent(eventName);
}

void AnalyticsService::TenjinSendEvent(std::string_view eventName, std::string_view evenValue) {
    if (engine::AnalyticsClient* client = Client())
        client->SendEvent(eventName, evenValue);
}

void AnalyticsService::AppResumed() {
    // Skips Initialize so that its two log lines are not repeated on each resume.
    TenjinConnect();
}

void AnalyticsService::CustomEvent(std::string_view eventName,
                                   const AnalyticsEventData& eventData) {
    (void)eventName;
    (void)eventData;
}

void AnalyticsService::AppStart() {
    TenjinSendEvent("app_start");
}

void AnalyticsService::AppFinish() {
    TenjinSendEvent("app_finish");
}

void AnalyticsService::GameStart() {
    TenjinSendEvent("game_start");
}

void AnalyticsService::GameOver() {
    TenjinSendEvent("game_over");
}

void AnalyticsService::GameOver(const AnalyticsEventData& eventData) {
    (void)eventData;
    // Goes through the plain overload, so both forms share one event name.
    GameOver();
}

void AnalyticsService::ScreenShow(std::string_view screenName) {
    TenjinSendEvent("screen_show", screenName);
}

void AnalyticsService::LoseFocus(std::string_view screenName) {
    TenjinSendEvent("lose_focus", screenName);
}

void AnalyticsService::ADInterstitialShow() {
    TenjinSendEvent("ad_interstitial_show");
}

void AnalyticsService::ADRewardShow() {
    TenjinSendEvent("ad_reward_show");
}

void AnalyticsService::ADRewardError(std::string_view message) {
    TenjinSendEvent("ad_reward_show_error", message);
}

void AnalyticsService::ADRewardCanceled() {
    TenjinSendEvent("ad_reward_cancel");
}

void AnalyticsService::ADRewardFinished() {
    TenjinSendEvent("ad_reward_show_finish");
}

void AnalyticsService::StageComplete(std::int32_t stage) {
    // The temporary string lives until the call returns, which keeps the string_view parameter
    // valid; stage 12 is sent as the value "12".
    TenjinSendEvent("stage_complete", std::to_string(stage));
}

void AnalyticsService::StageFail(std::int32_t stage) {
    TenjinSendEvent("stage_fail", std::to_string(stage));
}

}  // namespace tavi
