#pragma once
// The root of a GUI: a portrait canvas laid out at the reference size of 1080 x 1920 canvas
// units and scaled uniformly to fit the screen. Every object below the canvas object is a GUI
// object; its placement comes from its RectTransform (an object without one fills its
// parent). Canvas units have their origin at the bottom left, y up, like screen pixels.
//
// Scaling: scale = min(screenWidth / 1080, screenHeight / 1920). The canvas then covers the
// whole screen, so on a screen wider or taller than 9:16 it is larger than the reference size
// along that axis and elements anchored to the edges stay at the edges.
//
// While enabled, a canvas is on the engine's list of canvases (GuiCanvases.h), which lays it
// out.
//
// Template fields: none. Place it on the root object of the GUI.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine::gui {

inline constexpr glm::vec2 kReferenceSize{1080.0f, 1920.0f};

// How the canvas maps onto a screen of a given pixel size.
struct CanvasScaling {
    float scale = 1.0f;                     // screen pixels per canvas unit
    glm::vec2 canvasSize = kReferenceSize;  // the canvas, in canvas units
};

// A screen with no area (a minimised window) keeps the reference size at scale 1.
CanvasScaling ScaleForScreen(glm::vec2 screenSize);

class Canvas final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::gui
