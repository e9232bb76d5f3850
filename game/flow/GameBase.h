#pragma once
// The base of the game flow controller: the state of one play, the start step (frame rate,
// first-start time, reminder notification, coin total), the per-frame time-effect update, the
// timed result screens, and the reaction to the app being paused, focused or closed.

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/EffectSlowMotion.h"
#include "core/NotificationsUtils.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class GameNotificationsManager;
class VirtualCamera;
}  // namespace engine

namespace tavi {
class OptionsUtils;
class TranslationService;
}  // namespace tavi

namespace rooftops {

class PlayerController;
class StageController;
class UIController;

class GameBase : public engine::Component {
public:
    GameBase();
    ~GameBase() override;

    void ReadFields(const engine::FieldReader& fields) override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    // The start step; GameController runs it and then shows the home screen.
    virtual void StartStep();
    virtual void ControlGamePause() {}

    bool Initialized() const { return flagInitialized; }
    std::int32_t TotalCoins() const { return totalCoins; }
    std::int32_t StageCoins() const { return stageCoins; }

protected:
    // The per-frame step: drives the slow-motion and pause effect.
    void ProcessFrame();
    engine::Task ShowGameOverScreenAfter(float waitTime);
    engine::Task ShowStageClearScreenAfter(float waitTime);
    void NotificationInitialize();
    void ManageAppOpenFromNotification();
    void LoadData();
    // The current screen's name, as sent to analytics.
    std::string_view CurrentScreenName() const;

private:
    void ScheduleNotifications();
    void HandleAppPause(bool paused);

    engine::Handle<engine::GameNotificationsManager> gameNotificationsManager;

protected:
    engine::Handle<StageController> stageController;
    engine::Handle<PlayerController> playerController;
    engine::Handle<UIController> uIController;
    engine::Handle<engine::VirtualCamera> lensryVirtualCamera;
    tavi::OptionsUtils& optionsUtils;
    std::unique_ptr<tavi::EffectSlowMotion> effectSlowMotion;
    std::unique_ptr<tavi::NotificationsUtils> notificationsUtils;
    tavi::TranslationService& translationService;

private:
    bool flagSendNotifications = false;

protected:
    bool flagPlaying = false;
    std::int32_t totalCoins = 0;
    std::int32_t stageCoins = 0;
    std::int32_t showedAdRewardMovie = 0;

private:
    bool flagInitialized = false;
};

}  // namespace rooftops
