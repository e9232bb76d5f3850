#pragma once
// A headless engine over a fresh temporary data folder and the real resources, for tests
// that need scenes, time, input or preferences. Captures log lines so tests can assert on
// them.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace testsupport {

// Collects every log line ("[level] message") written while it is alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Lines() const;
    bool Contains(const std::string& fragment) const;
    int Count(const std::string& fragment) const;
    void Clear();
};

// Makes a fresh, empty temporary folder and removes it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class EngineFixture : public ::testing::Test {
public:
    // Creates the engine with persistent preferences in a temp folder, the real resources,
    // and every engine and game component registered.
    void SetUp() override;
    void TearDown() override;
    // Runs n headless frames.
    void RunFrames(int count);
    // Runs frames until `done` holds, for at most `seconds` of 1/60 s frames; when the time
    // runs out the test fails, naming what it waited for. Returns whether `done` came.
    bool RunUntil(const std::function<bool()>& done, float seconds, const std::string& waitingFor);
    // Destroys and recreates the engine over the same data folder (a restart).
    void Restart();
    // The resources folder the engine reads: the real one unless a test gives its own.
    virtual std::filesystem::path ResourcesDir() const;

    // Input through the real path, one frame per event (support/InputFeed.h).
    void FrameWith(const std::function<void(engine::Input&)>& feed);
    void Down(glm::vec2 at, int finger = 0);
    void Up(int finger = 0);
    void Tap(glm::vec2 at, int finger = 0);
    void Click(const std::string& path);
    glm::vec2 ScreenCentre();

    engine::Engine& Eng() { return *engine_; }
    engine::Scene& SceneRef() { return engine_->scene(); }
    const std::filesystem::path& DataDir() const { return dataDir_.Path(); }

    TempDir dataDir_;
    std::unique_ptr<engine::Engine> engine_;
    LogCapture log_;
};

}  // namespace testsupport
