// Which camera the scene is seen through, and how the virtual camera places itself.

#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/render/VirtualCamera.h"
#include "support/EngineFixture.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::VirtualCamera;

class CameraTest : public testsupport::EngineFixture {
protected:
    Camera* MakeCamera(const char* name, int priority, bool active = true) {
        GameObject* object = SceneRef().CreateObject(name);
        object->SetActive(active);
        Camera* camera = object->AddComponent<Camera>();
        camera->SetPriority(priority);
        return camera;
    }
    Camera* Current() { return Camera::Current(SceneRef()); }
};

TEST_F(CameraTest, TheVirtualCameraWinsWhileEnabledOtherwiseTheHighestPriority) {
    EXPECT_EQ(Current(), nullptr);
    Camera* main = MakeCamera("Main", 0);
    Camera* finalCamera = MakeCamera("FinalCamera", 10, false);
    EXPECT_EQ(Current(), main);

    GameObject* rig = SceneRef().CreateObject("LensryVirtualCamera");
    VirtualCamera* virtualCamera = rig->AddComponent<VirtualCamera>();
    Camera* rigCamera = rig->GetComponent<Camera>();
    ASSERT_NE(rigCamera, nullptr);  // added, since the object had none
    EXPECT_EQ(Current(), rigCamera);

    // Switched on while the virtual camera runs, the final camera waits.
    finalCamera->gameObject().SetActive(true);
    EXPECT_EQ(Current(), rigCamera);
    virtualCamera->SetEnabled(false);
    EXPECT_EQ(Current(), finalCamera);

    // Equal priority: the most recently enabled wins; a disabled camera never does.
    Camera* later = MakeCamera("Later", 10);
    EXPECT_EQ(Current(), later);
    later->SetEnabled(false);
    EXPECT_EQ(Current(), finalCamera);
    finalCamera->gameObject().SetActive(false);
    // Left at priority 0: the rig's own camera, enabled after "Main", wins the tie.
    EXPECT_EQ(Current(), rigCamera);
    rig->SetActive(false);
    EXPECT_EQ(Current(), main);
}

TEST_F(CameraTest, TheVirtualCameraFollowsWithItsOffsetAndLooksAtItsTarget) {
    GameObject* player = SceneRef().CreateObject("Player");
    player->transform().SetPosition({1.0f, 0.5f, 20.0f});
    GameObject* rig = SceneRef().CreateObject("LensryVirtualCamera");
    VirtualCamera* camera = rig->AddComponent<VirtualCamera>();
    camera->SetFollow(player);
    camera->SetLookAt(player);
    camera->SetFollowOffset({2.02f, 6.91f, -7.71f});
    RunFrames(2);

    const glm::vec3 expected = player->transform().Position() + glm::vec3(2.02f, 6.91f, -7.71f);
    EXPECT_NEAR(glm::distance(rig->transform().Position(), expected), 0.0f, 1e-4f);
    const glm::vec3 towardsPlayer = glm::normalize(player->transform().Position() - expected);
    EXPECT_NEAR(glm::dot(rig->transform().Forward(), towardsPlayer), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(rig->transform().Right(), glm::vec3(0, 1, 0)), 0.0f, 1e-5f);  // level

    // Without targets (the player fell) it stays where it was.
    camera->SetFollow(nullptr);
    camera->SetLookAt(nullptr);
    player->transform().SetPosition({1.0f, -20.0f, 24.0f});
    RunFrames(2);
    EXPECT_NEAR(glm::distance(rig->transform().Position(), expected), 0.0f, 1e-4f);

    // A destroyed target reads as absent.
    camera->SetFollow(player);
    SceneRef().DestroyImmediate(*player);
    RunFrames(1);
    EXPECT_NEAR(glm::distance(rig->transform().Position(), expected), 0.0f, 1e-4f);
}

TEST_F(CameraTest, TheVirtualCameraShowsItsTargetAtTheChosenHeightOfTheScreen) {
    GameObject* player = SceneRef().CreateObject("Player");
    player->transform().SetPosition({1.0f, 12.0f, 20.0f});
    GameObject* rig = SceneRef().CreateObject("LensryVirtualCamera");
    VirtualCamera* camera = rig->AddComponent<VirtualCamera>();
    rig->GetComponent<Camera>()->SetFieldOfView(62.0f);
    camera->SetFollow(player);
    camera->SetLookAt(player);
    camera->SetFollowOffset({2.02f, 6.91f, -7.71f});
    // (chosen height, where the target shows in normalised screen units, -1 bottom to 1 top)
    const std::pair<float, float> cases[] = {
        {0.5f, 0.0f}, {0.15f, -0.7f}, {0.8f, 0.6f}, {-1.0f, -0.98f}};
    for (const auto& [height, expected] : cases) {
        camera->SetLookAtScreenY(height);
        RunFrames(1);
        for (const float aspect : {540.0f / 960.0f, 960.0f / 540.0f}) {
            const auto shown =
                engine::ViewOf(Current(), aspect).ToScreen(player->transform().Position());
            ASSERT_TRUE(shown.has_value());
            EXPECT_NEAR(shown->y, expected, 1e-3f) << height;
            EXPECT_NEAR(shown->x, 0.0f, 1e-3f) << height;
        }
        EXPECT_NEAR(glm::dot(rig->transform().Right(), glm::vec3(0, 1, 0)), 0.0f, 1e-5f)
            << "the tip keeps the horizon level";
    }
}

TEST_F(CameraTest, TheVirtualCameraLooksFromExactlyWhereItsWorldMatrixPutsIt) {
    // The camera reads its own position after placing itself without working its world matrix
    // out; under parents placed every which way, the look must be the one taken from the
    // matrix's position, bit for bit.
    std::mt19937 random(23);
    std::uniform_real_distribution<float> spread(-9.0f, 9.0f);
    auto anywhere = [&] { return glm::vec3(spread(random), spread(random), spread(random)); };
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        GameObject* parent = SceneRef().CreateObject("Player");
        parent->transform().SetPosition(anywhere());
        parent->transform().SetEulerAngles(anywhere() * 20.0f);
        parent->transform().SetLocalScale(glm::vec3(0.5f + 0.1f * static_cast<float>(i % 9)));
        GameObject* rig = SceneRef().CreateObject("LensryVirtualCamera");
        GameObject* probe = SceneRef().CreateObject("Probe");
        rig->transform().SetParent(&parent->transform(), false);
        probe->transform().SetParent(&parent->transform(), false);
        GameObject* target = SceneRef().CreateObject("Target");
        target->transform().SetPosition(anywhere());
        VirtualCamera* camera = rig->AddComponent<VirtualCamera>();
        camera->SetFollow(target);
        camera->SetLookAt(target);
        camera->SetFollowOffset(anywhere());
        camera->Place();

        // The translation of the world matrix does not depend on the rotation just set.
        const glm::vec3 direction =
            glm::normalize(target->transform().Position() - rig->transform().Position());
        probe->transform().SetRotation(glm::quatLookAtLH(direction, glm::vec3(0, 1, 0)) *
                                       glm::angleAxis(-0.0f, glm::vec3(1, 0, 0)));
        const glm::quat expected = probe->transform().LocalRotation();
        const glm::quat placed = rig->transform().LocalRotation();
        EXPECT_EQ(std::memcmp(&placed, &expected, sizeof placed), 0)
            << placed.w << " " << placed.x << " " << placed.y << " " << placed.z;
    }
}

}  // namespace
