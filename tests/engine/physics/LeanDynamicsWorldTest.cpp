// The lean dynamics world against Bullet's own: the same objects and the same script of
// changes in both, and after every step the same bits in every object, the same broadphase
// tree sizes and the same pairs in the same order.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/LeanDynamicsWorld.h"

namespace {

using engine::LeanDynamicsWorld;

// A world with its own dispatcher, broadphase and solver, and the objects made in it.
struct World {
    explicit World(bool lean)
        : dispatcher(&configuration),
          world(lean ? std::make_unique<LeanDynamicsWorld>(&dispatcher, &broadphase, &solver,
                                                           &configuration)
                     : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver,
                                                                 &configuration)) {
        world->setGravity(btVector3(0, -9.81f, 0));
        world->setForceUpdateAllAabbs(false);
    }
    ~World() {
        for (auto& object : objects) {
            if (object->getBroadphaseHandle() != nullptr)
                world->removeCollisionObject(object.get());
        }
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A box as a static collision object, asleep unless `awake`, as PhysicsWorld makes them.
    btCollisionObject& AddStatic(btVector3 half, btVector3 at, bool awake = false) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(Box(half));
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        if (!awake)
            object->forceActivationState(ISLAND_SLEEPING);
        world->addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(object));
        return *objects.back();
    }

    // A box body of `mass` (0: kinematic when `kinematic`, else a static rigid body).
    btRigidBody& AddBody(btVector3 half, btVector3 at, float mass, bool kinematic = false) {
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = Box(half);
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            body->forceActivationState(DISABLE_DEACTIVATION);
        }
        btRigidBody& raw = *body;
        world->addRigidBody(&raw);
        objects.push_back(std::move(body));
        return raw;
    }

    btRigidBody& Body(std::size_t index) { return *btRigidBody::upcast(objects[index].get()); }

    btCollisionShape* Box(btVector3 half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        return shapes.back().get();
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;  // in the order they were made
};

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The broadphase tree's shape: its leaves' objects in depth-first order, -1 closing each
// inner node.
void Shape(const btDbvtNode* node, std::vector<int>& into) {
    if (node == nullptr)
        return;
    if (node->isleaf()) {
        into.push_back(static_cast<btBroadphaseProxy*>(node->data)->m_uniqueId);
        return;
    }
    Shape(node->childs[0], into);
    Shape(node->childs[1], into);
    into.push_back(-1);
}

std::vector<int> Shape(const btDbvt& tree) {
    std::vector<int> shape;
    Shape(tree.m_root, shape);
    return shape;
}

// Everything a step leaves in the two worlds that could differ, object by object.
void ExpectSameState(World& bullet, World& lean, int step) {
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_EQ(bullet.objects.size(), lean.objects.size());
    for (std::size_t i = 0; i < bullet.objects.size(); ++i) {
        const btCollisionObject& a = *bullet.objects[i];
        const btCollisionObject& b = *lean.objects[i];
        SCOPED_TRACE("object " + std::to_string(i));
        EXPECT_TRUE(SameBits(a.getWorldTransform(), b.getWorldTransform()));
        EXPECT_TRUE(
            SameBits(a.getInterpolationWorldTransform(), b.getInterpolationWorldTransform()));
        EXPECT_TRUE(
            SameBits(a.getInterpolationLinearVelocity(), b.getInterpolationLinearVelocity()));
        EXPECT_TRUE(
            SameBits(a.getInterpolationAngularVelocity(), b.getInterpolationAngularVelocity()));
        EXPECT_EQ(a.getActivationState(), b.getActivationState());
        EXPECT_EQ(a.getWorldArrayIndex(), b.getWorldArrayIndex());
        if (const btRigidBody* body = btRigidBody::upcast(&a)) {
            const btRigidBody* other = btRigidBody::upcast(&b);
            EXPECT_TRUE(SameBits(body->getLinearVelocity(), other->getLinearVelocity()));
            EXPECT_TRUE(SameBits(body->getAngularVelocity(), other->getAngularVelocity()));
        }
        ASSERT_EQ(a.getBroadphaseHandle() != nullptr, b.getBroadphaseHandle() != nullptr);
        if (a.getBroadphaseHandle() != nullptr) {
            EXPECT_TRUE(
                SameBits(a.getBroadphaseHandle()->m_aabbMin, b.getBroadphaseHandle()->m_aabbMin));
            EXPECT_TRUE(
                SameBits(a.getBroadphaseHandle()->m_aabbMax, b.getBroadphaseHandle()->m_aabbMax));
        }
    }
    // The broadphase's moving and fixed trees, and its pairs in order.
    EXPECT_EQ(Shape(bullet.broadphase.m_sets[0]), Shape(lean.broadphase.m_sets[0]));
    EXPECT_EQ(Shape(bullet.broadphase.m_sets[1]), Shape(lean.broadphase.m_sets[1]));
    btOverlappingPairCache& pairsA = *bullet.broadphase.getOverlappingPairCache();
    btOverlappingPairCache& pairsB = *lean.broadphase.getOverlappingPairCache();
    ASSERT_EQ(pairsA.getNumOverlappingPairs(), pairsB.getNumOverlappingPairs());
    for (int i = 0; i < pairsA.getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& a = pairsA.getOverlappingPairArray()[i];
        const btBroadphasePair& b = pairsB.getOverlappingPairArray()[i];
        EXPECT_EQ(a.m_pProxy0->m_uniqueId, b.m_pProxy0->m_uniqueId) << "pair " << i;
        EXPECT_EQ(a.m_pProxy1->m_uniqueId, b.m_pProxy1->m_uniqueId) << "pair " << i;
    }
    EXPECT_EQ(bullet.dispatcher.getNumManifolds(), lean.dispatcher.getNumManifolds());
}

