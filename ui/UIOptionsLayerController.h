#pragma once
// The options panel on the options layer: one button per option (vibration, sound effects,
// music), each showing its "Enabled" or its "Disabled" child. A press flips the option in the
// options state, which stores it at once, and refreshes the looks. The panel keeps no state:
// it reads the options each time it shows.
//
// Buttons are found under the panel's own object at "Root/Panel/Panel/Vibration", ".../SFX"
// and ".../Music". Button commands: "ChangeVibration", "ChangeSFX", "ChangeMusic", "Show".

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace tavi {
class OptionsUtils;
}

namespace rooftops {

class UIOptionsLayerController final : public engine::Component {
public:
    UIOptionsLayerController();

    void Awake() override;
    bool Invoke(std::string_view command) override;

    // Sets each button's look from the current options.
    void Show();
    void ChangeVibration();
    void ChangeSFX();
    void ChangeMusic();

protected:
    tavi::OptionsUtils& optionsUtils;

private:
    engine::ObjectHandle buttonVibration;
    engine::ObjectHandle buttonSFX;
    engine::ObjectHandle buttonMusic;
};

}  // namespace rooftops
