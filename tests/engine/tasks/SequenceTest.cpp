// Timed sequences: waits in game time stop while time is frozen, real-time waits do not,
// next-frame waits take one frame, destroying the owner ends its sequences, and an ended
// sequence's frame is kept for the next one.

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/tasks/FramePool.h"
#include "support/EngineFixture.h"

namespace {

// Coroutines owned by a component are started, run frame by frame and checked through a step
// counter and the frame number at which they ended. StartSequence hands a task to the scene, whose
// Running count tells how many are still waiting. Frames last 1/60 s, so the waits translate into
// exact frame counts. Two tests also watch the pool that keeps the memory of ended coroutines, and
// one covers the fixed update step.
class Sequencer : public engine::Component {
public:
    int steps = 0;
    // Stays -1 until a wait has finished, so a sequence that never resumed can't pass for one that
    // ended at frame 0.
    std::int64_t finishedAtFrame = -1;
    bool* destroyedFlag = nullptr;

    // Counts once before the wait and once after it: 1 means waiting, 2 means done.
    engine::Task GameWait(float seconds) {
        ++steps;
        co_await engine::WaitForSeconds{seconds};
        ++steps;
        finishedAtFrame = engine::Engine::Get().time().FrameCount();
    }
    engine::Task RealWait(float seconds) {
        co_await engine::WaitForSecondsRealtime{seconds};
        finishedAtFrame = engine::Engine::Get().time().FrameCount();
    }
    // The step precedes the wait, so the task outlives its last step by a frame. With 3 frames it
    // steps at the start and in frames 1 and 2, then ends in frame 3.
    engine::Task EveryFrame(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++steps;
            co_await engine::WaitForNextFrame{};
        }
    }
};

using SequenceTest = testsupport::EngineFixture;

TEST_F(SequenceTest, GameTimeWaitRunsTheFirstStepAtOnceAndResumesWhenDue) {
    auto* sequencer = SceneRef().CreateObject("S")->AddComponent<Sequencer>();
    sequencer->StartSequence(sequencer->GameWait(0.5f));
    EXPECT_EQ(sequencer->steps, 1);
    RunFrames(29);
    EXPECT_EQ(sequencer->steps, 1);
    RunFrames(1);  // 30 frames of 1/60 s
    EXPECT_EQ(sequencer->steps, 2);
    EXPECT_EQ(sequencer->finishedAtFrame, 30);
    EXPECT_EQ(SceneRef().Sequences().Running(), 0u);
}

TEST_F(SequenceTest, FrozenTimeHoldsGameWaitsButNotRealTimeWaits) {
    auto* sequencer = SceneRef().CreateObject("S")->AddComponent<Sequencer>();
    auto* realtime = SceneRef().CreateObject("R")->AddComponent<Sequencer>();
    sequencer->StartSequence(sequencer->GameWait(0.25f));
    realtime->StartSequence(realtime->RealWait(0.25f));
    Eng().time().SetTimeScale(0.0f);
    RunFrames(60);
    EXPECT_EQ(sequencer->steps, 1);
    // 0.25 s of real time is 15 frames of 1/60 s, even at time scale 0.
    EXPECT_EQ(realtime->finishedAtFrame, 15);
    Eng().time().SetTimeScale(1.0f);
    // The game wait gained nothing during the 60 frozen frames, so its full 0.25 s, again 15
    // frames, is still to run.
    RunFrames(15);
    EXPECT_EQ(sequencer->steps, 2);
}

TEST_F(SequenceTest, NextFrameWaitTakesOneFrameEach) {
    auto* sequencer = SceneRef().CreateObject("S")->AddComponent<Sequencer>();
    sequencer->StartSequence(sequencer->EveryFrame(3));
    EXPECT_EQ(sequencer->steps, 1);
    RunFrames(1);
    EXPECT_EQ(sequencer->steps, 2);
    RunFrames(5);
    EXPECT_EQ(sequencer->steps, 3);
    EXPECT_EQ(SceneRef().Sequences().Running(), 0u);
}

