/*
 * Gives tests their log capture, temporary folder and engine. A capture hangs a sink on spdlog's
 * default logger, and the query methods read that sink through one shared static pointer, so they
 * work only while a capture is installed. SetUp builds the engine and registers components before
 * a test can load a scene; the input helpers forward to the functions in support/InputFeed.h, and
 * time moves on only when something runs a frame.
 */
#include "support/EngineFixture.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>
#include <random>

#include "core/TranslationService.h"
#include "engine/assets/ModuleRegistration.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/AllComponents.h"
#include "support/InputFeed.h"
#include "support/TestPlatformServices.h"

namespace testsupport {

namespace {

// Keeps every formatted line, "[level] message", while a capture is installed.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> lines;

protected:
    // Builds the line from the raw payload, so the logger's own pattern adds nothing: an error
    // "disk full" is kept as "[error] disk full". The base sink holds its mutex during this call.
    void sink_it_(const spdlog::details::log_msg& message) override {
        std::string line = "[";
        auto level = spdlog::level::to_string_view(message.level);
        line.append(level.data(), level.size());
        line += "] ";
        line.append(message.payload.data(), message.payload.size());
        lines.push_back(std::move(line));
    }
    void flush_() override {}
};

// One pointer for the whole process: a new capture takes the place of the one before it, so keep
// one alive at a time.
std::shared_ptr<CaptureSink>& ActiveSink() {
    static std::shared_ptr<CaptureSink> sink;
    return sink;
}

}  // namespace

LogCapture::LogCapture() {
    ActiveSink() = std::make_shared<CaptureSink>();
    spdlog::default_logger()->sinks().push_back(ActiveSink());
}

LogCapture::~LogCapture() {
    auto& sinks = spdlog::default_logger()->sinks();
    // Finds the sink by pointer equality, which leaves the logger's other sinks in place.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), ActiveSink()), sinks.end());
    ActiveSink().reset();
}

const std::vector<std::string>& LogCapture::Lines() const {
    return ActiveSink()->lines;
}

bool LogCapture::Contains(const std::string& fragment) const {
    return Count(fragment) > 0;
}

// Counts lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::Count(const std::string& fragment) const {
    int count = 0;
    for (const auto& line : Lines()) {
        if (line.find(fragment) != std::string::npos)
            ++count;
    }
    return count;
}

void LogCapture::Clear() {
    ActiveSink()->lines.clear();
}

TempDir::TempDir() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("rooftops-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error-code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void EngineFixture::SetUp() {
    // The translation service is one per process: every test starts from a fresh one.
    tavi::TranslationService::ResetState();
    engine::EngineConfig config;
    config.dataDir = dataDir_.Path();
    config.resourcesDir = ResourcesDir();
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessBackend>(), config);
    rooftops::RegisterAllComponents(engine_->registry());
    engine::InstallWorldServices(*engine_);
    engine::InstallGuiServices(*engine_);
    testsupport::InstallTestPlatformServices(*engine_);
}

std::filesystem::path EngineFixture::ResourcesDir() const {
    return ROOFTOPS_TEST_RESOURCES;
}

void EngineFixture::TearDown() {
    engine_.reset();
}

void EngineFixture::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        engine_->RunFrame();
}

bool EngineFixture::RunUntil(const std::function<bool()>& done, float seconds,
                             const std::string& waitingFor) {
    // Adding 0.5 rounds to the nearest frame: 0.25 s gives 15 frames. The condition is tested
    // before each frame, so one that already holds runs none.
    const int limit = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int frame = 0; frame < limit; ++frame) {
        if (done())
            return true;
        engine_->RunFrame();
    }
    // The loop tests only before a frame, so the last frame's result is looked at here.
    if (done())
        return true;
    ADD_FAILURE() << "waited " << seconds << " s of frames for " << waitingFor;
    return false;
}

void EngineFixture::Restart() {
    // The old engine must be gone before SetUp makes another over the same folder; the assignment
    // there would otherwise build the new one first. Captured log lines survive the restart.
    engine_.reset();
    SetUp();
}

void EngineFixture::FrameWith(const std::function<void(engine::Input&)>& feed) {
    testsupport::FrameWith(*engine_, feed);
}

void EngineFixture::Down(glm::vec2 at, int finger) {
    TouchDown(*engine_, at, finger);
}

void EngineFixture::Up(int finger) {
    TouchUp(*engine_, finger);
}

void EngineFixture::Tap(glm::vec2 at, int finger) {
    testsupport::Tap(*engine_, at, finger);
}

void EngineFixture::Click(const std::string& path) {
    testsupport::Click(*engine_, path);
}

glm::vec2 EngineFixture::ScreenCentre() {
    return engine_->backend().ScreenSize() * 0.5f;
}

}  // namespace testsupport
