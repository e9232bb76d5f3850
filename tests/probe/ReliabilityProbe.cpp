// A small program that the reliability tests run as a child process, so that they can kill
// it, or run it in a namespace with a read-only or full data folder:
//
//   reliability_probe write-loop DATA_DIR   writes options and progress through the settings,
//                                           the JSON files and the object files without end,
//                                           printing each step number once all its writes
//                                           have returned
//   reliability_probe write-all DATA_DIR    prints the stored coins, does one round of every
//                                           kind of write, twice, then prints what the run
//                                           holds in memory

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/JsonUtils.h"
#include "core/OptionsUtils.h"
#include "core/Settings.h"
#include "engine/Engine.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/Log.h"

namespace {

// The step is reported straight to the pipe, so that it is out of the process the moment the
// call returns, whatever kills it next.
void Report(const std::string& line) {
    std::string whole = line + "\n";
    const char* data = whole.data();
    std::size_t left = whole.size();
    while (left > 0) {
        ssize_t written = ::write(STDOUT_FILENO, data, left);
        if (written <= 0)
            return;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void WriteStep(std::int32_t step) {
    tavi::Settings::Save("CrashProgress", step);
    tavi::OptionsUtils::Instance().SetSfxStatus(step % 2 == 0);
    tavi::Settings::Save("CrashProgressLong",
                         static_cast<std::int64_t>(step * std::int64_t{1000000007}));
    tavi::Settings::Save("CrashProgressText", "step-" + std::to_string(step));
    tavi::JsonUtils<nlohmann::json>::Save("crash-progress.json", nlohmann::json{{"step", step}});
    tavi::Settings::SaveObjectToFile(nlohmann::json{{"step", step}}, "crash-progress.bin");
}

int WriteLoop() {
    std::int32_t step = tavi::Settings::LoadInt("CrashProgress", 0);
    for (;;) {
        WriteStep(++step);
        Report(std::to_string(step));
    }
}

int WriteAll() {
    // What an earlier run stored must still be readable, however the disk is doing.
    Report("stored-coins=" + std::to_string(tavi::Settings::LoadInt("SettingsCoins", -1)));
    for (std::int32_t round = 1; round <= 2; ++round) {
        tavi::Settings::Save("ProbeCoins", 40 + round);
        tavi::Settings::Save("ProbeLanguage", round == 1 ? "es" : "en");
        tavi::OptionsUtils::Instance().SetMusicStatus(round == 2);
        tavi::JsonUtils<nlohmann::json>::Save("probe.json", nlohmann::json{{"round", round}});
        tavi::Settings::SaveObjectToFile(nlohmann::json{{"round", round}}, "probe.bin");
    }
    Report("coins=" + std::to_string(tavi::Settings::LoadInt("ProbeCoins", 0)));
    Report("language=" + tavi::Settings::LoadString("ProbeLanguage", ""));
    Report(std::string("music=") +
           (tavi::Settings::LoadBool("SettingsOptionsMusic", false) ? "on" : "off"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s write-loop|write-all DATA_DIR\n", argv[0]);
        return 2;
    }
    const std::string_view mode = argv[1];
    engine::InitLogging(std::nullopt);
    engine::EngineConfig config;
    config.dataDir = argv[2];
    config.resourcesDir = ROOFTOPS_TEST_RESOURCES;
    engine::Engine running(std::make_unique<engine::HeadlessBackend>(), config);
    if (mode == "write-loop")
        return WriteLoop();
    if (mode == "write-all")
        return WriteAll();
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
