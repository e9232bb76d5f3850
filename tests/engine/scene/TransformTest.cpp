// Placement in the hierarchy: Euler degrees in the z-x-y order, world placement through
// parents, re-parenting that keeps the world placement, and lookup by path.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

using TransformTest = testsupport::EngineFixture;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(TransformTest, EulerAnglesRoundTripInZeroTo360) {
    const glm::vec3 cases[] = {{0, 90, 0}, {90, 0, 0}, {10, 200, 30}, {350, 45, 5}, {0, 0, 270}};
    for (glm::vec3 angles : cases) {
        auto* object = SceneRef().CreateObject("Turned");
        object->transform().SetLocalEulerAngles(angles);
        ExpectNear(object->transform().LocalEulerAngles(), angles, 1e-3f);
    }
    auto* negative = SceneRef().CreateObject("Negative");
    negative->transform().SetLocalEulerAngles({0, -90, 0});
    ExpectNear(negative->transform().LocalEulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST_F(TransformTest, RotationAppliesZThenXThenY) {
    auto* object = SceneRef().CreateObject("Turned");
    object->transform().SetLocalEulerAngles({90, 90, 0});
    // Forward (+z) pitched by x=90 points down (-y); yaw then leaves it pointing down.
    ExpectNear(object->transform().Forward(), {0, -1, 0});
    object->transform().SetLocalEulerAngles({0, 90, 0});
    ExpectNear(object->transform().Forward(), {1, 0, 0});
}

TEST_F(TransformTest, WorldPlacementFollowsParents) {
    auto* parent = SceneRef().CreateObject("Parent");
    auto* child = SceneRef().CreateObject("Child", &parent->transform());
    parent->transform().SetLocalPosition({0, 0, 10});
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    child->transform().SetLocalPosition({0, 0, 2});
    ExpectNear(child->transform().Position(), {2, 0, 10});
    child->transform().SetPosition({0, 5, 10});
    ExpectNear(child->transform().LocalPosition(), {0, 5, 0});
}

TEST_F(TransformTest, EveryMoveReachesTheDescendantsWhateverWasReadInBetween) {
    auto* root = SceneRef().CreateObject("Root");
    auto* middle = SceneRef().CreateObject("Middle", &root->transform());
    auto* leaf = SceneRef().CreateObject("Leaf", &middle->transform());
    auto* sibling = SceneRef().CreateObject("Sibling", &middle->transform());
    leaf->transform().SetLocalPosition({0, 0, 1});
    sibling->transform().SetLocalPosition({1, 0, 0});
    ExpectNear(leaf->transform().Position(), {0, 0, 1});

    // Moved twice before anything reads it, then the root moves too.
    middle->transform().SetLocalPosition({0, 1, 0});
    middle->transform().SetLocalPosition({0, 2, 0});
    root->transform().SetLocalPosition({5, 0, 0});
    ExpectNear(leaf->transform().Position(), {5, 2, 1});
    // Only the middle has been read since: its next move still reaches both children.
    ExpectNear(middle->transform().Position(), {5, 2, 0});
    middle->transform().SetLocalEulerAngles({0, 90, 0});
    ExpectNear(sibling->transform().Position(), {5, 2, -1});
    ExpectNear(leaf->transform().Position(), {6, 2, 0});
    // A child moved first, then its parent read, then the parent scaled.
    leaf->transform().SetLocalPosition({0, 0, 2});
    ExpectNear(middle->transform().Position(), {5, 2, 0});
    middle->transform().SetLocalScale({2, 2, 2});
    ExpectNear(leaf->transform().Position(), {9, 2, 0});
}

// A child placed in world space under a parent uses the parent's kept inverses (matrix and
// rotation), which every move of the parent must renew: people are placed on a roof every frame.
TEST_F(TransformTest, PlacingInWorldSpaceFollowsEachMoveOfTheParent) {
    auto* parent = SceneRef().CreateObject("Parent");
    auto* child = SceneRef().CreateObject("Child", &parent->transform());
    const glm::quat facing = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    for (const float turn : {90.0f, 180.0f, 180.0f, -45.0f}) {
        parent->transform().SetLocalEulerAngles({0, turn, 0});
        parent->transform().SetLocalPosition({turn, 0, 1});
        child->transform().SetRotation(facing);
        child->transform().SetPosition({3, 4, 5});
        EXPECT_NEAR(std::abs(glm::dot(child->transform().Rotation(), facing)), 1.0f, 1e-5f)
            << "parent turned " << turn;
        ExpectNear(child->transform().Position(), {3, 4, 5});
    }
}

// A rotation handed over as a source is worked out when it is first read, from the source as it
// is then, and every reading gives the bits of setting it there and then.
TEST_F(TransformTest, ADeferredRotationReadsAsIfSetWhenRead) {
    struct Source {
        glm::quat rotation;
        int reads = 0;
        static glm::quat Read(const void* context) {
            auto& source = *static_cast<Source*>(const_cast<void*>(context));
            ++source.reads;
            return source.rotation;
        }
    };
    const glm::quat turned = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3))) * 1.5f;
    using Read = glm::vec4 (*)(engine::Transform&);
    const Read reads[] = {
        [](engine::Transform& t) {
            const glm::quat q = t.LocalRotation();
            return glm::vec4(q.x, q.y, q.z, q.w);
        },
        [](engine::Transform& t) {
            const glm::quat q = t.Rotation();
            return glm::vec4(q.x, q.y, q.z, q.w);
        },
        [](engine::Transform& t) { return glm::vec4(t.EulerAngles(), 0.0f); },
        [](engine::Transform& t) { return glm::vec4(t.LocalEulerAngles(), 0.0f); },
        [](engine::Transform& t) { return t.LocalToWorld()[2]; },
        [](engine::Transform& t) { return glm::vec4(t.GetChild(0)->Position(), 0.0f); },
    };
    for (const Read read : reads) {
        auto* parent = SceneRef().CreateObject("Parent");
        parent->transform().SetLocalPosition({1, 2, 3});
        auto* set = SceneRef().CreateObject("Set", &parent->transform());
        auto* deferred = SceneRef().CreateObject("Deferred", &parent->transform());
        for (auto* object : {set, deferred}) {
            SceneRef()
                .CreateObject("Child", &object->transform())
                ->transform()
                .SetLocalPosition({0, 0, 2});
            read(object->transform());  // read once before, so that a stale value would show
        }
        Source source{glm::quat(1, 0, 0, 0)};
        deferred->transform().DeferLocalRotation(&Source::Read, &source);
        source.rotation = turned;  // read when read, not when handed over
        set->transform().SetLocalRotation(turned);
        EXPECT_EQ(source.reads, 0);
        EXPECT_EQ(read(deferred->transform()), read(set->transform()));
        EXPECT_EQ(source.reads, 1);
        read(deferred->transform());
        EXPECT_EQ(source.reads, 1) << "worked out once";
    }

    // A setter replaces a waiting rotation unread; a take-back works out only its own.
    auto* object = SceneRef().CreateObject("Object");
    Source source{turned};
    object->transform().DeferLocalRotation(&Source::Read, &source);
    object->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    EXPECT_EQ(object->transform().LocalRotation(), glm::quat(1, 0, 0, 0));
    object->transform().DeferLocalRotation(&Source::Read, &source);
    Source other{turned};
    object->transform().TakeBackRotation(&other);
    EXPECT_EQ(source.reads, 0);
    object->transform().TakeBackRotation(&source);
    EXPECT_EQ(source.reads, 1);
    source.rotation = glm::quat(1, 0, 0, 0);  // no longer read
    EXPECT_EQ(object->transform().LocalRotation(), glm::normalize(turned));
    EXPECT_EQ(source.reads, 1);
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementOrLocalValues) {
    auto* a = SceneRef().CreateObject("A");
    auto* b = SceneRef().CreateObject("B");
    auto* item = SceneRef().CreateObject("Item", &a->transform());
    a->transform().SetLocalPosition({1, 0, 0});
    b->transform().SetLocalPosition({0, 0, 5});
    b->transform().SetLocalEulerAngles({0, 180, 0});
    item->transform().SetLocalPosition({0, 1, 0});

    item->transform().SetParent(&b->transform(), true);
    ExpectNear(item->transform().Position(), {1, 1, 0});
    EXPECT_EQ(a->ChildCount(), 0);
    EXPECT_EQ(b->GetChild(0), item);

    item->transform().SetParent(&a->transform(), false);
    ExpectNear(item->transform().Position(),
               item->transform().LocalPosition() + glm::vec3(1, 0, 0));

    item->transform().SetParent(nullptr, true);
    EXPECT_EQ(SceneRef().Find("Item"), item);
}

