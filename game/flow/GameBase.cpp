/*
 * Carries out the shared part of the game flow: setup at start, a time-effect step per frame,
 * result screens after a delay, and the response to a pause or quit. Start goes through the
 * virtual StartStep, so a derived controller can extend the setup, and flagInitialized is set at
 * its end to let later pause handling act. Pause and quit meet in HandleAppPause, which can call
 * ControlGamePause, an empty hook here that GameController overrides.
 */
#include "game/flow/GameBase.h"

#include <optional>

#include "core/AnalyticsService.h"
#include "core/Constants.h"
#include "core/OptionsUtils.h"
#include "core/Settings.h"
#include "core/TranslationService.h"
#include "engine/Engine.h"
#include "engine/assets/FieldReader.h"
#include "engine/platform/Clock.h"
#include "engine/platform/GameNotificationsManager.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Log.h"
#include "engine/render/VirtualCamera.h"
#include "game/GameConstants.h"
#include "game/player/PlayerController.h"
#include "game/stage/StageController.h"
#include "ui/UIController.h"

namespace rooftops {

namespace {

std::string Prefixed(std::string_view text) {
    return std::string(tavi::Constants::CoreNameLog) + std::string(text);
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

GameBase::GameBase()
    : optionsUtils(tavi::OptionsUtils::Instance()),
      effectSlowMotion(std::make_unique<tavi::EffectSlowMotion>()),
      notificationsUtils(std::make_unique<tavi::NotificationsUtils>()),
      translationService(tavi::TranslationService::Instance()) {}

GameBase::~GameBase() = default;

void GameBase::ReadFields(const engine::FieldReader& fields) {
    fields.Read("gameNotificationsManager", gameNotificationsManager);
    fields.Read("stageController", stageController);
    fields.Read("playerController", playerController);
    fields.Read("uIController", uIController);
    fields.Read("lensryVirtualCamera", lensryVirtualCamera);
}

void GameBase::Start() {
    StartStep();
}

void GameBase::StartStep() {
    engine::Engine::Get().time().SetTargetFrameRate(tavi::Constants::GameFrameRate);
    // Recording the first-start time: the read stores it on the very first start only.
    tavi::Settings::LoadLong(tavi::Constants::SettingsInstalledDay,
                             engine::Clock::Current().UnixMilliseconds());
    NotificationInitialize();
    ManageAppOpenFromNotification();
    LoadData();
    // Set last, so that a pause arriving before the setup is done gets logged and nothing more.
    flagInitialized = true;
}

void GameBase::Update() {
    ProcessFrame();
}

void GameBase::ProcessFrame() {
    effectSlowMotion->SlowMotionUpdate();
}

engine::Task GameBase::ShowGameOverScreenAfter(float waitTime) {
    co_await engine::WaitForSeconds{waitTime};
    // Both handles are tested after the wait, since either object may be gone by the time the
    // sequence resumes.
    if (uIController && stageController)
        uIController->ShowGameOver(stageController->CurrentStage());
}

engine::Task GameBase::ShowStageClearScreenAfter(float waitTime) {
    co_await engine::WaitForSeconds{waitTime};
    if (uIController && stageController) {
        // ControlStageClear has the stage advanced before it starts this sequence, so the number
        // read here is the one after the advance.
        uIController->ShowStageClear(stageController->CurrentStage());
    }
}

void GameBase::NotificationInitialize() {
    // The channel, the cancellations and the new schedule go to the record in one write.
    std::optional<engine::NotificationService::PersistBatch> oneWrite;
    // The batch lives to the end of the function and so spans both calls below; with no service it
    // stays empty and they run without one.
    if (engine::NotificationService* service = engine::GameNotificationsManager::Service())
        oneWrite.emplace(*service);
    notificationsUtils->Initialize(gameNotificationsManager.Get());
    ScheduleNotifications();
}

void GameBase::ScheduleNotifications() {
    // One schedule per controller object: a repeated call leaves the reminders already set
    // untouched.
    if (flagSendNotifications)
        return;
    engine::LogInfo(Prefixed("Notifications: Schedule Notifications"));
    flagSendNotifications = true;
    notificationsUtils->CancelNotifications();
    const engine::Clock& clock = engine::Clock::Current();
    for (std::int32_t hours : tavi::Constants::NotificationsHourList) {
        std::string title = translationService.GetText("GameName");
        std::string body = translationService.GetText("NotificationNormal");
        // Hours become milliseconds in 64 bits: 24 hours give 86,400,000, but from 597 hours on
        // the product would overflow 32 bits.
        std::int64_t due = clock.UnixMilliseconds() + static_cast<std::int64_t>(hours) * 3600000;
        notificationsUtils->SendNotification(title, body, clock.ToLocal(due));
    }
}

void GameBase::ManageAppOpenFromNotification() {
    if (notificationsUtils->IsOpenFromNotification()) {
        engine::LogInfo(Prefixed(" Notifications: AppContext Open from notification"));
    }
}

void GameBase::LoadData() {
    totalCoins = tavi::Settings::LoadInt(tavi::Constants::SettingsCoins, 0);
}

std::string_view GameBase::CurrentScreenName() const {
    return UIScreenName(uIController ? uIController->GetCurrentScreen() : UIScreens::HOME);
}

void GameBase::OnApplicationPause(bool paused) {
    HandleAppPause(paused);
}

void GameBase::HandleAppPause(bool paused) {
    engine::LogInfo(Prefixed("APP PAUSED: ") + TrueFalse(paused));
    if (!paused) {
        // Coming back only logs the focus; it does not resume a paused play.
        OnApplicationFocus(true);
        return;
    }
    if (!flagInitialized)
        return;
    showedAdRewardMovie = 0;
    // Only the play screen is paused, so leaving the app from the home screen does not bring up
    // the pause panel there.
    if (uIController && uIController->GetCurrentScreen() == UIScreens::PLAY)
        ControlGamePause();
    tavi::AnalyticsService::LoseFocus(CurrentScreenName());
}

void GameBase::OnApplicationFocus(bool focused) {
    engine::LogInfo(Prefixed("APP FOCUSED: ") + TrueFalse(focused));
}

void GameBase::OnApplicationQuit() {
    engine::LogInfo(Prefixed("APP QUIT"));
    // Quitting takes the pause path, so that the loss of focus is reported on closing too.
    HandleAppPause(true);
}

}  // namespace rooftops
