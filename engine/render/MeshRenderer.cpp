/*
 * Sets up a mesh renderer from its template fields and keeps it listed in the scene's render world
 * while enabled. Mesh names and enum values are matched through one table, searched in either
 * direction. Colours read from the template go into the renderer's own material.
 */
#include "engine/render/MeshRenderer.h"

#include <array>
#include <string>
#include <utility>

#include "engine/assets/FieldReader.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {

// A new PrimitiveMesh value needs a row here and a larger array size; without the row its name
// cannot be parsed and PrimitiveMeshName answers "box".
constexpr std::array<std::pair<std::string_view, PrimitiveMesh>, 5> kMeshNames{{
    {"box", PrimitiveMesh::Box},
    {"cylinder", PrimitiveMesh::Cylinder},
    {"sphere", PrimitiveMesh::Sphere},
    {"capsule", PrimitiveMesh::Capsule},
    {"quad", PrimitiveMesh::Quad},
}};

}  // namespace

std::optional<PrimitiveMesh> ParsePrimitiveMesh(std::string_view name) {
    for (const auto& [text, mesh] : kMeshNames) {
        if (text == name)
            return mesh;
    }
    return std::nullopt;
}

std::string_view PrimitiveMeshName(PrimitiveMesh mesh) {
    for (const auto& [text, value] : kMeshNames) {
        if (value == mesh)
            return text;
    }
    return "box";
}

void MeshRenderer::ReadFields(const FieldReader& fields) {
    std::string meshName;
    fields.Read("mesh", meshName);
    if (!meshName.empty()) {
        if (auto mesh = ParsePrimitiveMesh(meshName)) {
            mesh_ = *mesh;
        } else {
            fields.ReportBadField("mesh", "names no primitive mesh; drawing a box");
        }
    }
    // The colour already held goes in as the starting value, so a new renderer starts from opaque
    // white.
    glm::vec4 color = material_.GetColor(Material::kBaseColor);
    fields.ReadColor("color", color);
    material_.SetColor(Material::kBaseColor, color);
    // Guarded because SetColor marks the emission as set: writing a default here would make
    // HasProperty true for a template that names none.
    if (fields.Has("emission")) {
        glm::vec4 emission(0.0f);
        fields.ReadColor("emission", emission);
        material_.SetColor(Material::kEmissionColor, emission);
    }
}

void MeshRenderer::OnEnable() {
    if (RenderWorld* world = RenderWorld::Of(GetScene()))
        world->Add(*this);
}

// With no render world at enable time listedIn_ stays null, and there is nothing to remove.
void MeshRenderer::OnDisable() {
    // The world that listed it; a stage thrown away disables a thousand renderers at once.
    if (listedIn_ != nullptr)
        listedIn_->Remove(*this);
}

}  // namespace engine