// Runs `steps` steps in both worlds, calling `change` on each before its step.
void RunBoth(World& bullet, World& lean, int steps,
             const std::function<void(World&, int)>& change) {
    for (int step = 0; step < steps; ++step) {
        change(bullet, step);
        change(lean, step);
        const float dt = step < steps / 2 ? 1.0f / 60.0f : 1.0f / 30.0f;
        bullet.world->stepSimulation(dt, 0, dt);
        lean.world->stepSimulation(dt, 0, dt);
        ExpectSameState(bullet, lean, step);
        if (testing::Test::HasFailure())
            return;
    }
}

// A rooftop scene in small: asleep statics (one left awake), cubes falling onto the ground and
// onto a kinematic platform that game code moves and turns, and a kinematic body switched on
// after it joined as a static rigid body.
void MakeScene(World& world) {
    world.AddStatic({20, 0.5f, 20}, {0, -0.5f, 0});
    for (int i = 0; i < 6; ++i)
        world.AddStatic({0.5f, 2, 0.5f}, {-8.0f + 3.0f * i, 2, -6});
    world.AddStatic({1, 1, 1}, {12, 1, 12}, true);
    world.AddBody({2, 0.25f, 2}, {0, 2, 0}, 0, true);  // 8: the platform
    world.AddBody({0.5f, 0.5f, 0.5f}, {0.2f, 4, 0.1f}, 1);
    world.AddBody({0.5f, 0.5f, 0.5f}, {-5, 3, 2}, 2);
    btRigidBody& late = world.AddBody({0.5f, 0.5f, 0.5f}, {5, 0.5f, 5}, 0);  // 11
    late.setCollisionFlags((late.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    late.forceActivationState(DISABLE_DEACTIVATION);
    for (int i = 0; i < 4; ++i) {  // 12 to 15: sliders crossing each other and the cubes
        world.AddBody({0.3f, 0.3f, 0.3f}, {-3.0f + 2.0f * i, 0.4f, -2.0f + 1.5f * i}, 0, true);
    }
}

TEST(LeanDynamicsWorldTest, StepsAsBulletDoesThroughMovesJoinsAndLeaves) {
    World bullet(false);
    World lean(true);
    MakeScene(bullet);
    MakeScene(lean);
    RunBoth(bullet, lean, 240, [](World& world, int step) {
        btRigidBody& platform = world.Body(8);
        if (step >= 30 && step < 90) {
            // Moved by its world pose alone, then by both poses (as PhysicsWorld places it).
            btTransform pose = platform.getWorldTransform();
            pose.setOrigin(pose.getOrigin() + btVector3(0.02f, 0, 0));
            pose.setRotation(btQuaternion(btVector3(0, 1, 0), 0.01f * static_cast<float>(step)));
            platform.setWorldTransform(pose);
            if (step >= 60)
                platform.setInterpolationWorldTransform(pose);
        }
        if (step == 100)
            platform.forceActivationState(ISLAND_SLEEPING);
        if (step == 120) {
            platform.forceActivationState(DISABLE_DEACTIVATION);
            btTransform pose = platform.getWorldTransform();
            pose.setOrigin(pose.getOrigin() + btVector3(-1, 0, 0));
            platform.setWorldTransform(pose);
        }
        if (step == 140)  // a wall leaves: the last object takes its place in Bullet's array
            world.world->removeCollisionObject(world.objects[2].get());
        if (step == 150)
            world.AddBody({0.5f, 0.5f, 0.5f}, {0, 6, 0}, 1);
        if (step == 170)  // a body leaves from the middle
            world.world->removeRigidBody(&world.Body(9));
        if (step == 180)
            world.AddStatic({0.5f, 0.5f, 0.5f}, {3, 0.5f, 0});
        for (std::size_t i = 12; i < 16; ++i) {
            btRigidBody& slider = world.Body(i);
            const float side = (i % 2 == 0 ? 1.0f : -1.0f) * 0.07f;
            btTransform pose = slider.getWorldTransform();
            pose.setOrigin(pose.getOrigin() + btVector3(side, 0, -side * 0.5f));
            slider.setWorldTransform(pose);
            slider.setInterpolationWorldTransform(pose);
        }
        btRigidBody& late = world.Body(11);
        if (step >= 150 && step < 200) {
            btTransform pose = late.getWorldTransform();
            pose.setOrigin(pose.getOrigin() + btVector3(0, 0.01f, -0.05f));
            late.setWorldTransform(pose);
        }
    });
    // The asleep statics were passed over.
    auto& leanWorld = static_cast<LeanDynamicsWorld&>(*lean.world);
    EXPECT_LT(leanWorld.VisitedObjectCount(), lean.world->getNumCollisionObjects());
}

}  // namespace