TEST_F(SequenceTest, DestroyingOrStoppingTheOwnerEndsItsSequences) {
    auto* object = SceneRef().CreateObject("S");
    auto* sequencer = object->AddComponent<Sequencer>();
    sequencer->StartSequence(sequencer->GameWait(1.0f));
    sequencer->StartSequence(sequencer->GameWait(2.0f));
    EXPECT_EQ(SceneRef().Sequences().Running(), 2u);
    sequencer->StopAllSequences();
    EXPECT_EQ(SceneRef().Sequences().Running(), 0u);
    sequencer->StartSequence(sequencer->GameWait(1.0f));
    // The immediate form is needed for the next check, since Destroy would keep the owner until
    // the end of a frame.
    SceneRef().DestroyImmediate(*object);
    EXPECT_EQ(SceneRef().Sequences().Running(), 0u);
    // 90 frames are 1.5 s, past the 1 s wait that was cut off.
    RunFrames(90);  // nothing left to resume into a destroyed component
}

TEST_F(SequenceTest, FixedStepsFollowTheFixedStepAndStopAtZero) {
    struct Stepper : engine::Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* stepper = SceneRef().CreateObject("P")->AddComponent<Stepper>();
    RunFrames(1);
    // Leaves out the fixed steps of the first frame, so the count below covers exactly 60 frames.
    stepper->steps = 0;
    RunFrames(60);
    EXPECT_NEAR(stepper->steps, 60, 1);
    Eng().time().SetTimeScale(0.0f);
    Eng().time().SetFixedDeltaTime(0.0f);
    stepper->steps = 0;
    RunFrames(30);
    EXPECT_EQ(stepper->steps, 0);
    Eng().time().SetTimeScale(0.5f);
    // Scale and step are halved together: 60 frames give 0.5 s of game time, which holds as many
    // half-length steps as 1 s holds full ones.
    Eng().time().SetFixedDeltaTime(0.5f * engine::Time::kDefaultFixedStep);
    RunFrames(60);
    EXPECT_NEAR(stepper->steps, 60, 1) << "a scaled fixed step keeps stepping per real time";
    EXPECT_NEAR(Eng().time().FixedUnscaledDeltaTime(), engine::Time::kDefaultFixedStep, 1e-6f);
}

}  // namespace

namespace {

TEST(FramePoolTest, AFreedFrameServesTheNextOfItsSizeAndLargeOnesAreNotKept) {
    namespace pool = engine::frame_pool;
    if (!pool::KeepsFrames())
        GTEST_SKIP() << "frames go straight to the heap under AddressSanitizer";
    // Earlier tests on this thread may have left frames of this size: count from after taking.
    void* first = pool::Allocate(100);
    void* second = pool::Allocate(100);
    EXPECT_NE(first, second);
    // Taken while both frames are in use, so the later counts differ from it only by what this
    // test releases.
    const std::size_t keptBefore = pool::KeptFrames();
    pool::Release(first, 100);
    EXPECT_EQ(pool::KeptFrames(), keptBefore + 1);
    void* again = pool::Allocate(120);  // same size class
    EXPECT_EQ(again, first);
    void* large = pool::Allocate(64 * 1024);
    pool::Release(large, 64 * 1024);
    pool::Release(again, 120);
    pool::Release(second, 100);
    // Two, not three: the small frames went back to the pool, while the 64 KiB one left the count
    // unchanged.
    EXPECT_EQ(pool::KeptFrames(), keptBefore + 2);
}

TEST_F(SequenceTest, AnEndedSequenceLeavesItsFrameForTheNextOne) {
    namespace pool = engine::frame_pool;
    if (!pool::KeepsFrames())
        GTEST_SKIP() << "frames go straight to the heap under AddressSanitizer";
    auto* sequencer = SceneRef().CreateObject("S")->AddComponent<Sequencer>();
    sequencer->StartSequence(sequencer->GameWait(0.1f));
    // The 0.1 s wait is due after about 6 frames, so 10 see the sequence end and its frame
    // returned.
    RunFrames(10);
    const std::size_t kept = pool::KeptFrames();
    ASSERT_GE(kept, 1u);
    sequencer->StartSequence(sequencer->GameWait(0.1f));
    // One fewer kept frame shows that the new coroutine took its memory from the pool, not from
    // the heap.
    EXPECT_EQ(pool::KeptFrames(), kept - 1);
    RunFrames(10);
    // Two sequences on the same component, two steps each.
    EXPECT_EQ(sequencer->steps, 4);
    EXPECT_EQ(pool::KeptFrames(), kept);
}

}  // namespace
