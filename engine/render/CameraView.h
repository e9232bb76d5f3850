#pragma once
// The view and projection of a camera for a screen of a given shape: what the renderer draws
// with, and what tools and tests use to ask where a point of the world shows on the screen.
// The view looks along the camera object's forward (+z) with its up (+y), in the world's
// left-handed frame (x right on the screen); the field of view is vertical, so a wider screen
// sees more at the sides and the same height.

#include <glm/glm.hpp>
#include <optional>

namespace engine {

class Camera;

struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    float fieldOfView = 50.0f;  // vertical, degrees

    // Where a world point shows, in normalised screen coordinates (-1 to 1 across, -1 at the
    // bottom to 1 at the top); nothing when it lies behind the near plane.
    std::optional<glm::vec2> ToScreen(glm::vec3 world) const;
};

struct ViewPlanes {
    float nearPlane = 0.3f;
    float farPlane = 600.0f;
};

// The view of `camera` (or, with none, a fixed view from above and behind the origin) for a
// screen of aspect `width / height`.
CameraView ViewOf(const Camera* camera, float aspect, ViewPlanes planes = {});

}  // namespace engine
