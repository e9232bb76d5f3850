/*
 * Restarts a scale tween on the root object whenever the component is enabled. ReadFields fills
 * the settings, and OnEnable hands over to StartAnimation, which sets the starting scale itself
 * and leaves the rest of the movement to the shared tween system.
 */
#include "ui/UICommonAnimation.h"

#include <fmt/format.h>

#include <string>

#include "engine/assets/FieldReader.h"
#include "engine/gui/Tweens.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace rooftops {

void UICommonAnimation::ReadFields(const engine::FieldReader& fields) {
    fields.Read("root", root);
    fields.Read("DOScaleStartingSize", DOScaleStartingSize);
    fields.Read("commonDuration", commonDuration);
    fields.Read("DOScaleDelaySec", DOScaleDelaySec);
    fields.Read("DOScaleXDelaySec", DOScaleXDelaySec);
    fields.Read("DOScaleYDelaySec", DOScaleYDelaySec);
    // The type may be given as a name or a number. Only a string takes this branch; anything else,
    // an absent field included, goes to the numeric read below.
    if (const auto* raw = fields.Raw("animationType"); raw != nullptr && raw->is_string()) {
        const std::string name = raw->get<std::string>();
        if (name == "DOScale") {
            animationType = AnimationType::DOScale;
        } else if (name == "DOScaleX") {
            animationType = AnimationType::DOScaleX;
        } else if (name == "DOScaleY") {
            animationType = AnimationType::DOScaleY;
        } else {
            // An unknown name is reported and leaves animationType as it was.
            fields.ReportBadField("animationType", "is not DOScale, DOScaleX or DOScaleY");
        }
    } else {
        // Starts from the current type, so that an absent field keeps the default.
        int value = static_cast<int>(animationType);
        fields.Read("animationType", value);
        // The cast accepts any integer. A value such as 7 matches no case in StartAnimation, so
        // the root keeps its scale.
        animationType = static_cast<AnimationType>(value);
    }
}

void UICommonAnimation::OnEnable() {
    StartAnimation();
}

void UICommonAnimation::StartAnimation() {
    engine::GameObject* target = root.Get();
    engine::gui::TweenSystem* tweens = engine::gui::Tweens();
    if (target == nullptr || tweens == nullptr) {
        engine::LogWarning(fmt::format("UICommonAnimation on {}: no {} to animate",
                                       engine::Scene::PathOf(gameObject()),
                                       target == nullptr ? "root" : "tween system"));
        return;
    }
    engine::Transform& scale = target->transform();
    switch (animationType) {
        case AnimationType::DOScaleY:
            // Applied before the delay starts, so the root stays flat while it waits instead of
            // showing at full height and then collapsing.
            scale.SetLocalScale({1.0f, 0.0f, 1.0f});
            // The mask limits the tween to Y; X and Z already have their final value of 1 from the
            // line above.
            tweens->ScaleTo(*target, glm::vec3(1.0f), commonDuration, DOScaleYDelaySec,
                            engine::gui::Ease::OutBack, glm::bvec3(false, true, false));
            break;
        case AnimationType::DOScaleX:
            scale.SetLocalScale({0.0f, 1.0f, 1.0f});
            tweens->ScaleTo(*target, glm::vec3(1.0f), commonDuration, DOScaleXDelaySec,
                            engine::gui::Ease::OutBack, glm::bvec3(true, false, false));
            break;
        case AnimationType::DOScale:
            scale.SetLocalScale(DOScaleStartingSize);
            // Ease and axes come from ScaleTo's defaults, so a change to those defaults affects
            // this variant but not the other two.
            tweens->ScaleTo(*target, glm::vec3(1.0f), commonDuration, DOScaleDelaySec);
            break;
    }
}

}  // namespace rooftops
