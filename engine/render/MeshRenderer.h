#pragma once
// Render data: a primitive mesh (box, cylinder, sphere, capsule, quad) with its own material
// instance. The renderer reads it; the headless backend ignores it.

#include <string>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

enum class PrimitiveMesh { Box, Cylinder, Sphere, Capsule, Quad };

class MeshRenderer final : public Component {
public:
    PrimitiveMesh Mesh() const { return mesh_; }
    void SetMesh(PrimitiveMesh mesh) { mesh_ = mesh; }
    // This renderer's own material instance.
    Material& GetMaterial() { return material_; }
    const Material& GetMaterial() const { return material_; }

    void ReadFields(const FieldReader& fields) override;

private:
    PrimitiveMesh mesh_ = PrimitiveMesh::Box;
    Material material_;
};

}  // namespace engine
