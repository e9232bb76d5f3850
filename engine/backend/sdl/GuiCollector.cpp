#include "engine/backend/sdl/GuiCollector.h"

#include "engine/backend/sdl/TextCache.h"
#include "engine/scene/Scene.h"

namespace engine {

void GuiCollector::Collect(Scene& scene, glm::ivec2 framebufferSize, TextCache& text,
                           RenderFrame& frame) {
    (void)scene;
    (void)framebufferSize;
    (void)text;
    (void)frame;
}

}  // namespace engine
