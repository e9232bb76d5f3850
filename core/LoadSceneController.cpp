#include "core/LoadSceneController.h"

#include "core/AnalyticsService.h"
#include "core/Constants.h"
#include "engine/Engine.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/SceneLoader.h"
#include "engine/gui/Label.h"
#include "engine/platform/Log.h"

namespace tavi {

namespace {
// A held load stops at this progress until its activation is allowed.
constexpr float kReadyProgress = 0.9f;
}  // namespace

void LoadSceneController::ReadFields(const engine::FieldReader& fields) {
    fields.Read("loadSceneName", loadSceneName);
    fields.Read("messageLabel", messageLabel);
}

void LoadSceneController::Start() {
    engine::LogInfo(std::string(Constants::CoreNameLog) + "Load Scene: Start");
    AnalyticsService::Initialize();
    StartSequence(LoadScene(loadSceneName));
}

engine::Task LoadSceneController::LoadScene(std::string sceneName) {
    co_await engine::WaitForSeconds{0.1f};
    engine::Engine& engine = engine::Engine::Get();
    std::shared_ptr<engine::SceneLoadOperation> operation =
        engine.sceneLoader().LoadAsync(sceneName);
    operation->SetAllowSceneActivation(false);
    while (true) {
        if (operation->IsDone())
            co_return;
        if (operation->Failed()) {
            // The loader has logged it; the boot screen stays up and says so.
            if (messageLabel) {
                messageLabel->SetText("The game cannot be loaded (scene \"" + sceneName +
                                      "\"). Please reinstall it.");
            }
            co_return;
        }
        if (operation->Progress() >= kReadyProgress) {
            // The frame that lets the scene in comes right at the end of the wait, and the
            // one that activates it at once after, not a frame period or two later.
            engine::Time& time = engine.time();
            if (time.RealtimeSinceStartup() >= Constants::LoadScreenWaitTime) {
                engine::LogInfo(std::string(Constants::CoreNameLog) + "Load Scene: Finish");
                operation->SetAllowSceneActivation(true);
                time.RequestFrameBy(time.RealTimeExact());
            } else {
                time.RequestFrameBy(Constants::LoadScreenWaitTime);
            }
        }
        co_await engine::WaitForNextFrame{};
    }
}

}  // namespace tavi
