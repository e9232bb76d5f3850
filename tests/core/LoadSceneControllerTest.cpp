// The boot loader counts its half second from the app's start: a start that took long
// before the first frame hands over to the game scene as soon as the load is ready.

#include "core/LoadSceneController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/platform/AnalyticsClient.h"
#include "support/EngineFixture.h"

namespace {

class LoadSceneControllerTest : public testsupport::EngineFixture {
protected:
    // Frames until the game scene has replaced the boot scene, with `before` seconds of real
    // time passed before the first frame; -1 when it never does within two seconds.
    int FramesUntilTheGameScene(double before) {
        Eng().time().SetRealTimeBeforeFirstFrame(before);
        if (!Eng().LoadSceneNow("Boot"))
            return -1;
        for (int frame = 1; frame <= 120; ++frame) {
            Eng().RunFrame();
            if (SceneRef().Find("Game") != nullptr && SceneRef().Find("Loader") == nullptr)
                return frame;
        }
        return -1;
    }
};

TEST_F(LoadSceneControllerTest, HalfASecondCountsFromTheAppsStart) {
    // Frames of 1/60 s. From a start at the first frame, 0.5 s have passed at the end of frame
    // 30 and the game scene activates at the start of the next.
    EXPECT_EQ(FramesUntilTheGameScene(0.0), 31);
}

TEST_F(LoadSceneControllerTest, ItAsksForAFrameAtTheEndOfTheWaitAndTheNextAtOnce) {
    ASSERT_TRUE(Eng().LoadSceneNow("Boot"));
    std::vector<double> requests;
    for (int frame = 1; frame <= 40 && SceneRef().Find("Loader") != nullptr; ++frame) {
        Eng().RunFrame();
        requests.push_back(Eng().time().RequestedFrameBy().value_or(-1.0));
    }
    // Nothing while the load has not begun (its first 0.1 s), then the half second while it
    // is held, then, in the frame that lets the scene in (frame 30), that frame's own time.
    ASSERT_EQ(requests.size(), 31u);
    EXPECT_EQ(requests.front(), -1.0);
    EXPECT_DOUBLE_EQ(requests[20], 0.5);
    EXPECT_DOUBLE_EQ(requests[29], Eng().time().RealTimeExact() - 1.0 / 60.0);
}

TEST_F(LoadSceneControllerTest, AStartAlreadyPastHalfASecondWaitsOnlyForTheLoad) {
    const int afterSlowStart = FramesUntilTheGameScene(0.31);
    // 0.31 s before the first frame: 0.5 s are reached at frame 12.
    EXPECT_EQ(afterSlowStart, 13);
}

TEST_F(LoadSceneControllerTest, AStartPastHalfASecondActivatesOnceTheLoadIsReady) {
    // The sequence waits 0.1 s of game time before it starts the load; the load is ready in
    // the frame it starts (headless loads are inline), so activation follows a frame later.
    const int frames = FramesUntilTheGameScene(0.8);
    EXPECT_GT(frames, 6);
    EXPECT_LE(frames, 9);
    EXPECT_EQ(log_.Count("Load Scene: Finish"), 1);
}

// An analytics service that notes, at each connection, whether the game scene has been read
// yet: the scene loader reads it in the frame its load starts.
class SceneWatchingService final : public engine::AttributionService {
public:
    explicit SceneWatchingService(engine::Resources& resources) : client_(resources) {}
    engine::AnalyticsClient& GetInstance(std::string_view) override { return client_; }
    const std::vector<bool>& GameSceneReadAtConnect() const { return client_.seen; }

private:
    struct Client final : engine::AnalyticsClient {
        explicit Client(engine::Resources& from) : resources(from) {}
        void Connect() override { seen.push_back(resources.IsLoaded("Scenes/Game")); }
        void SendEvent(std::string_view) override {}
        void SendEvent(std::string_view, std::string_view) override {}
        engine::Resources& resources;
        std::vector<bool> seen;
    };
    Client client_;
};

TEST_F(LoadSceneControllerTest, AnalyticsConnectsBeforeTheGameSceneLoadBegins) {
    auto service = std::make_unique<SceneWatchingService>(Eng().resources());
    SceneWatchingService& watching = *service;
    Eng().services().Set<engine::AttributionService>(std::move(service));
    ASSERT_FALSE(Eng().resources().IsLoaded("Scenes/Game"));
    ASSERT_TRUE(Eng().LoadSceneNow("Boot"));
    for (int frame = 1; frame <= 120 && SceneRef().Find("Loader") != nullptr; ++frame)
        Eng().RunFrame();
    ASSERT_TRUE(Eng().resources().IsLoaded("Scenes/Game")) << "the game scene was never loaded";
    EXPECT_EQ(watching.GameSceneReadAtConnect(), std::vector<bool>{false});
}

}  // namespace
