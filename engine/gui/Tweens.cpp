/*
 * Runs scale animations on game objects, at most one per object. ScaleTo queues a tween, and
 * AfterSequences or Advance moves the queued ones on through Step, which waits out the delay,
 * captures the start scale and then writes the eased scale. A tween that has ended, or whose
 * object is gone, gets its handle reset and is erased after the loop, so the list does not shift
 * during the walk.
 */
#include "engine/gui/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine::gui {

namespace {

// Replaces NaN and infinity with 0, so that an infinite duration or delay cannot keep a tween
// alive forever.
float Finite(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(Finite(t), 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutBack: {
            const float s = kOutBackOvershoot;
            const float u = t - 1.0f;
            // At t = 0, u is -1 and the result is 0; at t = 1, u is 0 and the result is 1. At t =
            // 0.5 it is already about 1.088, the overshoot that then settles back.
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
    }
    return t;
}

void TweenSystem::ScaleTo(GameObject& object, glm::vec3 target, float duration, float delay,
                          Ease ease, glm::bvec3 axes) {
    // This keeps the list to one tween per object; two would overwrite each other's scale in every
    // step. The replaced tween leaves the object at the scale it had reached.
    Kill(object);
    ScaleTween tween;
    tween.object = &object;
    tween.to = target;
    tween.axes = axes;
    tween.duration = std::max(0.0f, Finite(duration));
    tween.delay = std::max(0.0f, Finite(delay));
    tween.ease = ease;
    tween.startFrame = time_.FrameCount();
    tweens_.push_back(tween);
}

void TweenSystem::Kill(const GameObject& object) {
    tweens_.erase(
        std::remove_if(tweens_.begin(), tweens_.end(),
                       [&](const ScaleTween& tween) { return tween.object.Get() == &object; }),
        tweens_.end());
}

bool TweenSystem::IsTweening(const GameObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const ScaleTween& tween) { return tween.object.Get() == &object; });
}

bool TweenSystem::Step(ScaleTween& tween, float seconds) {
    GameObject* object = tween.object.Get();
    if (object == nullptr)
        return false;
    if (!tween.begun) {
        const float delayLeft = tween.delay - tween.waited;
        if (seconds < delayLeft) {
            tween.waited += seconds;
            return true;
        }
        // Time beyond the delay counts towards the animation, whatever the frame length. With 0.05
        // s of delay left and a step of 0.1 s, the tween begins with 0.05 s elapsed.
        seconds -= delayLeft;
        tween.waited = tween.delay;
        tween.begun = true;
        tween.from = object->transform().LocalScale();
    }
    tween.elapsed += seconds;
    const bool done = tween.elapsed >= tween.duration;
    // Testing for the end first also avoids dividing by a duration of 0, which finishes in its
    // first step.
    const float progress = done ? 1.0f : Evaluate(tween.ease, tween.elapsed / tween.duration);
    // The current scale is read afresh so that axes outside the tween keep whatever value other
    // code has given them.
    glm::vec3 scale = object->transform().LocalScale();
    for (int axis = 0; axis < 3; ++axis) {
        if (tween.axes[axis])
            scale[axis] = tween.from[axis] + (tween.to[axis] - tween.from[axis]) * progress;
    }
    object->transform().SetLocalScale(scale);
    return !done;
}

// Unlike AfterSequences, this also moves tweens started in the current frame.
void TweenSystem::Advance(float seconds) {
    seconds = std::max(0.0f, Finite(seconds));
    for (ScaleTween& tween : tweens_) {
        if (!Step(tween, seconds))
            tween.object.Reset();
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const ScaleTween& tween) { return !tween.object; }),
                  tweens_.end());
}

void TweenSystem::AfterSequences() {
    const float seconds = std::max(0.0f, Finite(time_.UnscaledDeltaTime()));
    const std::int64_t frame = time_.FrameCount();
    for (ScaleTween& tween : tweens_) {
        // The current frame's time step must not count against a tween that was only created
        // during this frame.
        if (tween.startFrame == frame)
            continue;
        if (!Step(tween, seconds))
            tween.object.Reset();
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const ScaleTween& tween) { return !tween.object; }),
                  tweens_.end());
}

// Gives nullptr when no engine exists, so callers have to check the result.
TweenSystem* Tweens() {
    return Engine::Exists() ? Engine::Get().services().Get<TweenSystem>() : nullptr;
}

}  // namespace engine::gui
