/*
 * Turns a scene's laid-out canvas nodes into the GUI quads of a RenderFrame. Collect takes the
 * current layout for the framebuffer size, walks its nodes in order and adds at most one quad for
 * each enabled image, label or rich label. Images become plain coloured quads, while both label
 * kinds share AddText, which gets its picture from the TextCache. Quads are only appended, so node
 * order, then component order within a node, is the order they have in the frame.
 */
#include "engine/backend/sdl/GuiCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/TextCache.h"
#include "engine/gui/Button.h"
#include "engine/gui/GuiLayout.h"
#include "engine/gui/Image.h"
#include "engine/gui/Label.h"
#include "engine/gui/RichLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr glm::vec4 kPressedTint{0.82f, 0.82f, 0.82f, 1.0f};
// Also halves the alpha, so the image turns translucent as well as darker.
constexpr glm::vec4 kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

// The window pixels (origin top left) of a canvas node.
struct PixelRect {
    glm::vec2 min;
    glm::vec2 max;
};

// Flips the y axis: the canvas counts up from the bottom, the window down from the top, so the
// canvas maximum becomes the pixel minimum. On a screen 600 high, y from 100 to 150 becomes 450 to
// 500.
PixelRect ToPixels(const gui::GuiLayout& layout, const gui::GuiNode& node, float screenHeight) {
    const gui::GuiRect screen = layout.ScreenRect(node);
    return {{screen.min.x, screenHeight - screen.max.y},
            {screen.max.x, screenHeight - screen.min.y}};
}

TextAlign ToTextAlign(gui::HorizontalAlign align) {
    switch (align) {
        case gui::HorizontalAlign::Left:
            return TextAlign::Left;
        case gui::HorizontalAlign::Right:
            return TextAlign::Right;
        case gui::HorizontalAlign::Center:
            break;
    }
    return TextAlign::Center;
}

void AddImage(const gui::Image& image, const GameObject& object, const gui::GuiNode& node,
              const PixelRect& rect, float scale, RenderFrame& frame) {
    glm::vec4 color = image.Color();
    // A button on the same object tints its image. Not being interactable wins over being pressed,
    // and a button component that is itself disabled leaves the colour alone.
    if (const auto* button = object.GetComponent<gui::Button>(); button && button->Enabled()) {
        if (!button->Interactable()) {
            color *= kDisabledTint;
        } else if (button->Pressed()) {
            color *= kPressedTint;
        }
    }
    // The GUI fragment shaders discard at this same alpha, so such a quad would show nothing.
    if (color.a <= 0.002f)
        return;
    GuiQuad quad;
    quad.min = rect.min;
    quad.max = rect.max;
    quad.color = color;
    if (image.Shape() == gui::ImageShape::Rounded) {
        // The smaller axis scale keeps corners circular on an unevenly scaled node: radius 8 at
        // canvas scale 2 and node scale (1, 0.5) gives 8 pixels.
        quad.cornerRadius = image.CornerRadius() * scale * std::min(node.scale.x, node.scale.y);
    }
    quad.ellipse = image.Shape() == gui::ImageShape::Circle;
    frame.gui.push_back(quad);
}

void AddText(const Trackable& label, const std::vector<gui::TextRun>& runs,
             const gui::TextStyle& style, glm::vec4 tint, const gui::GuiNode& node,
             const PixelRect& rect, float scale, TextCache& text, RenderFrame& frame) {
    // The scale test also protects the division by node.scale.x below.
    if (runs.empty() || tint.a <= 0.002f || node.scale.x <= 0.0f || node.scale.y <= 0.0f)
        return;
    // The picture is drawn at the label's unscaled size and scaled with the quad, so a scale
    // tween (a pop-in) never draws the text again.
    TextLayout layout;
    layout.pixelsPerUnit = scale;
    layout.align = ToTextAlign(style.align);
    // The rectangle already includes the node's scale, so this takes it out again: 150 pixels at
    // scale 1.5 wrap at 100. Widths under one pixel would truncate to 0 and set no wrap.
    const float unscaledWidth = (rect.max.x - rect.min.x) / node.scale.x;
    if (style.wrap && unscaledWidth >= 1.0f)
        layout.wrapWidth = static_cast<int>(unscaledWidth);
    const TextImage& image = text.Get(label, runs, layout);
    if (image.texture == 0)
        return;
    const glm::vec2 size = glm::vec2(image.size) * node.scale;
    glm::vec2 origin;
    // Aligns by the picture's size, not the rectangle's, so oversized text spills out: 240 pixels
    // centred in 100 to 300 start at 80.
    switch (style.align) {
        case gui::HorizontalAlign::Left:
            origin.x = rect.min.x;
            break;
        case gui::HorizontalAlign::Right:
            origin.x = rect.max.x - size.x;
            break;
        case gui::HorizontalAlign::Center:
            origin.x = (rect.min.x + rect.max.x - size.x) * 0.5f;
            break;
    }
    switch (style.valign) {
        case gui::VerticalAlign::Top:
            origin.y = rect.min.y;
            break;
        case gui::VerticalAlign::Bottom:
            origin.y = rect.max.y - size.y;
            break;
        case gui::VerticalAlign::Middle:
            origin.y = (rect.min.y + rect.max.y - size.y) * 0.5f;
            break;
    }
    // Whole pixels keep unscaled text crisp.
    origin = glm::floor(origin + 0.5f);
    GuiQuad quad;
    quad.min = origin;
    quad.max = origin + size;
    quad.color = tint;
    quad.texture = image.texture;
    // Only at scale 1 does the quad match the picture's size, putting each texel on one pixel.
    quad.pixelExact = node.scale == glm::vec2(1.0f);
    frame.gui.push_back(quad);
}

}  // namespace

void GuiCollector::Collect(Scene& scene, glm::ivec2 framebufferSize, TextCache& text,
                           RenderFrame& frame) {
    const glm::vec2 screen(framebufferSize);
    const gui::GuiLayout& layout = gui::CurrentLayout(scene, screen);
    const float scale = layout.scaling.scale;
    for (const gui::GuiNode& node : layout.nodes) {
        if (node.object == nullptr)
            continue;
        const GameObject& object = *node.object;
        const PixelRect rect = ToPixels(layout, node, screen.y);
        for (const auto& component : object.Components()) {
            if (!component->Enabled())
                continue;
            if (const auto* image = dynamic_cast<const gui::Image*>(component.get())) {
                AddImage(*image, object, node, rect, scale, frame);
            } else if (const auto* label = dynamic_cast<const gui::Label*>(component.get())) {
                const gui::TextStyle& style = label->Style();
                if (label->Text().empty())
                    continue;
                // The run is white because the style's colour goes in as the quad's tint, which
                // the shader multiplies in.
                runs_.assign(
                    1, gui::TextRun{label->Text(), style.bold, glm::vec4(1.0f), style.fontSize});
                AddText(*label, runs_, style, style.color, node, rect, scale, text, frame);
            } else if (const auto* rich = dynamic_cast<const gui::RichLabel*>(component.get())) {
                AddText(*rich, rich->Runs(), rich->Style(), glm::vec4(1.0f), node, rect, scale,
                        text, frame);
            }
        }
    }
}

}  // namespace engine
