#pragma once
// A camera object: the view's placement is its object's world transform, looking along the
// object's +z (forward) with its +y up; the field of view is vertical, in degrees.
//
// Which camera the scene is seen through (Camera::Current): while a virtual camera is enabled
// and active, the camera on the virtual camera's object (the first such virtual camera, in
// the order they were enabled); otherwise the enabled camera on an active object with the
// highest priority, the most recently enabled one winning a tie (so a finish building's
// "FinalCamera" takes over when it is switched on).
//
// Template fields (all optional):
//   {"type": "Camera", "priority": 10, "fieldOfView": 50}

#include "engine/scene/Component.h"

namespace engine {

class Camera final : public Component {
public:
    int Priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    // The camera that the scene is seen through now, or nullptr when there is none.
    static Camera* Current(Scene& scene);

private:
    int priority_ = 0;
    float fieldOfView_ = 50.0f;
};

}  // namespace engine
