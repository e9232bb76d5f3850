/*
 * Turns a camera's placement and field of view into the matrices that ToScreen maps world points
 * through, a snapshot that does not follow the camera when it moves.
 */
#include "engine/render/CameraView.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::optional<glm::vec2> CameraView::ToScreen(glm::vec3 world) const {
    const glm::vec4 clip = projection * view * glm::vec4(world, 1.0f);
    // clip.w is the depth ahead of the eye, so the divide below never meets zero or a flipped
    // sign. Points off the sides or past the far plane still give a result.
    if (clip.w <= 1e-6f || clip.z < -clip.w)
        return std::nullopt;
    return glm::vec2(clip) / clip.w;
}

CameraView ViewOf(const Camera* camera, float aspect, ViewPlanes planes) {
    CameraView result;
    glm::vec3 forward = glm::normalize(glm::vec3(0.0f, -0.4f, 1.0f));
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    result.position = glm::vec3(0.0f, 12.0f, -14.0f);
    if (camera != nullptr) {
        const Transform& placement = camera->transform();
        result.position = placement.Position();
        forward = placement.Forward();
        up = placement.Up();
        // SetFieldOfView stores any number, and a perspective projection breaks down at 0 and 180
        // degrees.
        result.fieldOfView = std::clamp(camera->FieldOfView(), 1.0f, 179.0f);
    }
    result.view = glm::lookAtLH(result.position, result.position + forward, up);
    result.projection =
        glm::perspectiveLH_NO(glm::radians(result.fieldOfView), std::max(aspect, 1e-4f),
                              planes.nearPlane, planes.farPlane);
    return result;
}

}  // namespace engine
