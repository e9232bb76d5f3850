#pragma once
// The boot scene's only logic: when it starts it logs the start of loading, initialises the
// analytics service, then loads the game scene in the background and lets it replace the boot
// scene once the load is ready and at least LoadScreenWaitTime seconds of real time have
// passed since the app started.

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class SceneLoadOperation;
namespace gui {
class Label;
}
}  // namespace engine

namespace tavi {

class LoadSceneController final : public engine::Component {
public:
    void ReadFields(const engine::FieldReader& fields) override;
    void Start() override;

    const std::string& LoadSceneName() const { return loadSceneName; }

private:
    engine::Task LoadScene(std::string sceneName);

    std::string loadSceneName;
    // Optional: where the boot screen says that the game cannot be loaded.
    engine::Handle<engine::gui::Label> messageLabel;
};

}  // namespace tavi
