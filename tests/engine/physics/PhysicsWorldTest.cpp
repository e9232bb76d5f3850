// Bodies, colliders and the physics world on a headless engine: falling and resting, kinematic
// bodies following their transforms, impulses, the fixed step, enabling and disabling, and
// objects leaving the world while it runs.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/FieldReader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::Rigidbody;

// Runs the physics world through the engine's frames and judges it by where the game objects end
// up. A test builds its objects with MakeGround and MakeCube, lets time pass with RunFrames, 60
// frames to the second, then reads positions and velocities through the components. The usual
// measure is the resting height: ground top plus half a cube, 0.5 + 0.5 = 1. Loops over several
// cases share one scene, so each pass destroys what it made before the next begins.
class PhysicsWorldTest : public testsupport::EngineFixture {
protected:
    // The result of Of is used unchecked, so the scene must already have a physics world.
    PhysicsWorld& World() { return *PhysicsWorld::Of(SceneRef()); }

    // A static slab whose top is at y = 0.5 (centred on the origin, 1 thick).
    BoxCollider* MakeGround(glm::vec3 size = {20.0f, 1.0f, 20.0f}) {
        GameObject* ground = SceneRef().CreateObject("Ground");
        // With no Rigidbody on the object, the collider counts as a static one.
        BoxCollider* collider = ground->AddComponent<BoxCollider>();
        collider->SetSize(size);
        return collider;
    }

    // A 1-unit dynamic cube at `position`.
    Rigidbody* MakeCube(glm::vec3 position, bool kinematic = false) {
        GameObject* cube = SceneRef().CreateObject("Cube");
        cube->transform().SetPosition(position);
        cube->AddComponent<BoxCollider>();
        Rigidbody* body = cube->AddComponent<Rigidbody>();
        // No frame runs between adding the body and this call, so a kinematic cube never takes a
        // step as a dynamic one.
        body->SetKinematic(kinematic);
        return body;
    }

    // World height of the object's origin, which for a cube from MakeCube is also the centre of
    // its box.
    static float Height(const Rigidbody* body) {
        return body->gameObject().transform().Position().y;
    }
};

