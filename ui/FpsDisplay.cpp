/*
 * Measures the frame rate across each wait and writes it to a label. ShowFpsLabel stores the
 * choice in the engine's services and Awake reads it back, so the choice has to be stored before
 * the display awakes. Start then launches a coroutine that loops for as long as it is kept
 * running, using the label handle that Awake looked up.
 */
#include "ui/FpsDisplay.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/Engine.h"
#include "engine/assets/FieldReader.h"
#include "engine/gui/Label.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace rooftops {

namespace {

// The --show-fps choice, kept with the engine it applies to.
struct FpsLabelOption {
    bool shown = false;
};

}  // namespace

void ShowFpsLabel(engine::Engine& engine, bool shown) {
    engine.services().Set(std::make_unique<FpsLabelOption>(FpsLabelOption{shown}));
}

bool IsFpsLabelShown(engine::Engine& engine) {
    const FpsLabelOption* option = engine.services().Get<FpsLabelOption>();
    // An engine with no stored choice counts as hidden.
    return option != nullptr && option->shown;
}

std::string FormatFps(float framesPerSecond) {
    // llround drops the fraction: 59.4 gives "59 FPS" and 59.5 gives "60 FPS". Its result is
    // unspecified for infinity and NaN, so UpdateCounter filters those out first.
    return fmt::format("{} FPS", static_cast<std::int64_t>(std::llround(framesPerSecond)));
}

void FpsDisplay::ReadFields(const engine::FieldReader& fields) {
    fields.Read("updateFrequency", updateFrequency);
    fields.Read("onlyWithShowFps", onlyWithShowFps);
}

void FpsDisplay::Awake() {
    text = gameObject().GetComponent<engine::gui::Label>();
    if (!text) {
        // A missing label is only logged; the counter still runs and skips its writes.
        engine::LogError(fmt::format("FpsDisplay on {}: no Label on its object",
                                     engine::Scene::PathOf(gameObject())));
    }
    if (onlyWithShowFps && !IsFpsLabelShown(GetScene().GetEngine()))
        gameObject().SetActive(false);
}

void FpsDisplay::Start() {
    StartSequence(UpdateCounter());
}

engine::Task FpsDisplay::UpdateCounter() {
    engine::Time& time = GetScene().GetEngine().time();
    // Built once before the loop, so a later change of updateFrequency does not reach a running
    // counter.
    const engine::WaitForSeconds delay{updateFrequency};
    for (;;) {
        const std::int64_t lastFrame = time.FrameCount();
        const double lastRealTime = time.RealTimeExact();
        co_await delay;
        // The wait follows game time but the divisor is real time, so slow motion does not distort
        // the rate: 30 frames in 0.5 real seconds give 60.
        const double elapsed = time.RealTimeExact() - lastRealTime;
        const float rate =
            static_cast<float>(static_cast<double>(time.FrameCount() - lastFrame) / elapsed);
        // No real time passed (or none measurable): keep the last reading.
        if (elapsed > 0.0 && std::isfinite(rate) && text)
            text->SetText(FormatFps(rate));
    }
}

}  // namespace rooftops