TEST_F(TransformTest, PathLookupTakesTheFirstOfSameNamedSiblings) {
    auto* root = SceneRef().CreateObject("Stage");
    auto* first = SceneRef().CreateObject("Builds", &root->transform());
    SceneRef().CreateObject("Builds", &root->transform());
    auto* deep = SceneRef().CreateObject("Pipe1", &first->transform());
    EXPECT_EQ(root->Find("Builds"), first);
    EXPECT_EQ(root->Find("Builds/Pipe1"), deep);
    EXPECT_EQ(SceneRef().Find("Stage/Builds/Pipe1"), deep);
    EXPECT_EQ(root->Find("Builds/Nothing"), nullptr);
    EXPECT_EQ(root->GetChild(1)->Name(), "Builds");
    EXPECT_EQ(root->GetChild(2), nullptr);
    EXPECT_EQ(engine::Scene::PathOf(*deep), "Stage/Builds/Pipe1");
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesComponents) {
    struct Counter : engine::Component {
        int enables = 0, disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    auto* hidden = SceneRef().CreateObject("Hidden");
    hidden->SetActive(false);
    auto* item = SceneRef().CreateObject("Item");
    auto* counter = item->AddComponent<Counter>();
    item->transform().SetParent(&hidden->transform());
    EXPECT_EQ(counter->disables, 1);
    item->transform().SetParent(nullptr);
    EXPECT_EQ(counter->enables, 2);
}

}  // namespace
