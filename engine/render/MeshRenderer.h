#pragma once
// Render data for one object: a primitive mesh drawn with the object's world transform and
// its own material instance. The windowed renderer reads it (through RenderWorld); the
// headless backend ignores it.
//
// Primitive meshes are unit sized and centred on the object's origin: "box" 1 x 1 x 1,
// "cylinder" and "capsule" 1 across and 2 high along y (Unity-sized, so a capsule scaled
// (1, 1, 1) is a 2-high character), "sphere" 1 across, "quad" 1 x 1 in the x-y plane facing -z.
//
// Template fields (all optional):
//   {"type": "MeshRenderer", "mesh": "box", "color": "#6C8EBF", "emission": "#000000"}
// "color" ("#RRGGBB" or "#RRGGBBAA") is the material's "_BaseColor"; an alpha below 1 draws
// transparent. "emission" is its "_EmissionColor". An unknown mesh name is logged and leaves
// a box.

#include <optional>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

enum class PrimitiveMesh { Box, Cylinder, Sphere, Capsule, Quad };

// "box", "cylinder", "sphere", "capsule", "quad"; nullopt for any other name.
std::optional<PrimitiveMesh> ParsePrimitiveMesh(std::string_view name);
std::string_view PrimitiveMeshName(PrimitiveMesh mesh);

class RenderWorld;

class MeshRenderer final : public Component {
public:
    PrimitiveMesh Mesh() const { return mesh_; }
    void SetMesh(PrimitiveMesh mesh) { mesh_ = mesh; }
    // This renderer's own material instance.
    Material& GetMaterial() { return material_; }
    const Material& GetMaterial() const { return material_; }

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;

    PrimitiveMesh mesh_ = PrimitiveMesh::Box;
    int renderWorldSlot_ = -1;         // index in the render world's list while listed
    RenderWorld* listedIn_ = nullptr;  // the render world listing it, if any
    Material material_;
};

}  // namespace engine