TEST_F(PhysicsWorldTest, ADynamicBodyFallsAndComesToRestOnAStaticBox) {
    MakeGround();
    Rigidbody* cube = MakeCube({0.0f, 5.0f, 0.0f});
    // A third of a second. With gravity near 9.81 the fall is about 0.54, from 5 to 4.46, only
    // just past the limit of 4.5 below.
    RunFrames(20);
    EXPECT_LT(Height(cube), 4.5f);
    EXPECT_LT(cube->Velocity().y, -1.0f);
    RunFrames(240);
    EXPECT_NEAR(Height(cube), 1.0f, 0.05f);  // ground top 0.5 + half the cube
    EXPECT_NEAR(glm::length(cube->Velocity()), 0.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, TheObjectOriginStaysWhereTheColliderCentrePutsIt) {
    // A character-like body: origin at the feet, box centred one unit above them.
    MakeGround();
    GameObject* person = SceneRef().CreateObject("Person");
    person->transform().SetPosition({0.0f, 3.0f, 0.0f});
    BoxCollider* collider = person->AddComponent<BoxCollider>();
    collider->SetSize({0.6f, 2.0f, 0.6f});
    collider->SetCenter({0.0f, 1.0f, 0.0f});
    person->AddComponent<Rigidbody>();
    RunFrames(240);
    // The box reaches from the origin, 1 - 2 / 2 = 0, to two units above it, so the feet rest on
    // the ground top at 0.5. If the centre offset were lost, the origin would rest at 1.5.
    EXPECT_NEAR(person->transform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(person->transform().Position().x, 0.0f, 0.01f);
}

TEST_F(PhysicsWorldTest, SizeAndCentreChangesOfAStaticColliderApply) {
    struct Case {
        glm::vec3 size;
        glm::vec3 center;
        float restHeight;
    };
    // The rest height is centre y + half the thickness + half the cube: 0 + 1.5 + 0.5 = 2, and -2
    // + 0.5 + 0.5 = -1.
    const Case cases[] = {
        {{20.0f, 3.0f, 20.0f}, {0.0f, 0.0f, 0.0f}, 2.0f},
        {{20.0f, 1.0f, 20.0f}, {0.0f, -2.0f, 0.0f}, -1.0f},
    };
    for (const Case& test : cases) {
        BoxCollider* ground = MakeGround();
        // A frame passes first, so the calls below change a collider that has already been through
        // the running world.
        RunFrames(1);
        ground->SetSize(test.size);
        ground->SetCenter(test.center);
        Rigidbody* cube = MakeCube({0.0f, 5.0f, 0.0f});
        RunFrames(300);
        EXPECT_NEAR(Height(cube), test.restHeight, 0.05f) << "centre y " << test.center.y;
        SceneRef().DestroyImmediate(ground->gameObject());
        SceneRef().DestroyImmediate(cube->gameObject());
    }
}

TEST_F(PhysicsWorldTest, ObjectScaleAppliesToColliders) {
    BoxCollider* ground = MakeGround({1.0f, 1.0f, 1.0f});
    ground->transform().SetLocalScale({20.0f, 2.0f, 20.0f});  // top at y = 1
    // At x = z = 3 the cube would miss the unscaled box, which reaches only to 0.5, so landing at
    // all shows the horizontal scale. The height shows the vertical one: 2 * 0.5 + 0.5 = 1.5.
    Rigidbody* cube = MakeCube({3.0f, 5.0f, 3.0f});
    RunFrames(240);
    EXPECT_NEAR(Height(cube), 1.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, AKinematicBodyFollowsItsTransformAndIgnoresGravityAndImpulses) {
    Rigidbody* platform = MakeCube({0.0f, 2.0f, 0.0f}, true);
    platform->gameObject().GetComponent<BoxCollider>()->SetSize({4.0f, 1.0f, 4.0f});
    RunFrames(30);
    EXPECT_FLOAT_EQ(Height(platform), 2.0f);

    // Moved by game code, the platform's collider goes with it: a cube dropped over the new
    // spot lands on it.
    platform->gameObject().transform().SetPosition({20.0f, 2.0f, 0.0f});
    platform->AddForceAtPosition({0.0f, 50.0f, 0.0f}, {20.0f, 2.0f, 0.0f});
    // The platform reaches 2 units to each side, so a collider left behind at x = 0 would let this
    // cube fall past. On the moved one it rests at 2 + 0.5 + 0.5 = 3.
    Rigidbody* cube = MakeCube({20.0f, 6.0f, 0.0f});
    RunFrames(240);
    EXPECT_NEAR(Height(cube), 3.0f, 0.05f);
    // Compared exactly: neither the impulse nor the landing cube may shift the transform, not even
    // by rounding.
    EXPECT_EQ(platform->gameObject().transform().Position(), glm::vec3(20.0f, 2.0f, 0.0f));
}

TEST_F(PhysicsWorldTest, AKinematicBodyMovedByItsTransformPushesADynamicBody) {
    // A pusher that joins before the first step, one that joins later, and one that joins
    // after a static collider left (which reorders Bullet's objects); each stands still long
    // enough to settle, then slides into a cube resting on the ground.
    for (const char* when : {"first", "later", "after a removal"}) {
        BoxCollider* ground = MakeGround();
        BoxCollider* wall = MakeGround({1.0f, 1.0f, 1.0f});
        // Well clear of the pusher's path; the wall matters only by leaving the world in the third
        // case.
        wall->transform().SetPosition({-8.0f, 5.0f, 8.0f});
        Rigidbody* cube = MakeCube({3.0f, 1.0f, 0.0f});
        Rigidbody* pusher = nullptr;
        if (std::string(when) == "first")
            pusher = MakeCube({0.0f, 1.0f, 0.0f}, true);
        RunFrames(60);
        if (std::string(when) == "after a removal")
            SceneRef().DestroyImmediate(wall->gameObject());
        if (pusher == nullptr)
            pusher = MakeCube({0.0f, 1.0f, 0.0f}, true);
        RunFrames(60);
        // The cube must still be where it was put, or the distance it is pushed below would show
        // nothing.
        ASSERT_NEAR(cube->gameObject().transform().Position().x, 3.0f, 0.01f) << when;
        // The pusher travels 60 * 0.05 = 3 units. Its front starts at 0.5 and the cube's near face
        // is at 2.5, so they meet after 2 units, about frame 40, and the last unit takes the cube
        // to about x = 4 or beyond.
        for (int frame = 0; frame < 60; ++frame) {
            glm::vec3 at = pusher->gameObject().transform().Position();
            pusher->gameObject().transform().SetPosition(at + glm::vec3(0.05f, 0.0f, 0.0f));
            RunFrames(1);
        }
        EXPECT_GT(cube->gameObject().transform().Position().x, 3.5f) << when;
        SceneRef().DestroyImmediate(cube->gameObject());
        SceneRef().DestroyImmediate(pusher->gameObject());
        SceneRef().DestroyImmediate(ground->gameObject());
        // In the removal case the wall is already destroyed and the pointer must not be used
        // again.
        if (std::string(when) != "after a removal")
            SceneRef().DestroyImmediate(wall->gameObject());
    }
}

TEST_F(PhysicsWorldTest, TurningKinematicOffLetsTheBodyFallFromWhereItStands) {
    Rigidbody* cube = MakeCube({0.0f, 5.0f, 0.0f}, true);
    RunFrames(30);
    // Moved with no frame before the switch to dynamic: the new place must not be lost, and the
    // jump must not turn into a velocity.
    cube->gameObject().transform().SetPosition({1.0f, 8.0f, 0.0f});
    cube->SetKinematic(false);
    EXPECT_EQ(cube->Velocity(), glm::vec3(0.0f));
    RunFrames(30);
    EXPECT_LT(Height(cube), 7.0f);
    // The height alone would not tell the two places apart, since a fall from the old y = 5 also
    // ends below 7. That x is 1 shows the body started from the new one.
    EXPECT_NEAR(cube->gameObject().transform().Position().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, AnImpulseChangesVelocityByImpulseOverMassAndTurnsWhenOffCentre) {
    Rigidbody* cube = MakeCube({0.0f, 5.0f, 0.0f});
    cube->SetUseGravity(false);
    cube->SetMass(2.0f);
    cube->AddForceAtPosition({0.0f, 0.0f, 4.0f}, {0.0f, 5.0f, 0.0f});
    // Read before a frame runs, because the impulse acts at once: 4 / 2 = 2. It goes through the
    // centre, so there is no spin, and one second at that speed brings z to 2.
    EXPECT_NEAR(cube->Velocity().z, 2.0f, 1e-4f);
    EXPECT_NEAR(glm::length(cube->AngularVelocity()), 0.0f, 1e-4f);
    RunFrames(60);
    EXPECT_NEAR(cube->gameObject().transform().Position().z, 2.0f, 0.05f);
    EXPECT_NEAR(Height(cube), 5.0f, 1e-3f);

    // Pushed forward below its centre, it tips about x.
    cube->AddForceAtPosition({0.0f, 0.0f, 4.0f}, cube->gameObject().transform().Position() -
                                                     glm::vec3(0.0f, 0.5f, 0.0f));
    // The arm (0, -0.5, 0) crossed with (0, 0, 4) gives an angular impulse of -2 about x. A unit
    // cube of mass 2 has inertia 1/3, so the spin is about 6 radians a second; its direction is
    // not checked.
    EXPECT_GT(std::abs(cube->AngularVelocity().x), 0.1f);
}

TEST_F(PhysicsWorldTest, NoStepIsTakenWhileTheFixedStepOrTheTimeScaleIsZero) {
    struct Case {
        const char* name;
        float fixedStep;
        float timeScale;
    };
    const Case cases[] = {{"fixed step 0", 0.0f, 1.0f}, {"time scale 0", 0.01666f, 0.0f}};
    for (const Case& test : cases) {
        Rigidbody* cube = MakeCube({0.0f, 5.0f, 0.0f});
        // Gives the cube a falling speed first, so that an unchanged height afterwards means no
        // step was taken and not that the cube was at rest.
        RunFrames(10);
        const float height = Height(cube);
        const auto steps = World().StepCount();
        Eng().time().SetFixedDeltaTime(test.fixedStep);
        Eng().time().SetTimeScale(test.timeScale);
        RunFrames(30);
        EXPECT_EQ(World().StepCount(), steps) << test.name;
        EXPECT_EQ(Height(cube), height) << test.name;
        // A step of zero length asked for directly must not be counted either.
        World().FixedStep(0.0f);
        EXPECT_EQ(World().StepCount(), steps) << test.name;

        // Both values are put back whichever was changed, because the cases share one engine. The
        // body must then carry on falling.
        Eng().time().SetTimeScale(1.0f);
        Eng().time().SetFixedDeltaTime(engine::Time::kDefaultFixedStep);
        RunFrames(5);
        EXPECT_GT(World().StepCount(), steps) << test.name;
        EXPECT_LT(Height(cube), height) << test.name;
        SceneRef().DestroyImmediate(cube->gameObject());
    }
}

TEST_F(PhysicsWorldTest, DisablingEitherColliderLetsARestingBodyFallThrough) {
    for (bool disableGround : {true, false}) {
        BoxCollider* ground = MakeGround();
        Rigidbody* cube = MakeCube({0.0f, 1.0f, 0.0f});
        RunFrames(120);  // resting, and asleep by now
        ASSERT_NEAR(Height(cube), 1.0f, 0.05f);
        BoxCollider* disabled =
            disableGround ? ground : cube->gameObject().GetComponent<BoxCollider>();
        // Bullet does not wake a sleeping body when what it rests on goes away, so disabling has
        // to wake the cube, or it would hang in the air. One second of free fall then takes it
        // from 1 to about -3.9.
        disabled->SetEnabled(false);
        EXPECT_FALSE(disabled->InWorld());
        RunFrames(60);
        EXPECT_LT(Height(cube), -1.0f) << (disableGround ? "ground" : "own collider");

        // Enabled again, it collides again: a new cube rests on the ground.
        disabled->SetEnabled(true);
        // Only the ground case can be followed further: with its own collider disabled, the cube
        // is already below the ground with nothing to land on. Here too the first cube has fallen
        // through, so a second one is dropped.
        if (disableGround) {
            Rigidbody* second = MakeCube({5.0f, 3.0f, 0.0f});
            RunFrames(240);
            EXPECT_NEAR(Height(second), 1.0f, 0.05f);
            SceneRef().DestroyImmediate(second->gameObject());
        }
        SceneRef().DestroyImmediate(ground->gameObject());
        SceneRef().DestroyImmediate(cube->gameObject());
    }
}

TEST_F(PhysicsWorldTest, GameCodeMovingADynamicBodyMovesItInTheWorld) {
    MakeGround();
    Rigidbody* cube = MakeCube({0.0f, 1.0f, 0.0f});
    RunFrames(60);
    // Steps normally carry a dynamic body's pose to its transform. A move by game code has to go
    // the other way, or the next step would put the cube back at x = 0.
    cube->gameObject().transform().SetPosition({6.0f, 3.0f, 0.0f});
    RunFrames(180);
    EXPECT_NEAR(cube->gameObject().transform().Position().x, 6.0f, 0.01f);
    EXPECT_NEAR(Height(cube), 1.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, ObjectsLeavingTheWorldWhileItRunsLeaveNothingBehind) {
    MakeGround();
    Rigidbody* destroyedLater = MakeCube({0.0f, 4.0f, 0.0f});
    Rigidbody* destroyedNow = MakeCube({3.0f, 4.0f, 0.0f});
    Rigidbody* deactivated = MakeCube({6.0f, 4.0f, 0.0f});
    GameObject* parent = SceneRef().CreateObject("Parent");
    Rigidbody* child = MakeCube({9.0f, 4.0f, 0.0f});
    child->gameObject().transform().SetParent(&parent->transform());
    // The ground and four cubes, counted before a frame has run: colliders and bodies join the
    // world as they are added.
    EXPECT_EQ(World().CollisionObjectCount(), 5);
    RunFrames(10);

    SceneRef().Destroy(destroyedLater->gameObject());  // at the end of the frame
    SceneRef().DestroyImmediate(destroyedNow->gameObject());
    deactivated->gameObject().SetActive(false);
    SceneRef().DestroyImmediate(parent->transform().gameObject());  // the child goes too
    // The ground and destroyedLater are left, the latter because Destroy waits for the end of the
    // frame. The other three have to leave at once.
    EXPECT_EQ(World().CollisionObjectCount(), 2);
    RunFrames(1);
    EXPECT_EQ(World().CollisionObjectCount(), 1);
    EXPECT_EQ(World().BodyCount(), 0);
    RunFrames(30);

    // Activated again, the body comes back where its object stands, at rest.
    const float height = Height(deactivated);
    deactivated->gameObject().SetActive(true);
    EXPECT_EQ(World().CollisionObjectCount(), 2);
    // It left the world while falling, and that speed must not come back with it.
    EXPECT_EQ(deactivated->Velocity(), glm::vec3(0.0f));
    RunFrames(240);
    EXPECT_LT(Height(deactivated), height);
    EXPECT_NEAR(Height(deactivated), 1.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, RemovingARigidbodyLeavesItsCollidersAsStaticOnes) {
    Rigidbody* platform = MakeCube({0.0f, 0.0f, 0.0f});
    platform->gameObject().GetComponent<BoxCollider>()->SetSize({20.0f, 1.0f, 20.0f});
    platform->SetUseGravity(false);
    // This destroys the component, not its object, so the BoxCollider stays and must be in the
    // world as a static one before another frame runs. The cube dropped on it then rests at 0.5 +
    // 0.5 = 1.
    SceneRef().DestroyImmediate(*platform);
    EXPECT_EQ(World().StaticColliderCount(), 1);
    Rigidbody* cube = MakeCube({0.0f, 4.0f, 0.0f});
    RunFrames(240);
    EXPECT_NEAR(Height(cube), 1.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, ANonPositiveMassFromATemplateIsLoggedAndReplacedByOne) {
    GameObject* object = SceneRef().CreateObject("Crate");
    Rigidbody* body = object->AddComponent<Rigidbody>();
    // Mass 0 makes a body immovable in Bullet, so it may not be passed on as read. The bad value
    // must not stop the reading either: kinematic still has to arrive. The last argument of the
    // reader is the name the warning starts with.
    const nlohmann::json fields = {{"mass", 0}, {"kinematic", true}};
    body->ReadFields(engine::FieldReader(fields, SceneRef(), nullptr, "Prefabs/Crate"));
    EXPECT_FLOAT_EQ(body->Mass(), 1.0f);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_TRUE(log_.Contains("[warning] Prefabs/Crate: Rigidbody mass 0 is not above 0"));
}

}  // namespace
