#include "engine/render/RenderWorld.h"

#include "engine/Engine.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

RenderWorld* RenderWorld::Of(const Scene& scene) {
    return scene.GetEngine().services().Get<RenderWorld>();
}

const std::vector<MeshRenderer*>& RenderWorld::MeshRenderers() const {
    if (meshRendererHoles_ > 0)
        CloseHoles();
    return meshRenderers_;
}

void RenderWorld::Add(MeshRenderer& renderer) {
    // Listed at the end, in enable order; closing holes later keeps that order.
    if (renderer.renderWorldSlot_ >= 0)
        return;
    renderer.renderWorldSlot_ = static_cast<int>(meshRenderers_.size());
    renderer.listedIn_ = this;
    meshRenderers_.push_back(&renderer);
}

void RenderWorld::Remove(MeshRenderer& renderer) {
    const int slot = renderer.renderWorldSlot_;
    if (slot < 0 || slot >= static_cast<int>(meshRenderers_.size()) ||
        meshRenderers_[static_cast<std::size_t>(slot)] != &renderer)
        return;
    meshRenderers_[static_cast<std::size_t>(slot)] = nullptr;
    renderer.renderWorldSlot_ = -1;
    renderer.listedIn_ = nullptr;
    // Without a renderer reading the list each frame (headless), holes would pile up and the
    // list grow with every stage: once they are half of it, they are closed here.
    if (++meshRendererHoles_ * 2 > meshRenderers_.size())
        CloseHoles();
}

void RenderWorld::CloseHoles() const {
    std::size_t write = 0;
    for (MeshRenderer* renderer : meshRenderers_) {
        if (renderer == nullptr)
            continue;
        renderer->renderWorldSlot_ = static_cast<int>(write);
        meshRenderers_[write++] = renderer;
    }
    meshRenderers_.resize(write);
    meshRendererHoles_ = 0;
}

}  // namespace engine
