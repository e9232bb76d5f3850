#include "engine/render/RenderWorld.h"

#include "engine/Engine.h"

namespace engine {

RenderWorld* RenderWorld::Of(const Scene& scene) {
    return scene.GetEngine().services().Get<RenderWorld>();
}

}  // namespace engine
