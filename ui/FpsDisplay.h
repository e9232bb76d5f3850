#pragma once
// The frame-rate label: every `updateFrequency` seconds of game time it shows the frames drawn
// per second of real time since its last reading, as a whole number and " FPS" ("60 FPS").
// While time is frozen the reading waits and the label keeps its last text. It needs a plain
// Label on its own object; until the first reading the label shows its scene text.
//
// The game scene's label shows only when the app is run with --show-fps: the app calls
// ShowFpsLabel(engine, true) before the game scene loads, and a display whose
// "onlyWithShowFps" field is true hides its own object otherwise.
//
// Template fields: "updateFrequency" (seconds, default 1), "onlyWithShowFps" (default false).

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Engine;
namespace gui {
class Label;
}
}  // namespace engine

namespace rooftops {

// Shows or hides the game scene's frame-rate label (the --show-fps option).
void ShowFpsLabel(engine::Engine& engine, bool shown);
bool IsFpsLabelShown(engine::Engine& engine);

// "60 FPS": the rate rounded to a whole number, halves away from zero.
std::string FormatFps(float framesPerSecond);

class FpsDisplay final : public engine::Component {
public:
    void ReadFields(const engine::FieldReader& fields) override;
    void Awake() override;
    void Start() override;

    float updateFrequency = 1.0f;

private:
    engine::Task UpdateCounter();

    engine::Handle<engine::gui::Label> text;
    bool onlyWithShowFps = false;
};

}  // namespace rooftops
