/*
 * Checks how the one registered component of a type is found, created and unregistered. A
 * component gets registered in three ways: Instance() makes an object for it, adding it to an
 * active object registers it, or SetInstance() puts it in place directly. A duplicate loses its
 * whole object, but only when the frame ends, so a frame has to run before its handle is checked.
 */
#include "core/Singleton.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/EngineFixture.h"

namespace rooftops_test {

class Jukebox final : public tavi::Singleton<Jukebox> {
public:
    void OnDestroy() override {
        ++destroyed;
        // This override replaces the base version, so it has to call it for the base's own cleanup
        // to run.
        Singleton<Jukebox>::OnDestroy();
    }
    static inline int destroyed = 0;
};

template <class T>
struct Box {};

}  // namespace rooftops_test

namespace {

using rooftops_test::Jukebox;

class SingletonTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The counter is static and would otherwise carry over from one test to the next.
        Jukebox::destroyed = 0;
    }
    // Looks at root objects only; a child with the same name is not counted.
    int ObjectsNamed(const std::string& name) {
        int count = 0;
        for (int i = 0; i < SceneRef().RootCount(); ++i) {
            if (SceneRef().GetRoot(i)->Name() == name)
                ++count;
        }
        return count;
    }
};

TEST(SingletonName, PlainTypeNameDropsNamespaces) {
    EXPECT_EQ(tavi::PlainTypeName(typeid(Jukebox)), "Jukebox");
    EXPECT_EQ(tavi::PlainTypeName(typeid(int)), "int");
    // Only the namespace before the outer name is dropped; the one inside the angle brackets
    // stays.
    EXPECT_EQ(tavi::PlainTypeName(typeid(rooftops_test::Box<rooftops_test::Jukebox>)),
              "Box<rooftops_test::Jukebox>");
}

TEST_F(SingletonTest, InstanceIsCreatedOnceNamedLikeItsTypeAndKeptAcrossLoads) {
    EXPECT_FALSE(Jukebox::InstanceExist());
    EXPECT_FALSE(Jukebox::InstanceExist());  // asking does not create
    EXPECT_EQ(ObjectsNamed("Jukebox"), 0);

    Jukebox* first = Jukebox::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Jukebox::Instance(), first);
    EXPECT_TRUE(Jukebox::InstanceExist());
    EXPECT_EQ(ObjectsNamed("Jukebox"), 1);
    EXPECT_TRUE(first->gameObject().KeepAcrossLoads());
}

TEST_F(SingletonTest, ASecondComponentRemovesItsObjectAtTheEndOfTheFrame) {
    engine::GameObject* a = SceneRef().CreateObject("A");
    engine::GameObject* b = SceneRef().CreateObject("B");
    // Added first, so this component takes the registration and the one on B becomes the
    // duplicate.
    Jukebox* registered = a->AddComponent<Jukebox>();
    b->AddComponent<Jukebox>();
    engine::ObjectHandle second(b);
    EXPECT_EQ(Jukebox::Instance(), registered);
    EXPECT_TRUE(second);  // not before the frame ends

    RunFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(Jukebox::destroyed, 1);
    EXPECT_EQ(Jukebox::Instance(), registered);  // the duplicate's destruction left it alone
    // The mark for surviving loads belongs to objects that Instance() creates; an object made by
    // the caller keeps its own setting.
    EXPECT_FALSE(registered->gameObject().KeepAcrossLoads());
}

TEST_F(SingletonTest, DestroyingTheInstanceUnregistersIt) {
    engine::Handle<Jukebox> first(Jukebox::Instance());
    SceneRef().DestroyImmediate(first->gameObject());
    EXPECT_FALSE(first);
    EXPECT_FALSE(Jukebox::InstanceExist());

    Jukebox* fresh = Jukebox::Instance();
    ASSERT_NE(fresh, nullptr);
    // Exactly one object shows that the old one is gone and a single replacement was made.
    EXPECT_EQ(ObjectsNamed("Jukebox"), 1);
}

TEST_F(SingletonTest, SetInstanceRegistersWithoutChecks) {
    engine::GameObject* holder = SceneRef().CreateObject("Holder");
    holder->SetActive(false);  // not awake yet: no registration of its own
    Jukebox* placed = holder->AddComponent<Jukebox>();
    EXPECT_FALSE(Jukebox::InstanceExist());
    Jukebox::SetInstance(placed);
    EXPECT_EQ(Jukebox::Instance(), placed);
    // Had Instance() missed the placed component, it would have created an object named "Jukebox".
    EXPECT_EQ(ObjectsNamed("Jukebox"), 0);
}

}  // namespace
