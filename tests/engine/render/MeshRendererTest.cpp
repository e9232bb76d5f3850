// Mesh renderers read their mesh and colour from templates, and each owns its material.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldReader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "support/EngineFixture.h"

namespace {

using engine::Material;
using engine::MeshRenderer;
using engine::PrimitiveMesh;

// Builds renderers from JSON fields, as a template would give them, and checks the mesh and
// material each ends up with and its place in the RenderWorld's list. MakeRenderer puts every
// renderer on a new object of its own, and the name it passes to FieldReader is the one that log
// lines begin with. The list tests then switch objects off and look at what remains.
class MeshRendererTest : public testsupport::EngineFixture {
protected:
    MeshRenderer* MakeRenderer(const nlohmann::json& fields) {
        engine::GameObject* object = SceneRef().CreateObject("Model");
        MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
        renderer->ReadFields(engine::FieldReader(fields, SceneRef(), nullptr, "Prefabs/Build1"));
        return renderer;
    }
};

TEST_F(MeshRendererTest, MeshNamesAndColoursAreRead) {
    struct Case {
        const char* mesh;
        PrimitiveMesh expected;
    };
    const Case cases[] = {{"box", PrimitiveMesh::Box},
                          {"cylinder", PrimitiveMesh::Cylinder},
                          {"sphere", PrimitiveMesh::Sphere},
                          {"capsule", PrimitiveMesh::Capsule},
                          {"quad", PrimitiveMesh::Quad}};
    for (const Case& test : cases) {
        MeshRenderer* renderer = MakeRenderer({{"mesh", test.mesh}, {"color", "#6C8EBF80"}});
        EXPECT_EQ(renderer->Mesh(), test.expected) << test.mesh;
        EXPECT_EQ(engine::PrimitiveMeshName(test.expected), test.mesh);
        // The colour text is read as pairs for red, green, blue and alpha: 6C is 108, so red is
        // about 0.424, and 80 is 128, so alpha is about 0.502, below 1 and therefore transparent.
        const glm::vec4 color = renderer->GetMaterial().GetColor(Material::kBaseColor);
        EXPECT_NEAR(color.r, 0x6C / 255.0f, 1e-6f);
        EXPECT_NEAR(color.b, 0xBF / 255.0f, 1e-6f);
        EXPECT_NEAR(color.a, 0x80 / 255.0f, 1e-6f);
        EXPECT_TRUE(renderer->GetMaterial().IsTransparent());
    }
}

TEST_F(MeshRendererTest, AnUnknownMeshIsLoggedAndDrawsABox) {
    MeshRenderer* renderer = MakeRenderer({{"mesh", "teapot"}});
    EXPECT_EQ(renderer->Mesh(), PrimitiveMesh::Box);
    EXPECT_TRUE(log_.Contains("[error] Prefabs/Build1: field \"mesh\""));
    EXPECT_FALSE(renderer->GetMaterial().IsTransparent());  // opaque white by default
}

TEST_F(MeshRendererTest, FadingOneRendererLeavesTheOthersOfTheSameTemplateAlone) {
    // Six digits carry no alpha pair, and the alpha then reads as 1.
    const nlohmann::json fields = {{"mesh", "box"}, {"color", "#FFD700"}};
    MeshRenderer* faded = MakeRenderer(fields);
    MeshRenderer* other = MakeRenderer(fields);
    glm::vec4 color = faded->GetMaterial().GetColor(Material::kBaseColor);
    color.a = 0.5f;
    faded->GetMaterial().SetColor(Material::kBaseColor, color);
    EXPECT_FLOAT_EQ(other->GetMaterial().GetColor(Material::kBaseColor).a, 1.0f);
    EXPECT_TRUE(faded->GetMaterial().IsTransparent());

    // Only enabled renderers on active objects are listed for drawing.
    const auto& listed = engine::RenderWorld::Of(SceneRef())->MeshRenderers();
    // `listed` was taken before this call and is not fetched again, so the change must show
    // through the reference already held.
    faded->gameObject().SetActive(false);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), faded), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), other), 1);
}

// Stages come and go with nothing reading the list (headless): it must not grow with them.
TEST_F(MeshRendererTest, TheRenderListStaysBoundedWhenNobodyReadsIt) {
    engine::RenderWorld* world = engine::RenderWorld::Of(SceneRef());
    MeshRenderer* kept = MakeRenderer({{"mesh", "box"}});
    for (int stage = 0; stage < 50; ++stage) {
        std::vector<MeshRenderer*> made;
        for (int i = 0; i < 40; ++i)
            made.push_back(MakeRenderer({{"mesh", "box"}}));
        // The objects are switched off but not destroyed, so their slots must be given up on
        // deactivation alone.
        for (MeshRenderer* renderer : made)
            renderer->gameObject().SetActive(false);
        // At most 1 + 40 renderers are enabled at once, which allows 2 * 41 + 1 = 83 slots;
        // keeping every one would reach 2001 by the last stage. The slots are counted because
        // calling MeshRenderers() would be the very read this test leaves out.
        EXPECT_LE(world->MeshRendererSlots(), 2u * (1 + 40) + 1);
    }
    const auto& listed = world->MeshRenderers();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front(), kept);
}

}  // namespace
