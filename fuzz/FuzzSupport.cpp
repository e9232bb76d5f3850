/*
 * Gives a fuzz target its log counter, its scratch folder and, on request, a headless engine. All
 * three are function-local statics built on first use and kept for the rest of the process, so
 * state carries over from one input to the next unless a target clears it. Building the engine
 * first puts the counting sink in place and then takes its data folder from the scratch root. A
 * target brackets the step it tests with TakeErrorCount and calls Fail when a promise is broken.
 */
#include "fuzz/FuzzSupport.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModuleRegistration.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/DataFiles.h"
#include "game/AllComponents.h"
#include "tests/support/TestPlatformServices.h"

namespace fuzzsupport {

namespace {

// Formats every message as a real sink would, then drops it; errors are counted.
class CountingSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    int errors = 0;

protected:
    // base_sink calls this with its mutex held, so the increment needs no lock of its own.
    void sink_it_(const spdlog::details::log_msg& message) override {
        spdlog::memory_buf_t line;
        formatter_->format(message, line);
        // The comparison takes in critical messages as well as errors; warnings are formatted but
        // not counted.
        if (message.level >= spdlog::level::err)
            ++errors;
    }
    void flush_() override {}
};

std::shared_ptr<CountingSink>& Sink() {
    static std::shared_ptr<CountingSink> sink = [] {
        auto made = std::make_shared<CountingSink>();
        auto logger = std::make_shared<spdlog::logger>("fuzz", made);
        logger->set_level(spdlog::level::debug);
        // Replacing the default logger is what routes plain spdlog calls here. It happens once,
        // inside the static's initialiser, so later calls to Sink only hand back the same object.
        spdlog::set_default_logger(logger);
        return made;
    }();
    return sink;
}

void RemoveScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchRoot(), ignored);
}

}  // namespace

void QuietLogging() {
    Sink();
}

const std::filesystem::path& ScratchRoot() {
    static const std::filesystem::path root = [] {
        const auto temporary = std::filesystem::temp_directory_path();
        // libFuzzer ends some runs (a crash, a time-out, fork mode's children) without the
        // exit handlers, which leaves their scratch folders behind.
        engine::RemoveAbandonedFolders(temporary, "rooftops-fuzz-");
        // The process id keeps fuzzers running side by side from sharing a folder.
        auto made = temporary / ("rooftops-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        std::atexit(RemoveScratch);
        return made;
    }();
    return root;
}

engine::Engine& Engine(const EngineSetup& setup) {
    static std::unique_ptr<engine::Engine> running = [&setup] {
        // The sink goes in before the engine is built, so that lines logged during construction
        // are counted and not printed.
        Sink();
        engine::EngineConfig config;
        config.dataDir = ScratchRoot() / "data";
        config.resourcesDir =
            setup.resourcesDir.empty() ? ScratchRoot() / "resources" : setup.resourcesDir;
        config.persistentPrefs = setup.persistentPrefs;
        std::filesystem::create_directories(config.dataDir);
        std::filesystem::create_directories(config.resourcesDir);
        auto made =
            std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessBackend>(), config);
        if (setup.withComponents) {
            rooftops::RegisterAllComponents(made->registry());
            engine::InstallWorldServices(*made);
            engine::InstallGuiServices(*made);
            testsupport::InstallTestPlatformServices(*made);
        }
        return made;
    }();
    return *running;
}

void EmptyFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    // With the error_code overload a missing folder gives an end iterator, so the loop does
    // nothing instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

void WriteBytes(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void WriteText(const std::filesystem::path& file, std::string_view text) {
    WriteBytes(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

int TakeErrorCount() {
    int count = Sink()->errors;
    // Clearing on read lets a caller discard old errors before a step and see only that step's
    // afterwards: after three errors the first call returns 3 and an immediate second one 0.
    Sink()->errors = 0;
    return count;
}

void Fail(const std::string& what) {
    // Written straight to stderr because the installed sink drops whatever is logged.
    std::fprintf(stderr, "fuzz property broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzzsupport
