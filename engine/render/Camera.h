#pragma once
// A camera object. The scene's view comes from the virtual camera while that is enabled,
// otherwise from the active camera with the highest priority (a finish building's
// "FinalCamera", say). The view's placement is this object's world transform.

#include "engine/scene/Component.h"

namespace engine {

class Camera final : public Component {
public:
    int Priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }

    void ReadFields(const FieldReader& fields) override;

    // The camera that the scene is seen through now, or nullptr.
    static Camera* Current(Scene& scene);

private:
    int priority_ = 0;
    float fieldOfView_ = 50.0f;
};

}  // namespace engine
