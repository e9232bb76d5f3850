/*
 * Turns a screen's pixel size into the uniform scale and canvas size, and keeps the engine's
 * canvas list in step with canvases being enabled and disabled.
 */
#include "engine/gui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/GuiCanvases.h"
#include "engine/scene/Scene.h"

namespace engine::gui {

CanvasScaling ScaleForScreen(glm::vec2 screenSize) {
    CanvasScaling scaling;
    if (!(screenSize.x > 0.0f) || !(screenSize.y > 0.0f) || !std::isfinite(screenSize.x) ||
        !std::isfinite(screenSize.y))
        return scaling;
    scaling.scale = std::min(screenSize.x / kReferenceSize.x, screenSize.y / kReferenceSize.y);
    // A 1080 x 2400 screen gives scale min(1, 1.25) = 1 and a canvas of 1080 x 2400.
    scaling.canvasSize = screenSize / scaling.scale;
    return scaling;
}

void Canvas::OnEnable() {
    GuiCanvases::Of(GetScene().GetEngine()).Add(*this);
}

void Canvas::OnDisable() {
    GuiCanvases::Of(GetScene().GetEngine()).Remove(*this);
}

}  // namespace engine::gui
