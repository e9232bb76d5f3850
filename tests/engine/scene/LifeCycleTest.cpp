// The component life cycle: the order of the hooks, activation through ancestors, and
// adding or destroying components while the scene is updating.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

// Each test triggers life cycle hooks on components in a fixture scene, then checks what they
// wrote and in what order. Recorders append "tag:hook" strings to one journal shared by all tests,
// so a test empties it again when only later hooks matter. Awake, enable and disable entries can
// appear inside the call that causes them, such as AddComponent or SetActive, while start, update
// and late entries need RunFrames. Meddler changes the scene from within an update instead of from
// the test body.
std::vector<std::string> journal;

class Recorder : public engine::Component {
public:
    // Read at each hook call. On an active object AddComponent has already run awake and enable
    // before the caller can set a tag, so those two entries still say "r".
    std::string tag = "r";
    void Awake() override { journal.push_back(tag + ":awake"); }
    void OnEnable() override { journal.push_back(tag + ":enable"); }
    void Start() override { journal.push_back(tag + ":start"); }
    void Update() override { journal.push_back(tag + ":update"); }
    void LateUpdate() override { journal.push_back(tag + ":late"); }
    void OnDisable() override { journal.push_back(tag + ":disable"); }
    void OnDestroy() override { journal.push_back(tag + ":destroy"); }
    void OnApplicationPause(bool paused) override {
        journal.push_back(tag + (paused ? ":paused" : ":resumed"));
    }
};

// Spawns a sibling and destroys a victim from inside its own update.
class Meddler : public engine::Component {
public:
    // A handle, not a pointer, so it reads as null once the object is gone and later updates skip
    // the destroy.
    engine::ObjectHandle victim;
    engine::Handle<Recorder> spawned;
    void Update() override {
        if (!spawned) {
            spawned = gameObject().AddComponent<Recorder>();
            spawned->tag = "spawned";
        }
        if (auto* target = victim.Get())
            GetScene().DestroyImmediate(*target);
    }
};

class LifeCycleTest : public testsupport::EngineFixture {
protected:
    // The journal outlives the fixture, so entries left by an earlier test must go before this one
    // compares whole lists.
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
    }
};

TEST_F(LifeCycleTest, HooksRunInOrderAcrossFrames) {
    auto* object = SceneRef().CreateObject("Thing");
    object->AddComponent<Recorder>();
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:enable"}));
    RunFrames(2);
    // Start comes once, just ahead of the first update: two entries from adding, three from the
    // first frame and two from the second make seven.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:update",
                                                 "r:late", "r:update", "r:late"}));
    journal.clear();
    SceneRef().Destroy(*object);
    EXPECT_EQ(journal, std::vector<std::string>{});  // only at the end of the frame
    RunFrames(1);
    // A component waiting to be destroyed still gets a full frame of update and late update, and
    // is disabled before its destroy hook.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:update", "r:late", "r:disable", "r:destroy"}));
}

TEST_F(LifeCycleTest, AncestorActivationDrivesEnableAndDisable) {
    auto* parent = SceneRef().CreateObject("Parent");
    auto* child = SceneRef().CreateObject("Child", &parent->transform());
    parent->SetActive(false);
    child->AddComponent<Recorder>();
    EXPECT_TRUE(journal.empty()) << "no hooks while inactive in the hierarchy";
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());

    parent->SetActive(true);
    // Even awake was held back by the inactive parent, so the first activation delivers both
    // hooks, in the same order as a plain AddComponent.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:enable"}));
    parent->SetActive(false);
    EXPECT_EQ(journal.back(), "r:disable");
    RunFrames(1);
    EXPECT_EQ(journal.back(), "r:disable") << "no updates while inactive";

    // A child that is itself inactive stays quiet when its parent comes on.
    child->SetActive(false);
    // Drops the earlier entries, so the empty check covers just this last activation of the
    // parent.
    journal.clear();
    parent->SetActive(true);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifeCycleTest, DisabledComponentSkipsUpdatesAndStartsWhenEnabled) {
    auto* object = SceneRef().CreateObject("Thing");
    auto* recorder = object->AddComponent<Recorder>();
    recorder->SetEnabled(false);
    RunFrames(2);
    // Awake and enable had run before the disable. The pending start is kept, not lost, and comes
    // in the first frame after enabling.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:enable", "r:disable"}));
    recorder->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:enable", "r:disable", "r:enable",
                                                 "r:start", "r:update", "r:late"}));
}

TEST_F(LifeCycleTest, AddingAndDestroyingDuringUpdateIsSafe) {
    auto* victim = SceneRef().CreateObject("Victim");
    victim->AddComponent<Recorder>()->tag = "victim";
    auto* meddlerObject = SceneRef().CreateObject("Meddler");
    auto* meddler = meddlerObject->AddComponent<Meddler>();
    meddler->victim = victim;
    RunFrames(1);  // starts both; victim updates before the meddler destroys it
    // With the first frame's entries dropped, the spawned recorder's start must fall in the second
    // or third frame to be found.
    journal.clear();
    RunFrames(1);
    EXPECT_EQ(SceneRef().Find("Victim"), nullptr);
    RunFrames(1);
    // The spawned recorder starts the frame after it was added, then updates.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "spawned:start"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "spawned:update"), journal.end());
}

TEST_F(LifeCycleTest, HandlesReadAbsentOnceTheTargetIsDestroyed) {
    auto* object = SceneRef().CreateObject("Thing");
    engine::Handle<Recorder> component(object->AddComponent<Recorder>());
    engine::ObjectHandle handle(object);
    EXPECT_TRUE(handle);
    SceneRef().Destroy(*object);
    EXPECT_TRUE(handle) << "end-of-frame destruction waits for the end of the frame";
    RunFrames(1);
    EXPECT_FALSE(handle);
    // The component handle empties along with its owner, though only the object was passed to
    // Destroy.
    EXPECT_FALSE(component);
    EXPECT_EQ(component.Get(), nullptr);
}

TEST_F(LifeCycleTest, AppEventsReachRunningComponentsOnly) {
    auto* awake = SceneRef().CreateObject("Awake");
    awake->AddComponent<Recorder>()->tag = "on";
    auto* asleep = SceneRef().CreateObject("Asleep");
    asleep->AddComponent<Recorder>()->tag = "off";
    RunFrames(1);
    asleep->SetActive(false);
    // Deactivating writes "off:disable", so the clear comes after it and leaves room for the pause
    // entries alone.
    journal.clear();
    Eng().SendApplicationPause(true);
    Eng().SendApplicationPause(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"on:paused", "on:resumed"}));
}

TEST_F(LifeCycleTest, KeptObjectsSurviveASceneLoad) {
    auto* kept = SceneRef().CreateObject("Kept");
    SceneRef().CreateObject("Gone");
    SceneRef().KeepAcrossLoads(*kept);
    // No frame runs before the lookups: clearing takes effect within the call, unlike Destroy.
    SceneRef().ClearForLoad();
    EXPECT_NE(SceneRef().Find("Kept"), nullptr);
    EXPECT_EQ(SceneRef().Find("Gone"), nullptr);
}

}  // namespace
