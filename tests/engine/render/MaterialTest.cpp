// A material's colours: the base colour and the emission that every renderer has, and any
// other named property.

#include "engine/render/Material.h"

#include <gtest/gtest.h>

namespace {

using engine::Material;

// Takes one Material from its fresh state through three set colours to a copy that is then
// changed. Reading a colour that was never set is valid and gives a default, so HasProperty is
// what tells an unset emission or named colour from a stored zero.
TEST(MaterialTest, BaseEmissionAndOtherColoursKeepTheirOwnDefaultsAndCopies) {
    Material material;
    EXPECT_EQ(material.GetColor(Material::kBaseColor), glm::vec4(1.0f)) << "opaque white";
    EXPECT_TRUE(material.HasProperty(Material::kBaseColor));
    EXPECT_FALSE(material.HasProperty(Material::kEmissionColor));
    EXPECT_EQ(material.GetColor(Material::kEmissionColor), glm::vec4(0.0f));
    EXPECT_FALSE(material.HasProperty("_RimColor"));
    EXPECT_EQ(material.GetColor("_RimColor"), glm::vec4(0.0f));
    EXPECT_FALSE(material.IsTransparent());

    // The alpha of 0.5 is what makes the material transparent; the other two colours have alpha 1.
    material.SetColor(Material::kBaseColor, {1.0f, 0.0f, 0.0f, 0.5f});
    material.SetColor(Material::kEmissionColor, {0.2f, 0.2f, 0.0f, 1.0f});
    material.SetColor("_RimColor", {0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_TRUE(material.IsTransparent());
    EXPECT_TRUE(material.HasProperty(Material::kEmissionColor));
    EXPECT_TRUE(material.HasProperty("_RimColor"));

    Material copy = material;
    // Were the named colours shared between copies, the original would turn white here as well.
    copy.SetColor("_RimColor", glm::vec4(1.0f));
    copy.SetColor(Material::kBaseColor, glm::vec4(1.0f));
    EXPECT_EQ(material.GetColor("_RimColor"), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) << "its own";
    EXPECT_EQ(material.GetColor(Material::kBaseColor), glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(copy.GetColor(Material::kEmissionColor), glm::vec4(0.2f, 0.2f, 0.0f, 1.0f));
}

}  // namespace
