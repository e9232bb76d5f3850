// The scene dump: every object's world rotation beside its world position, as Euler degrees
// applied z, then x, then y, each in [0, 360), with the existing fields kept.

#include "app/SceneDump.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"

namespace rooftops {
namespace {

glm::quat Turn(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

class SceneDumpTest : public testsupport::EngineFixture {
protected:
    const nlohmann::json& Entry(const nlohmann::json& dump, const std::string& path) {
        for (const auto& object : dump["objects"]) {
            if (object["path"] == path)
                return object;
        }
        ADD_FAILURE() << path << " is not in the dump";
        static const nlohmann::json none;
        return none;
    }
};

TEST_F(SceneDumpTest, EachObjectCarriesItsWorldRotationInEulerDegrees) {
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    engine::GameObject* root = SceneRef().CreateObject("Root");
    root->transform().SetPosition({1, 2, 3});
    // z first, then x, then y: the rotation is y * x * z.
    root->transform().SetRotation(Turn(40, y) * Turn(20, x) * Turn(30, z));
    engine::GameObject* child = SceneRef().CreateObject("Child", &root->transform());
    child->transform().SetLocalRotation(glm::inverse(Turn(40, y) * Turn(20, x) * Turn(30, z)) *
                                        Turn(-90, y));
    engine::GameObject* still = SceneRef().CreateObject("Still");
    still->SetActive(false);

    const auto dump = nlohmann::json::parse(DumpScene(SceneRef()));
    struct Case {
        const char* path;
        glm::vec3 rotation;
    };
    const Case cases[] = {
        {"Root", {20, 40, 30}}, {"Root/Child", {0, 270, 0}}, {"Still", {0, 0, 0}}};
    for (const Case& c : cases) {
        const auto& entry = Entry(dump, c.path);
        ASSERT_TRUE(entry.contains("rotation")) << entry.dump();
        ASSERT_EQ(entry["rotation"].size(), 3u) << entry.dump();
        for (int axis = 0; axis < 3; ++axis) {
            const float value = entry["rotation"][static_cast<std::size_t>(axis)].get<float>();
            EXPECT_GE(value, 0.0f) << c.path;
            EXPECT_LT(value, 360.0f) << c.path;
            EXPECT_NEAR(value, c.rotation[axis], 1e-3f) << c.path << " axis " << axis;
        }
    }
    // The fields that were there before stay as they were.
    const auto& rootEntry = Entry(dump, "Root");
    for (const char* field :
         {"id", "parent", "name", "path", "active", "activeInHierarchy", "position", "labels"}) {
        EXPECT_TRUE(rootEntry.contains(field)) << field;
    }
    EXPECT_EQ(rootEntry["position"], nlohmann::json::array({1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(Entry(dump, "Root/Child")["parent"], rootEntry["id"]);
}

}  // namespace
}  // namespace rooftops
