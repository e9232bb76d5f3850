/*
 * Picks the camera a scene is seen through and keeps enabled cameras listed for that choice.
 * Enabling adds a camera to the scene's render world and disabling removes it. Current hands that
 * world's lists to Choose, or lists gathered from the scene's roots when there is no such world.
 * Choose tests activity itself, so neither source has to filter.
 */
#include "engine/render/Camera.h"

#include <vector>

#include "engine/assets/FieldReader.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

constexpr float kMinFieldOfView = 1.0f;
constexpr float kMaxFieldOfView = 179.0f;

// The selection rule over cameras and virtual cameras listed in enable order.
Camera* Choose(const std::vector<VirtualCamera*>& virtualCameras,
               const std::vector<Camera*>& cameras) {
    for (VirtualCamera* virtualCamera : virtualCameras) {
        if (!virtualCamera->IsActiveAndEnabled())
            continue;
        // A live virtual camera whose output is null or disabled is passed over, and the next in
        // the list gets its chance.
        Camera* output = virtualCamera->OutputCamera();
        if (output != nullptr && output->IsActiveAndEnabled())
            return output;
    }
    Camera* best = nullptr;
    for (Camera* camera : cameras) {
        if (!camera->IsActiveAndEnabled())
            continue;
        // An equal priority replaces the earlier pick: with 5, 10, 10 the third camera wins. The
        // null test lets the first candidate in even at a negative priority.
        if (best == nullptr || camera->Priority() >= best->Priority())
            best = camera;
    }
    return best;
}

}  // namespace

void Camera::ReadFields(const FieldReader& fields) {
    fields.Read("priority", priority_);
    if (fields.Has("fieldOfView")) {
        float degrees = fieldOfView_;
        fields.Read("fieldOfView", degrees);
        // Phrased as the range to accept, so a NaN fails it and the old value stays.
        if (degrees >= kMinFieldOfView && degrees <= kMaxFieldOfView) {
            fieldOfView_ = degrees;
        } else {
            fields.ReportBadField("fieldOfView", "is outside 1 to 179 degrees; keeping 50");
        }
    }
}

void Camera::OnEnable() {
    if (RenderWorld* world = RenderWorld::Of(GetScene()))
        world->Add(*this);
}

void Camera::OnDisable() {
    if (RenderWorld* world = RenderWorld::Of(GetScene()))
        world->Remove(*this);
}

Camera* Camera::Current(Scene& scene) {
    if (RenderWorld* world = RenderWorld::Of(scene)) {
        return Choose(world->VirtualCameras(), world->Cameras());
    }
    // No render list installed: gather from the scene (slow, but only without world services).
    std::vector<VirtualCamera*> virtualCameras;
    std::vector<Camera*> cameras;
    for (int i = 0; i < scene.RootCount(); ++i) {
        scene.GetRoot(i)->GetComponentsInChildren(virtualCameras);
        scene.GetRoot(i)->GetComponentsInChildren(cameras);
    }
    return Choose(virtualCameras, cameras);
}

}  // namespace engine
