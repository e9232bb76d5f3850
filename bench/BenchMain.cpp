// The benchmark binary's entry point; the measurements live in the other files here. The
// games that the measurements run in this process log as the game does ("[level] message"),
// warnings and errors only, so that their info lines do not break up the table of figures.

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <optional>

#include "engine/platform/Log.h"

int main(int argc, char** argv) {
    engine::InitLogging(std::nullopt);
    spdlog::set_level(spdlog::level::warn);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
